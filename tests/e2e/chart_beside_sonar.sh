#!/usr/bin/env bash
# Starts the application in a fresh sandbox, accepts the agreement, waits for
# the chart of Mille Lacs to appear beside the sonar (lake and shore in the
# engine's day colours), zooms in with the key and sees the chart change, then
# holds the power key and checks the application quits cleanly.
set -u
APP=$1
fail() { echo "FAIL: $*"; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "needs an X display (run the suite under xvfb-run)"
command -v xdotool >/dev/null || fail "xdotool is missing"
command -v import >/dev/null || fail "imagemagick is missing"

tmp=$(mktemp -d)
trap 'kill $app 2>/dev/null; rm -rf "$tmp"' EXIT
export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
log=$XDG_DATA_HOME/ordo-gps/sandbox/shell-commands.log

LAND="247,239,222"
WATER="189,223,247"
# The colours of a grid of points over the chart side, one "r,g,b" a line.
chart_samples() {
    import -window root png:- 2>/dev/null \
        | convert - -crop 240x440+540+20 +repage -sample 7x12 -depth 8 txt:- 2>/dev/null \
        | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
wait_for() {
    local limit=$(( $1 * 10 )); shift
    for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
    return 1
}
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null \
        | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
agreement_shown() { [ "$(pixel 5 5)" = "16,32,46" ]; }
agreement_gone() { ! agreement_shown; }
running() { grep -q "^systemctl stop serial-getty@ttyS3.service$" "$log" 2>/dev/null; }
lake_and_shore() {
    local s; s=$(chart_samples)
    grep -qx "$LAND" <<<"$s" && grep -qx "$WATER" <<<"$s"
}
powering_off_box() { [ "$(pixel 250 224)" = "32,40,48" ]; }
exited() { ! kill -0 $app 2>/dev/null; }

"$APP" &
app=$!
wait_for 30 agreement_shown || fail "the agreement screen did not appear"
xdotool mousemove 400 240
xdotool key F12
wait_for 10 agreement_gone || fail "F12 did not accept the agreement"
wait_for 10 running || fail "the run state did not reach Running"
wait_for 20 lake_and_shore || fail "the chart did not show Mille Lacs and its shore"
echo "chart shows lake and shore"

before=$(chart_samples | md5sum)
xdotool keydown Next; sleep 1.5; xdotool keyup Next
changed() { [ "$(chart_samples | md5sum)" != "$before" ]; }
wait_for 10 changed || fail "zooming in did not change the chart"
echo "zoom in changed the chart"

xset r on 2>/dev/null
xset r rate 200 30 2>/dev/null
shown=1
for attempt in 1 2 3; do
    xdotool keydown Print
    wait_for 5 powering_off_box && shown=0
    xdotool keyup Print
    [ $shown -eq 0 ] && break
done
[ $shown -eq 0 ] || fail "\"Powering Off\" was not shown while the power key was held"
wait_for 10 exited || fail "the application did not quit within 10 s"
wait $app; status=$?
[ $status -eq 0 ] || fail "the application exited with status $status"
echo "1 passed, 0 failed"
