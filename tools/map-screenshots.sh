#!/usr/bin/env bash
# Pictures of the chart's overlays for docs/map/: the own-ship arrow on the
# built-in drive (course 68 degrees) north-up and track-up, with the north
# arrow on the turned chart, and the cursor with its status line. Runs the
# built application under a virtual X server, the map alone on the panel.
#   tools/map-screenshots.sh [build directory]
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
APP=${1:-$ROOT/build}/ordo-gps
OUT=$ROOT/docs/map
mkdir -p "$OUT"
export APP OUT

shoot() { # rotation mode, picture name, keys pressed before the cursor shot
    xvfb-run -a -s "-screen 0 800x480x24 -noreset" bash -c '
        set -eu
        tmp=$(mktemp -d)
        export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
        mkdir -p "$XDG_CONFIG_HOME/Fenwold"
        printf "[CameraSettings]\nViewRotationMode=%s\n" "$1" \
            > "$XDG_CONFIG_HOME/Fenwold/Ordo_GPS_Chart_Auto.conf"
        printf "[General]\nshow_map_only=true\n" > "$XDG_CONFIG_HOME/Fenwold/Ordo_GPS_Auto.conf"
        "$APP" & app=$!
        sleep 6
        xdotool mousemove 400 240 key F12
        # The drive stands for half a minute, then heads off at 68 degrees.
        sleep 45
        import -window root "$OUT/$2.png"
        if [ -n "$3" ]; then
            xdotool key $3
            sleep 1
            import -window root "$OUT/cursor-status-bar.png"
        fi
        kill -TERM $app; wait $app || true
        rm -rf "$tmp"
    ' shoot "$@"
}

shoot North-Up arrow-north-up "$(printf 'F4 %.0s' $(seq 60)) $(printf 'F2 %.0s' $(seq 40))"
shoot Track-Up arrow-track-up-north-arrow ""
"$ROOT/tools/go-screenshot.sh" "$(dirname "$APP")"
echo "pictures in $OUT"
