# Real power cuts, sourced by tools/board-twin.sh --power-cuts N once the
# agreement is on screen: the unit runs with the GPS drive and takes
# waypoints; the machine is ended (QEMU killed; its disk is opened without a
# host cache, so what the guest had only in its page cache is lost) at a
# random moment, booted again, and the unit must come up with its stores.
# Uses board-twin.sh's helpers: boot, key_press, pixel, agent, wait_for.

dialog_shown() { [ "$(pixel 195 300)" = "32,40,48" ]; }
saved_box() { [ "$(pixel 310 110)" = "32,40,48" ]; }
agreement_gone() { ! agreement_shown; }
keys() { for k in "$@"; do key_press "$k"; sleep 0.4; done; }
stores() { agent 'find /waypoint-usr /route-sys /route-usr -type f -printf "%p %s\n" | sort'; }

cuts=$cuts_wanted
ok=0
for n in $(seq "$cuts"); do
    key_press f12
    wait_for 60 agreement_gone || { echo "cut $n: the agreement stayed"; break; }
    sleep 20
    key_press f11
    if wait_for 20 dialog_shown; then keys f2 f2 f2 f2 f12; wait_for 20 saved_box || true; fi
    stores > "$run/stores-before-$n.txt" || true
    # The cut: 1 to 20 s after the last look, so a write may be under way.
    sleep $(( 1 + RANDOM % 20 ))
    kill -KILL "$qemu_pid"; wait "$qemu_pid" 2>/dev/null || true
    qemu_pid=
    boot
    if ! wait_for 600 agreement_shown; then
        echo "cut $n: the unit did not come up again"
        continue
    fi
    stores > "$run/stores-after-$n.txt" || true
    if agent 'journalctl -b -u ordo-gps --no-pager' | grep -iE "damaged|cannot load|corrupt|failed to read" ; then
        echo "cut $n: the unit complained about its stores"
    else
        ok=$(( ok + 1 ))
        echo "cut $n: up again, stores: $(wc -l < "$run/stores-after-$n.txt") files (before: $(wc -l < "$run/stores-before-$n.txt"))"
    fi
done
echo "Power cuts: $ok of $cuts came up again without a complaint about the stores (files: $run/stores-*.txt)"
agent 'systemctl poweroff' >/dev/null 2>&1 || true
power_off_and_wait 180
