#!/usr/bin/env bash
# The chart as an angler uses it on the desktop. The emulated drive (its
# standing start cut) leaves its live track in the user's track colour;
# the waypoints of the sandbox's file show as icons; holding F9 switches to
# the chart alone; a card put in the sandbox's reader is picked up and the
# soundings go onto it. After a power cycle the track is a saved route, drawn
# in the saved route colour, and the waypoints are still there.
source "$(dirname "$0")/common.sh"
sandbox=$XDG_DATA_HOME/ordo-gps/sandbox
src=$(cd "$(dirname "$0")/../.." && pwd)

TRACK="255,0,0"    # red: live_route_color 4
SAVED="0,0,255"    # blue: saved_route_color 12
ICON="0,255,0"     # lime: the colour of both waypoints
WATER="189,223,247"
# Pixels of one colour in the columns from $1 to the right edge, or $3 wide.
count_colour() {
    import -window root png:- 2>/dev/null \
        | convert - -crop "${3:-$((800 - $1))}x480+$1+0" +repage -fill black +opaque "rgb($2)" \
            -fill white -opaque "rgb($2)" -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}
shows() { [ "$(count_colour "$1" "$2")" -ge "$3" ]; }
chart_on_the_left() { [ "$(count_colour 0 "$WATER" 400)" -ge 1000 ]; }
powering_off_box() { [ "$(pixel 250 224)" = "32,40,48" ]; }

# An 80-byte waypoint record: lat and lon in 1e-7 degrees, colour, shape, name.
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

mkdir -p "$sandbox/waypoint-usr" "$XDG_CONFIG_HOME/Fenwold"
# The card comes later, from this script: no emulated lake's card at the first
# start, whose logs would count as soundings recorded on the card at once.
: > "$sandbox/lake-card.inserted"
# In longitude order, along the drive's first leg, as the unit stores them.
{ waypoint 462390900 -937691200 8 2 "Pressure ridge"
  waypoint 462407700 -937631000 8 3 "Hump"; } > "$sandbox/waypoint-usr/waypoints.cbw"
[ "$(stat -c %s "$sandbox/waypoint-usr/waypoints.cbw")" = 160 ] || fail "bad waypoint file"
awk '/^\$GPRMC/ { n++ } n > 30' "$src/resources/gps/drive.nmea" > "$sandbox/gps-replay.nmea"
printf '[General]\nlive_route_color=4\nsaved_route_color=12\nshow_saved_route=true\n' \
    > "$auto_settings"

xset r on 2>/dev/null
xset r rate 200 30 2>/dev/null
power_off() {
    local shown=1
    for attempt in 1 2 3; do
        xdotool keydown Print
        wait_for 5 powering_off_box && shown=0
        xdotool keyup Print
        [ $shown -eq 0 ] && break
    done
    [ $shown -eq 0 ] || fail "\"Powering Off\" was not shown while the power key was held"
    wait_for_exit 20
    app=
}

start_app
accept_agreement
wait_for 20 shows 520 "$ICON" 20 || fail "the waypoints did not show beside the sonar"
echo "waypoint icons beside the sonar"
# Holding F9 (auto-repeats) shows the chart alone; zoom in to the drive.
xdotool keydown F9; sleep 1.5; xdotool keyup F9
wait_for 10 chart_on_the_left || fail "holding F9 did not show the chart alone"
xdotool keydown Next; sleep 3; xdotool keyup Next
wait_for 60 shows 0 "$TRACK" 40 || fail "the drive left no track on the chart"
echo "the drive leaves its track: $(count_colour 0 "$TRACK") red pixels"

mkdir -p "$sandbox/dev" "$sandbox/run/media/mmcblk0p1"
insert_card
cp -r "$src/resources/NavResources/Chartlets/MilleLacs" "$sandbox/run/media/mmcblk0p1/"
sounding_log() { compgen -G "$sandbox/run/media/mmcblk0p1/DepthLogs/*" >/dev/null; }
wait_for 30 sounding_log || fail "the inserted card was not picked up for the sounding log"
echo "card picked up, soundings recorded on it"

power_off
ls "$sandbox/route-usr/"~*.cbr >/dev/null 2>&1 || fail "the live track was not saved at power-off"
echo "power-off saved the track as $(basename "$sandbox"/route-usr/~*.cbr)"

# At anchor beside the drive's start: a live track retracing the drive would
# cover the saved one, and the boat's arrow at the centre would hide it.
cp "$(dirname "$0")/mille_lacs_anchored.nmea" "$sandbox/gps-replay.nmea"
start_app
accept_agreement
wait_for 20 shows 0 "$ICON" 20 || fail "the waypoints did not come back"
# The saved track is a few seconds of driving, a short line; nothing else on
# the chart is this blue.
wait_for 20 shows 0 "$SAVED" 8 || fail "the saved track is not drawn after the power cycle"
echo "after the power cycle: waypoints and the saved track in its colour"
power_off
echo "1 passed, 0 failed"
