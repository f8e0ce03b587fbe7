#!/usr/bin/env bash
# Time from the power key's release to the application's end while the card
# workers are busy. The desktop's first start inserts the emulated lake's
# card, whose contour cartridge and season of depth logs take seconds to
# read; the power key is held as soon as the agreement is accepted, while the
# chart and the history are still being read. "Powering Off" stays for its
# 5 s before the unit quits; what is left beyond them is what the workers
# held it up. RUNS fresh starts (default 3), one line each, then the median.
#
#   source tools/common.sh; virtual_display tools/figures/poweroff-figures.sh BUILD [RUNS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
runs=${2:-3}
results=()
for run in $(seq "$runs"); do
    out=$(bash -c '
        source "$1/../../tests/e2e/common.sh" "$2/ordo-gps"
        powering_off_box() { [ "$(pixel 250 224)" = "32,40,48" ]; }
        start_app
        accept_agreement >/dev/null
        xset r on 2>/dev/null; xset r rate 200 30 2>/dev/null
        xdotool keydown Print
        wait_for 10 powering_off_box || fail "\"Powering Off\" was not shown"
        xdotool keyup Print
        released=$(date +%s%N)
        wait_for 60 exited || fail "the application did not quit"
        echo $(( ($(date +%s%N) - released) / 1000000 ))
    ' _ "$here" "$build")
    echo "run $run: ${out} ms from release to exit"
    results+=("$out")
done
printf '%s\n' "${results[@]}" | grep -E '^[0-9]+$' | sort -n \
    | awk '{ v[NR] = $1 } END { if (NR) print "median: " v[int((NR + 1) / 2)] " ms of " NR " runs" }'
