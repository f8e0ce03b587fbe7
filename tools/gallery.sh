#!/usr/bin/env bash
# Every picture under docs/, from the real application: each scene starts it
# in a fresh sandbox with the settings the scene needs (language, scheme,
# units, layout, palette, a GPS recording), works it with the unit's keys and
# takes screenshots; then the older picture scripts run (waypoint forms, map
# overlays with the Go panel, the chart pictures under tools/figures/). Under a
# virtual X server of its own; it takes about twenty minutes.
#
#   tools/gallery.sh [build directory] [scene ...]
#
# With scene names only those run (the list is at the end of this file).
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
shift || true
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 800x480x24 -noreset" "$0" "$BUILD" "$@"
fi
APP=$BUILD/ordo-gps
DOCS=$ROOT/docs
GALLERY=$DOCS/gallery
mkdir -p "$GALLERY"

tmp=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill $app 2>/dev/null; rm -rf "$tmp"' EXIT
export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
sandbox=$XDG_DATA_HOME/ordo-gps/sandbox

pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null \
        | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
wait_for() {
    local end=$(( $(date +%s) + $1 )); shift
    until "$@"; do [ "$(date +%s)" -lt "$end" ] || return 1; sleep 0.2; done
}
agreement_shown() { [ "$(pixel 5 5)" = "16,32,46" ]; }
agreement_gone() { ! agreement_shown; }
keys() { for k in "$@"; do xdotool key "$k"; sleep 0.3; done; sleep 0.8; }
# hold key seconds: the chart zooms and pans while its key is held.
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 1; }
shot() { import -window root "$1"; echo "${1#"$ROOT"/}"; }

# start [settings lines...]: a fresh sandbox whose automatic settings hold
# the given "key=value" lines, the application started, its agreement shown.
# REPLAY names a GPS recording to play, PREPARE a function that fills the
# sandbox first.
start() {
    stop
    rm -rf "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
    mkdir -p "$XDG_CONFIG_HOME/Fenwold" "$sandbox"
    { echo "[General]"; printf '%s\n' "$@"; } >"$XDG_CONFIG_HOME/Fenwold/Ordo_GPS_Auto.conf"
    [ -n "${REPLAY:-}" ] && cp "$REPLAY" "$sandbox/gps-replay.nmea"
    [ -n "${PREPARE:-}" ] && "$PREPARE"
    "$APP" >/dev/null 2>&1 &
    app=$!
    xdotool mousemove 799 479
    wait_for 60 agreement_shown || { echo "the agreement did not show"; return 1; }
}
accept() {
    xdotool key F12
    wait_for 30 agreement_gone
    sleep "${1:-4}"
}
stop() {
    [ -n "$app" ] || return 0
    kill -TERM $app 2>/dev/null
    wait $app 2>/dev/null
    app=
}

# A recording that keeps the boat anchored at a place (degrees), from the
# Government Cut recording of the end-to-end tests.
anchored_at() { # lat lon file
    python3 - "$1" "$2" "$ROOT/tests/e2e/government_cut.nmea" >"$3" <<'EOF'
import sys
lat, lon, source = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
def nmea(value, width):
    d = int(abs(value)); return "%0*d%08.5f" % (width, d, (abs(value) - d) * 60)
here = "%s,%s,%s,%s" % (nmea(lat, 2), "N" if lat >= 0 else "S", nmea(lon, 3), "E" if lon >= 0 else "W")
for line in open(source):
    if not line.startswith("$"):
        continue
    body = line.strip()[1:].split("*")[0].replace("2545.79800,N,08007.80000,W", here)
    check = 0
    for c in body:
        check ^= ord(c)
    print("$%s*%02X" % (body, check))
EOF
}

# Scenes ---------------------------------------------------------------------

scene_agreement() {
    start language=0 && shot "$DOCS/screenshot.png"
    start language=1 && shot "$GALLERY/agreement-fr.png"
}

# The default screen with the chart beside the sonar, in both languages and
# in metres.
scene_sonar() {
    start && accept 12 && shot "$DOCS/sonar-screen.png"
    sleep 4 && shot "$DOCS/chart-beside-sonar.png" && shot "$DOCS/lake/first-start.png"
    start language=1 length_units=1 temperature_units=1 speed_units=2 && accept 12 \
        && shot "$GALLERY/sonar-fr-metric.png"
}

# The sonar views the default layout leaves out.
scene_layouts() {
    local only="gps_map_visible=false gauges_visible=false vuzadode_visible=false"
    start flasher_visible=true $only && accept 6 && shot "$GALLERY/flasher-big.png"
    start flasher_visible=false vuzadode_visible=true vuzadode_zoom_visible=true \
        chart_visible=true chart_zoom_visible=true gps_map_visible=false \
        && accept 8 && shot "$GALLERY/charts-and-zoom-bar-flashers.png"
    start flasher_visible=false chart_zoom_visible=true vuzadode_visible=false \
        gps_map_visible=true && accept 10 && shot "$GALLERY/zoom-chart-beside-map.png"
}

# Each backdrop with a palette of its own.
scene_colours() {
    local layout="chart_visible=true gps_map_visible=false"
    local background palette
    for pair in 0:0 1:1 2:2 3:3; do
        background=${pair%:*} palette=${pair#*:}
        start $layout background_color=$background echo_color_palette=$palette && accept 8 \
            && shot "$GALLERY/backdrop-$background-palette-$palette.png"
    done
}

# The main menu's pages: F9 opens it on the sonar page, F4 steps the tabs.
scene_menus() {
    start menu_colors=0 && accept 4
    keys F7 && shot "$DOCS/menu-sonar.png"
    for lang in en fr; do
        for scheme in light dark; do
            start language=$([ $lang = fr ] && echo 1 || echo 0) \
                menu_colors=$([ $scheme = dark ] && echo 1 || echo 0) && accept 4
            keys F9;       shot "$GALLERY/menu-sonar-$lang-$scheme.png"
            keys F4 F4;    shot "$GALLERY/menu-display-$lang-$scheme.png"
            keys F4;       shot "$GALLERY/menu-system-$lang-$scheme.png"
        done
    done
}

# The map menu's pages (settings, advanced, waypoints, satellites).
scene_map_menus() {
    for lang in en fr; do
        for scheme in light dark; do
            start language=$([ $lang = fr ] && echo 1 || echo 0) \
                menu_colors=$([ $scheme = dark ] && echo 1 || echo 0) && accept 8
            keys F9 F4 F2; shot "$DOCS/menus/map-settings-$scheme-$lang.png"
            keys F4;       shot "$DOCS/menus/map-advanced-$scheme-$lang.png"
            keys F4 F4 F4; shot "$DOCS/menus/map-satellites-$scheme-$lang.png"
        done
    done
}

# What the system page confirms: save, restore, default settings.
scene_messages() {
    local lang
    for lang in 0 1; do
        start menu_colors=1 language=$lang && accept 4
        keys F9 F4 F4 F4 F2 F2 F2 F2 F2 F2 F2 F2 F2 F12
        shot "$GALLERY/message-save-$lang.png"
        sleep 3
        keys F4 F12; shot "$GALLERY/message-restore-$lang.png"
        sleep 3
        keys F4 F12; shot "$GALLERY/message-default-$lang.png"
    done
}

# The waypoints page, the export to the card's message, the page while a
# route records, and the keypad's modes.
scene_waypoints() {
    start menu_colors=1 && accept 8
    keys F9 F4 F2 F4 F4;     shot "$GALLERY/waypoints-page.png"
    keys F2 F2 F2 F2 F2 F12; shot "$GALLERY/message-exported.png"
    sleep 3
    # "Start Record" asks for the route's name: "Q", then each of the
    # keypad's modes, then OK.
    keys F1 F1 F12 F12
    keys F4 F4 F4 F4 F4 F4 F4 F4 F4 F4 F1 F3 F12; shot "$GALLERY/keypad-symbols.png"
    keys F3 F12;             shot "$GALLERY/keypad-digits.png"
    keys F3 F12;             shot "$GALLERY/keypad-small-letters.png"
    keys F4 F4 F4 F4 F12
    sleep 2;                 shot "$GALLERY/waypoints-recording.png"
}

# The chart object list and each view, the boat anchored on the object:
# F3 F4 shows the cursor on the boat, F12 lists what is under it, F12 opens
# the first entry.
object_view() { # kind lat lon language scheme picture [settings...]
    local kind=$1 lat=$2 lon=$3 lang=$4 scheme=$5 picture=$6
    shift 6
    anchored_at "$lat" "$lon" "$tmp/replay.nmea"
    REPLAY=$tmp/replay.nmea start language=$lang menu_colors=$scheme "$@" && accept 20
    keys F3 F4 F12
    [ "$kind" = tide ] && shot "$GALLERY/object-list-$lang.png"
    keys F12
    shot "$picture"
}
scene_objects() {
    local views=$DOCS/chartinfo
    object_view tide 25.7633 -80.1300 0 0 "$views/tide-en-light.png"
    object_view tide 25.7633 -80.1300 1 1 "$GALLERY/tide-fr-metric.png" length_units=1
    object_view current 27.6043 -82.7603 1 1 "$views/current-fr-dark.png" speed_units=0
    object_view photo 25.7652 -80.1335 1 0 "$views/photo-fr-light.png"
    object_view reef 25.7000 -80.0950 0 1 "$views/object-en-dark.png"
    object_view port 25.7708 -80.1392 0 1 "$views/port-en-dark.png"
    # Down the port's tree to its pilot book.
    keys F2 F2 F2 F2 F2 F2 F2 F2 F2 F2 F2 F2 F2 F2 F2 F12
    shot "$views/pilot-en-dark.png"
}

# The states an angler meets, into docs/states/ (listed in docs/states.md).
STATES=$DOCS/states

# A receiver that hears satellites but has no fix yet: ten minutes of void
# positions, three satellites in view without a signal.
searching() { # file
    python3 - >"$1" <<'EOF2'
def line(body):
    check = 0
    for c in body:
        check ^= ord(c)
    return "$%s*%02X" % (body, check)
for s in range(600):
    t = "08%02d%02d.00" % (s // 60, s % 60)
    print(line("GPRMC,%s,V,,,,,,,170126,,,N" % t))
    print(line("GPGGA,%s,,,,,0,00,99.99,,,,,," % t))
    print(line("GPGSA,A,1,,,,,,,,,,,,,99.99,99.99,99.99"))
    print(line("GPGSV,1,1,03,05,45,120,,12,30,200,,25,60,300,"))
EOF2
}
# Waypoints of several colours around the unit's first position, as the
# waypoints page stores them (colour, shape, position, name).
waypoints_near_start() {
    mkdir -p "$sandbox/waypoint-usr"
    python3 - "$sandbox/waypoint-usr/waypoints.cbw" <<'EOF2'
import struct, sys
marks = [(0, 0, 46.23900, -93.77200, b"White reef"), (6, 2, 46.23650, -93.77150, b"Yellow bar"),
         (4, 1, 46.23700, -93.77650, b"Red hole"), (3, 3, 46.23880, -93.77600, b"Black camp"),
         (8, 4, 46.23560, -93.77400, b"Lime flat")]
with open(sys.argv[1], "wb") as out:
    for colour, shape, lat, lon, name in marks:
        out.write(struct.pack("<HBBii28s28sI8s", 0xA385, colour, shape, round(lat * 1e7),
                              round(lon * 1e7), name, b"", 0, b""))
EOF2
}
# A message box's face at a pixel.
box_at() { [ "$(pixel "$1" "$2")" = "32,40,48" ]; }
# A converter count written by hand: the desktop's stand-in leaves it alone.
converter() { # channel count
    echo "$2" >"$sandbox/sys/bus/iio/devices/iio:device0/in_voltage$1_raw"
}
# The water at 3 °C, so every run shows the same temperature.
steady_water() { converter 3 3001; }

scene_states() {
    mkdir -p "$STATES"
    # Searching for satellites: the map's status line, then the satellites page.
    searching "$tmp/searching.nmea"
    REPLAY=$tmp/searching.nmea start && accept 10
    steady_water; sleep 2; shot "$STATES/no-fix.png"
    keys F9 F4 F2 F4 F4 F4; shot "$STATES/satellites-searching.png"

    # The water temperature under the sonar, in both units.
    start water_temperature_visible=true && accept 2
    steady_water; sleep 6; shot "$STATES/water-temperature.png"
    start water_temperature_visible=true temperature_units=1 length_units=1 && accept 2
    steady_water; sleep 6; shot "$STATES/water-temperature-metric.png"

    # A battery near its end (about 11.6 V under load): its charge on the
    # System page once the unit has a minute of readings; then one below
    # the cut-off: the unit says it powers off and does.
    start && accept 2
    steady_water; converter 7 2313; sleep 70; shot "$STATES/battery-low.png"
    keys F9 F4 F4 F4; shot "$STATES/battery-low-system-page.png"
    keys F10
    converter 7 1600
    wait_for 40 box_at 245 222 && sleep 0.5 && shot "$STATES/powering-off.png"

    # The card pulled, then one of a format the unit cannot read.
    start && accept 8
    steady_water
    rm -f "$sandbox/dev/mmcblk0" "$sandbox/dev/mmcblk0p1"
    sleep 2; shot "$STATES/card-missing.png"
    sleep 3
    head -c 65536 /dev/zero >"$sandbox/dev/mmcblk0p1"
    touch "$sandbox/dev/mmcblk0"
    wait_for 10 box_at 310 110 && sleep 0.3 && shot "$STATES/card-refused.png"

    # The bottom deeper than the range chosen by hand.
    start range_auto=false range_index=0 && accept 8
    steady_water; sleep 2; shot "$STATES/bottom-out-of-range.png"

    # Recording the sonar ("Record Sonar": the Sonar page, right, five down),
    # then replaying what was recorded (the list left of it: the newest).
    start && accept 6
    steady_water
    keys F9 F2 F4 F2 F2 F2 F2 F2 F12
    sleep 3; keys F10
    sleep 6; shot "$STATES/recording.png"
    keys F9 F2 F4 F2 F2 F2 F2 F2 F12
    sleep 3; keys F3 F12 F2 F12
    sleep 3; keys F10
    sleep 5; shot "$STATES/replay.png"

    # Night: the chart with waypoints of five colours, zoomed in, and the menu.
    PREPARE=waypoints_near_start start night_mode=true show_map_only=true && accept 10
    steady_water; hold Next 2; sleep 4; shot "$STATES/chart-night.png"
    keys F9; shot "$STATES/menu-night.png"
    keys F4; shot "$STATES/menu-map-night.png"

    # A metric chart: metres, km/h and Celsius, the map alone.
    start length_units=1 speed_units=2 temperature_units=1 show_map_only=true && accept 12
    steady_water; shot "$STATES/chart-metric.png"
}

# Holes on the emulated lake: last season's and this season's holes read
# from the card on the "Holes" page, a new hole marked with F5 where the
# drive stands (from second 400 of the built-in drive), a fish logged on
# it, the map with the holes by age, and "Go" back to an older hole.
scene_holes() {
    awk '/RMC/ {n++} n > 400' "$ROOT/resources/gps/drive.nmea" >"$tmp/replay.nmea"
    REPLAY=$tmp/replay.nmea start show_map_only=true length_units=1 temperature_units=1 \
        && accept 8
    local card=$sandbox/run/media/mmcblk0p1
    mkdir -p "$card/Holes"
    python3 - "$card/Holes/holes-earlier.gpx" <<'EOF'
import datetime, sys
now = datetime.datetime.utcnow()
holes = [  # name, days ago, metres north and east of where the drive stands, depth, fish
    ("Hole 3", 400, -30, 25, 5.1, 0), ("Hole 4", 400, 10, -40, 3.8, 2),
    ("Hole 1", 30, 35, 15, 6.2, 3), ("Hole 2", 30, -20, -25, 4.0, 0)]
stamp = lambda d: d.strftime("%Y-%m-%dT%H:%M:%SZ")
with open(sys.argv[1], "w") as out:
    out.write('<?xml version="1.0"?>\n<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"'
              ' xmlns:ordo="https://ordo-gps.example/gpx/extensions/1">\n')
    for name, days, north, east, depth, fish in holes:
        t = now - datetime.timedelta(days=days)
        catches = "".join("<ordo:catch>%s</ordo:catch>" % stamp(t + datetime.timedelta(minutes=20 * i + 5))
                          for i in range(fish))
        out.write('<wpt lat="%.7f" lon="%.7f"><time>%s</time><name>%s %s</name><extensions>'
                  '<ordo:hole><ordo:depth quality="locked">%.2f</ordo:depth>'
                  '<ordo:waterTemperature>2.2</ordo:waterTemperature><ordo:error>1.4</ordo:error>'
                  '%s</ordo:hole></extensions></wpt>\n'
                  % (46.229024 + north / 111195.0, -93.742558 + east / 76950.0, stamp(t), name,
                     t.strftime("%m-%d"), depth, catches))
    out.write("</gpx>\n")
EOF
    # The "Holes" page: "Import from Card".
    keys F9 F4 F2 F4 F4 F4 F2 F2 F4 F4 F4 F12
    sleep 2
    # Up to the list, where the page opens next time.
    keys F1 F10 F10
    # Zoomed in on the boat while the key is held.
    xdotool keydown Next; sleep 7; xdotool keyup Next; sleep 2
    # A hole where the unit stands; the average ends on its own.
    keys F5
    sleep 14
    shot "$DOCS/map/holes-map.png"
    # Back on the page: a fish on the new hole, the nearest, then "Go" to
    # the next nearest.
    keys F9 F2 F2 F6
    sleep 2
    shot "$DOCS/map/holes-page.png"
    keys F2 F12
    sleep 1
    keys F10 F10
    sleep 3
    shot "$GALLERY/holes-go.png"
}
# The picture scripts that came before this one: the waypoint forms, the
# map overlays with the Go panel (each under a virtual X server of its own),
# and the chart pictures of tools/figures/ (the engine demo's and the
# application's chart screens).
scene_forms() {
    stop
    "$ROOT/tools/waypointshots.sh" "$APP" "$DOCS/menus"
}
scene_overlays() {
    stop
    DISPLAY= "$ROOT/tools/map-screenshots.sh" "$BUILD"
}
scene_figures() {
    stop
    "$ROOT/tools/figures/chart-settings.sh" "$BUILD"
    "$ROOT/tools/figures/chart-screens.sh" "$BUILD"
}

scenes=(agreement sonar layouts colours menus map_menus messages waypoints holes objects states forms
        overlays figures)
[ $# -gt 0 ] && scenes=("$@")
for scene in "${scenes[@]}"; do
    echo "== $scene"
    "scene_$scene"
done
stop
