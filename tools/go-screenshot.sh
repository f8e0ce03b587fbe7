#!/usr/bin/env bash
# The "Go" panel in its last metres, for docs/map/go-steering.png: the
# built-in drive from its walk north to a hole (replayed from second 400),
# a waypoint a few metres beyond that hole, "Go" chosen on the waypoints
# page, and the picture taken while the boat stands at the hole (from 74 s
# to 224 s of the replay, so every run takes the same picture).
# Runs the built application under a virtual X server, the map alone on the panel.
#   tools/go-screenshot.sh [build directory]
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/tools/common.sh"
export APP=${1:-$ROOT/build}/ordo-gps OUT=$ROOT/docs/map ROOT
mkdir -p "$OUT"

virtual_display bash -c '
    set -eu
    tmp=$(mktemp -d)
    export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
    sandbox=$XDG_DATA_HOME/ordo-gps/sandbox
    mkdir -p "$XDG_CONFIG_HOME/Fenwold" "$sandbox/waypoint-usr"
    printf "[General]\nshow_map_only=true\n" > "$XDG_CONFIG_HOME/Fenwold/Ordo_GPS_Auto.conf"
    # The drive from second 400: it walks north from second 435 and stops
    # at a hole at second 474.
    awk "/RMC/ {n++} n > 400" "$ROOT/resources/gps/drive.nmea" > "$sandbox/gps-replay.nmea"
    # One waypoint record, 3 m north and 6 m east of that hole.
    python3 - "$sandbox/waypoint-usr/waypoints.cbw" <<PY
import struct, sys
lat = round((46 + 13.77000 / 60) * 1e7)
lon = round(-(93 + 44.54900 / 60) * 1e7)
record = struct.pack("<HBBii28s28sI8s", 0xA385, 1, 0, lat, lon, b"Big reef hole", b"", 0, b"")
open(sys.argv[1], "wb").write(record)
PY
    "$APP" & app=$!
    pixel() {
        import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null \
            | sed -n "2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p"
    }
    until [ "$(pixel 5 5)" = "16,32,46" ]; do sleep 0.5; done
    sleep 1
    xdotool mousemove 300 434 click 1 # "I Agree"
    sleep 10
    keys() { for k in "$@"; do xdotool key "$k"; sleep 0.4; done; sleep 1; }
    # The waypoints page, down to "Go", and back to the map, zoomed in.
    keys F9 F4 F2 F4 F4 F2 F2 F2 F2 F12
    keys F10 F10
    keys Next Next Next Next Next Next Next Next
    while [ $SECONDS -lt 110 ]; do sleep 1; done
    import -window root "$OUT/go-steering.png"
    kill -TERM $app; wait $app || true
    rm -rf "$tmp"
'
echo "picture in $OUT/go-steering.png"
