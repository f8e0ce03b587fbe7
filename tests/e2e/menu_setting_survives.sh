#!/usr/bin/env bash
# Starts the application in a fresh sandbox, accepts the agreement, opens
# the menu on "Sensitivity" with F7, raises it with F6 three times, closes the
# menu with F10 and holds the power key. The automatic settings file must then
# hold the new value, and the next start must begin from it.
source "$(dirname "$0")/common.sh"
runs() { [ "$(grep -c "^systemctl stop serial-getty@ttyS3.service$" "$log" 2>/dev/null)" -ge "$1" ]; }
# The menu's frame line (the pane border) at its left edge.
menu_shown() { [ "$(pixel 20 300)" = "127,167,201" ]; }
menu_gone() { ! menu_shown; }
powering_off_box() { [ "$(pixel 250 224)" = "32,40,48" ]; }
stored_sensitivity() { sed -n 's/^sensitivity=//p' "$auto_settings" 2>/dev/null; }

# One power cycle: accept, F7, F6 presses, F10, hold the power key.
cycle() {
    local run=$1 raises=$2
    "${APP[@]}" &
    app=$!
    wait_for 120 agreement_shown || fail "the agreement screen did not appear (start $run)"
    xdotool mousemove 400 240
    xdotool key F12
    wait_for 10 agreement_gone || fail "F12 did not accept the agreement"
    wait_for 10 runs "$run" || fail "the run state did not reach Running"

    local start end
    start=$(date +%s%N)
    xdotool key F7
    wait_for 10 menu_shown || fail "F7 did not open the menu"
    end=$(date +%s%N)
    echo "start $run: F7 to menu painted in $(( (end - start) / 1000000 )) ms (poll of 100 ms)"
    for _ in $(seq "$raises"); do xdotool key F6; sleep 0.2; done
    xdotool key F10
    wait_for 10 menu_gone || fail "F10 did not close the menu"

    xset r on 2>/dev/null
    xset r rate 200 30 2>/dev/null
    local shown=1
    for attempt in 1 2 3; do
        xdotool keydown Print
        wait_for 5 powering_off_box && shown=0
        xdotool keyup Print
        [ $shown -eq 0 ] && break
        echo "power key hold $attempt did not switch off; holding again"
    done
    [ $shown -eq 0 ] || fail "\"Powering Off\" was not shown while the power key was held"
    wait_for 10 exited || fail "the application did not quit within 10 s"
    wait $app || fail "the application exited with an error"
    app=
}

cycle 1 3
[ "$(stored_sensitivity)" = "18" ] || fail "the automatic settings hold sensitivity '$(stored_sensitivity)', not 18"
echo "sensitivity 15 raised to 18 and saved at power-off"

# The next start begins from the saved value: one more raise gives 19.
cycle 2 1
[ "$(stored_sensitivity)" = "19" ] || fail "the next start did not begin from 18 (saved '$(stored_sensitivity)')"
echo "the next start began from 18"
grep -qx "poweroff" "$log" || fail "poweroff was not asked for"
echo "1 passed, 0 failed"
