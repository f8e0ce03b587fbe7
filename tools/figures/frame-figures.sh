#!/usr/bin/env bash
# Frames against pings, on the desktop: the sonar with the chart beside it
# and the boat still, at 8 and 32 pings a second (the ice-fishing simulator,
# which keeps its rate exactly), for one or two builds of the application.
# For each: the sonar window's frames a second (buffer swaps, counted by
# swapcount.c, preloaded), the application's CPU and its wake-ups a second
# (context switches of all its threads, from /proc), and the CPU per ping.
#
# The machine's other load moves these figures, so the runs alternate
# between the builds for a number of rounds and the medians are compared.
#
#   xvfb-run -a -s "-screen 0 800x480x24 -noreset" tools/figures/frame-figures.sh BUILD [OTHER BUILD] [seconds] [rounds]
set -u
here=$(cd "$(dirname "$0")" && pwd)
builds=("$(cd "$1" && pwd)")
shift
if [ $# -gt 0 ] && [ -d "$1" ]; then builds+=("$(cd "$1" && pwd)"); shift; fi
span=${1:-20}
rounds=${2:-3}
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run it under xvfb-run)"; exit 1; }
tmp=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill $app 2>/dev/null; rm -rf "$tmp"' EXIT
cc -shared -fPIC -O2 -o "$tmp/libswapcount.so" "$here/swapcount.c" -ldl -lpthread || exit 1
ticks=$(getconf CLK_TCK)

poll=0.05
# shellcheck source=tools/screen.sh
source "$here/../screen.sh"
now_ns() { date +%s%N; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
wakeups() { cat /proc/$app/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
# Swaps so far of the sonar window (its left edge at x 0).
sonar_swaps() {
    local window count first
    while read -r window count first; do
        if xwininfo -id "$window" 2>/dev/null | grep -q "Absolute upper-left X: *0\$"; then
            echo "$count"; return
        fi
    done < "$swaplog"
    echo 0
}

# run LABEL BUILD PING_RATE_STEP PINGS_A_SECOND
run() {
    local dir=$tmp/run$RANDOM
    export XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config
    mkdir -p "$XDG_DATA_HOME/ordo-gps/sandbox" "$XDG_CONFIG_HOME/Fenwold"
    awk '/^\$GPRMC/ { n++ } n <= 30' "$here/../../resources/gps/drive.nmea" \
        > "$XDG_DATA_HOME/ordo-gps/sandbox/gps-replay.nmea"
    printf '[General]\nsimulator=1\nmax_ping_rate=%s\n' "$3" > "$XDG_CONFIG_HOME/Fenwold/Ordo_GPS_Auto.conf"
    swaplog=$dir/swaps
    LD_PRELOAD=$tmp/libswapcount.so ORDO_SWAP_LOG=$swaplog "$2/ordo-gps" 2>/dev/null &
    app=$!
    wait_for 120 agreement_shown || { echo "no agreement screen"; exit 1; }
    xdotool mousemove 400 240 key F12
    sleep 10
    local s0 c0 w0 t0 s1 c1 w1 t1
    s0=$(sonar_swaps); c0=$(cpu_ticks); w0=$(wakeups); t0=$(now_ns)
    sleep "$span"
    s1=$(sonar_swaps); c1=$(cpu_ticks); w1=$(wakeups); t1=$(now_ns)
    kill -TERM $app; wait $app; app=
    awk -v l="$1" -v s=$((s1 - s0)) -v c=$((c1 - c0)) -v w=$((w1 - w0)) -v t=$((t1 - t0)) \
        -v k="$ticks" -v p="$4" 'BEGIN { d = t / 1e9
        printf "%s %.1f %.1f %.0f %.2f\n", l, s / d, 100 * c / k / d, w / d, 1000 * c / k / d / p }' \
        >> "$tmp/figures"
}

for round in $(seq "$rounds"); do
    for rate in "0 8" "3 32"; do
        set -- $rate
        for b in "${!builds[@]}"; do run "build$b@$2" "${builds[$b]}" "$1" "$2"; done
    done
    echo "round $round done ($(uptime | sed 's/.*load/load/'))"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { awk -v l="$1" -v c="$2" '$1 == l { print $c }' "$tmp/figures" | median; }
echo "rounds: $rounds, $span s each; medians (all runs in brackets)"
for b in "${!builds[@]}"; do
    echo "build$b: ${builds[$b]}"
    for p in 8 32; do
        l="build$b@$p"
        printf "  %2d pings/s: %5.1f frames/s (%s), CPU %5.1f %% (%s), %5.0f wake-ups/s, %.2f ms CPU per ping\n" \
            $p "$(col $l 2)" "$(awk -v l=$l '$1 == l { printf "%s ", $2 }' "$tmp/figures" | sed 's/ $//')" \
            "$(col $l 3)" "$(awk -v l=$l '$1 == l { printf "%s ", $3 }' "$tmp/figures" | sed 's/ $//')" \
            "$(col $l 4)" "$(col $l 5)"
    done
done
if [ ${#builds[@]} -eq 2 ]; then
    for p in 8 32; do
        awk -v p=$p -v f0="$(col build0@$p 2)" -v f1="$(col build1@$p 2)" -v c0="$(col build0@$p 3)" \
            -v c1="$(col build1@$p 3)" -v w0="$(col build0@$p 4)" -v w1="$(col build1@$p 4)" 'BEGIN {
            printf "  %2d pings/s, second / first: frames %.2f, CPU %.2f, wake-ups %.2f\n", p, f1 / f0, c1 / c0, w1 / w0 }'
    done
fi
