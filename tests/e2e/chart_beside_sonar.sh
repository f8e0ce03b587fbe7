#!/usr/bin/env bash
# Starts the application in a fresh sandbox, accepts the agreement, waits for
# the chart of Mille Lacs to appear beside the sonar (lake and shore in the
# engine's day colours), zooms in with the key and sees the chart change, then
# holds the power key and checks the application quits cleanly.
source "$(dirname "$0")/common.sh"

LAND="247,239,222"
WATER="189,223,247"
# The colours of a grid of points over the chart side, one "r,g,b" a line.
chart_samples() {
    import -window root png:- 2>/dev/null \
        | convert - -crop 240x440+540+20 +repage -sample 7x12 -depth 8 txt:- 2>/dev/null \
        | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
lake_and_shore() {
    local s; s=$(chart_samples)
    grep -qx "$LAND" <<<"$s" && grep -qx "$WATER" <<<"$s"
}
powering_off_box() { [ "$(pixel 250 224)" = "32,40,48" ]; }

start_app
accept_agreement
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
wait_for_exit 10
echo "1 passed, 0 failed"
