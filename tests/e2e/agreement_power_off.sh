#!/usr/bin/env bash
# Starts the application in a fresh sandbox, accepts the agreement with F12,
# holds the power key until it switches off, and checks that the unit went
# through Running and PoweringOff without running any command on this machine.
source "$(dirname "$0")/common.sh"
powering_off_box() { [ "$(pixel 250 224)" = "32,40,48" ]; }

start_app
accept_agreement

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

wait_for_exit 30
grep -qx "poweroff" "$log" || fail "poweroff was not asked for"
[ -f "$auto_settings" ] || fail "the automatic settings were not saved"
echo "commands recorded, none executed:"; sed 's/^/  /' "$log"
echo "1 passed, 0 failed"
