#!/usr/bin/env bash
# Installs what is needed, builds and runs the application. Without a display
# it runs under a virtual X server and saves a screenshot after a few seconds.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
configure "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$ROOT/build" --target ordo-gps translations
APP="$ROOT/build/ordo-gps"

if [ -n "${DISPLAY:-}" ]; then
    exec "$APP"
fi

SHOT_DIR="$ROOT/screenshots"
mkdir -p "$SHOT_DIR"
SHOT="$SHOT_DIR/ordo-gps.png"
export SHOT APP
exec xvfb-run -a -s "-screen 0 800x480x24 -noreset" bash -c '
    "$APP" &
    app=$!
    trap "kill $app 2>/dev/null" INT TERM
    sleep 5
    import -window root "$SHOT" && echo "Screenshot saved to $SHOT"
    echo "The application runs under a virtual display (DISPLAY=$DISPLAY); Ctrl+C ends it."
    wait $app
'
