#!/usr/bin/env bash
# The chart's screenshots in docs/chart/: the real application in a fresh
# sandbox with three waypoints and the emulated drive under way (its standing
# start cut), the live track in red.
#
#   xvfb-run -a -s "-screen 0 800x480x24 -noreset" tools/figures/chart-screens.sh [build dir]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
docs=$here/../../docs/chart
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run it under xvfb-run)"; exit 1; }
tmp=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill $app 2>/dev/null; rm -rf "$tmp"' EXIT

# shellcheck source=tools/screen.sh
source "$here/../screen.sh"
agreement_gone() { ! agreement_shown; }
# An 80-byte waypoint record: lat, lon (1e-7 degrees), colour, shape, name.
le32() {
    local v=$(( $1 & 0xFFFFFFFF ))
    printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $(((v >> 8) & 255)) \
        $(((v >> 16) & 255)) $(((v >> 24) & 255))
}
waypoint() {
    printf "\\x85\\xa3\\x$(printf %02x "$3")\\x$(printf %02x "$4")$(le32 "$1")$(le32 "$2")"
    { printf '%s' "$5"; head -c 28 /dev/zero; } | head -c 28
    head -c 40 /dev/zero
}

# start NAME [SETTINGS...]: the application with those settings (and the
# chart settings in $chart_settings, lines of its file), agreement accepted.
chart_settings=
start() {
    local dir=$tmp/$1; shift
    export XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config
    local sandbox=$XDG_DATA_HOME/ordo-gps/sandbox
    mkdir -p "$sandbox/waypoint-usr" "$XDG_CONFIG_HOME/Fenwold"
    { waypoint 462390900 -937691200 8 2 "Pressure ridge"
      waypoint 462368000 -937660000 4 0 "~ 2026-01-17 12:40:00"
      waypoint 462407700 -937631000 6 3 "Hump"; } > "$sandbox/waypoint-usr/waypoints.cbw"
    awk '/^\$GPRMC/ { n++ } n > 30' "$here/../../resources/gps/drive.nmea" \
        > "$sandbox/gps-replay.nmea"
    { echo "[General]"; echo "live_route_color=4"; for s in "$@"; do echo "$s"; done; } \
        > "$XDG_CONFIG_HOME/Fenwold/Ordo_GPS_Auto.conf"
    [ -z "$chart_settings" ] || printf '%b\n' "$chart_settings" \
        > "$XDG_CONFIG_HOME/Fenwold/Ordo_GPS_Chart_Auto.conf"
    "$build/ordo-gps" 2>/dev/null &
    app=$!
    wait_for 120 agreement_shown || { echo "no agreement screen"; exit 1; }
    xdotool mousemove 400 240 key F12
    wait_for 30 agreement_gone || { echo "the agreement stayed"; exit 1; }
}
stop() { kill -TERM "$app"; wait "$app"; app=; }
shot() { sleep "$2"; import -window root "$docs/$1.png" && echo "docs/chart/$1.png"; }
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

xset r on
start default
shot screen-default 8
hold F9 1.5
shot screen-chart-only 3
hold Next 3
shot screen-track-waypoints 25
stop

start night night_mode=true
shot screen-night 8
stop

start narrow chart_visible=true
shot screen-narrow-split 8
stop

start wide chart_visible=true flasher_visible=false vuzadode_visible=false
shot screen-wide-split 8
stop

# Range rings (in the user's unit) and the course line around the boat; no
# label covers it.
chart_settings='[TextureSettings]\nShowRangeRing=true\nShowCourseLine=true\n[CameraSettings]\nAltitude=3000'
start rings show_map_only=true
shot screen-rings-course 14
stop

# "3D" leaning 60 degrees: the chart in perspective around the boat, its
# rings and course line on the water.
chart_settings='[TextureSettings]\nShowRangeRing=true\nShowCourseLine=true\n[CameraSettings]\nAltitude=3000\nPitch=60\n[ChartSettings]\nMode2D=false'
start threed show_map_only=true
shot screen-3d 14
stop
