#!/usr/bin/env bash
# Starts the application in a fresh sandbox, accepts the agreement with F12,
# holds the power key until it switches off, and checks that the unit went
# through Running and PoweringOff without running any command on this machine.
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

# Pixel colour at x,y of the screen as "r,g,b".
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null \
        | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
# wait_for SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
    local limit=$(( $1 * 10 )); shift
    for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
    return 1
}
agreement_shown() { [ "$(pixel 5 5)" = "16,32,46" ]; }
agreement_gone() { ! agreement_shown; }
running() { grep -q "^systemctl stop serial-getty@ttyS3.service$" "$log" 2>/dev/null; }
powering_off_box() { [ "$(pixel 250 224)" = "32,40,48" ]; }
exited() { ! kill -0 $app 2>/dev/null; }

"$APP" &
app=$!
wait_for 30 agreement_shown || fail "the agreement screen did not appear"
xdotool mousemove 400 240
xdotool key F12
wait_for 10 agreement_gone || fail "F12 did not accept the agreement"
wait_for 10 running || fail "the run state did not reach Running"
echo "agreement accepted, unit running"

# Hold the power key: the server's auto-repeat delivers the repeats.
xset r on 2>/dev/null
xset r rate 200 30 2>/dev/null
# A loaded machine can split a repeat into a release and a new press, which
# rightly restarts the count; hold again then, as a user would.
shown=1
for attempt in 1 2 3; do
    xdotool keydown Print
    wait_for 5 powering_off_box && shown=0
    xdotool keyup Print
    [ $shown -eq 0 ] && break
    echo "power key hold $attempt did not switch off; holding again"
done
[ $shown -eq 0 ] || fail "\"Powering Off\" was not shown while the power key was held"
echo "\"Powering Off\" shown"

start=$(date +%s)
wait_for 10 exited || fail "the application did not quit within 10 s"
wait $app; status=$?
[ $status -eq 0 ] || fail "the application exited with status $status"
echo "quit after $(( $(date +%s) - start )) s"

grep -qx "poweroff" "$log" || fail "poweroff was not asked for"
echo "commands recorded, none executed:"; sed 's/^/  /' "$log"
echo "1 passed, 0 failed"
