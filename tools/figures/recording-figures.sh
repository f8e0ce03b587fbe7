#!/usr/bin/env bash
# Figures of sonar recording on the desktop, with the real application, the
# emulated front-end and the emulated receiver, in a fresh sandbox with a card:
# for each ping rate, the recording's size per hour and the CPU of its writer
# thread, then the sonar thread's CPU while it replays the file at 1× and 8×.
# Then the time to open a one-hour recording and to jump 30 s
# (recording_bench). Keys go in with xdotool, as a user presses them.
#
#   xvfb-run -a -s "-screen 0 800x480x24 -noreset" tools/figures/recording-figures.sh [build dir] [seconds]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
span=${2:-120}
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run it under xvfb-run)"; exit 1; }
tmp=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill $app 2>/dev/null; rm -rf "$tmp"' EXIT
ticks=$(getconf CLK_TCK)

# shellcheck source=tools/screen.sh
source "$here/../screen.sh"
keys() { for k in "$@"; do xdotool key "$k"; sleep 0.4; done; }
# The threads of the application by start: the newest one started after $1
# (a time in clock ticks since boot) and its CPU ticks.
thread_after() {
    local t
    for t in /proc/$app/task/*; do
        awk -v after="$1" -v id="${t##*/}" '$22 >= after { print id, $14 + $15 }' "$t/stat"
    done | sort -n | tail -1
}
thread_ticks() { awk '{ print $14 + $15 }' "/proc/$app/task/$1/stat"; }
boot_ticks() { awk -v k="$ticks" '{ printf "%d", $1 * k }' /proc/uptime; }
share() { awk -v c="$1" -v s="$2" -v k="$ticks" 'BEGIN { printf "%.2f %%", 100 * c / k / s }'; }

# start RATE: the application in a fresh sandbox with a card, real pings at
# the ping-rate step, agreement accepted.
start() {
    local dir=$tmp/$1
    export XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config
    sandbox=$XDG_DATA_HOME/ordo-gps/sandbox
    card=$sandbox/run/media/mmcblk0p1
    mkdir -p "$sandbox/dev" "$card" "$XDG_CONFIG_HOME/Fenwold"
    touch "$sandbox/dev/mmcblk0" "$sandbox/dev/mmcblk0p1"
    printf '[General]\nsimulator=0\nmax_ping_rate=%s\n' "$1" \
        > "$XDG_CONFIG_HOME/Fenwold/Ordo_GPS_Auto.conf"
    "$build/ordo-gps" 2>/dev/null &
    app=$!
    wait_for 120 agreement_shown || { echo "no agreement screen"; exit 1; }
    xdotool mousemove 400 240 key F12
    sleep 5
}
stop() { kill -TERM "$app"; wait "$app"; app=; }
sonar_thread() {
    # The busiest thread of the sonar's own (not the GL rasterisers): the
    # sonar thread pings all the time.
    local t best= most=-1 c
    for t in /proc/$app/task/*; do
        grep -q '(ordo-gps)' "$t/stat" || continue
        [ "${t##*/}" = "$app" ] && continue
        c=$(awk '{ print $14 + $15 }' "$t/stat")
        [ "$c" -gt "$most" ] && { most=$c; best=${t##*/}; }
    done
    echo "$best"
}

printf '%-10s %-12s %-16s %-16s %-16s\n' "pings/s" "MB per hour" "writer CPU" "replay 1x CPU" "replay 8x CPU"
for rate in 0 3; do
    start $rate
    # Menu, Sonar page, "Record Sonar" (right, then five down), ticked; menu closed.
    keys F9 F2 F4 F2 F2 F2 F2 F2
    before=$(boot_ticks)
    keys F12
    sleep 3
    keys F10
    read -r writer w0 < <(thread_after "$before")
    sleep "$span"
    w1=$(thread_ticks "$writer")
    keys F9 F2 F4 F2 F2 F2 F2 F2 F12
    sleep 3
    file=$(ls "$card"/Recordings/*.orec | head -1)
    bytes=$(stat -c %s "$file")
    # The replay list (left of "Record Sonar"): open, the newest, play; menu closed.
    keys F3 F12 F2 F12
    sleep 3
    keys F10
    sonar=$(sonar_thread)
    r0=$(thread_ticks "$sonar"); sleep 30; r1=$(thread_ticks "$sonar")
    keys F6 F6 F6
    s0=$(thread_ticks "$sonar"); sleep 10; s1=$(thread_ticks "$sonar")
    printf '%-10s %-12s %-16s %-16s %-16s\n' "$(awk -v r=$rate 'BEGIN { printf "%.1f", 1e6 / ((4 - r) * 31250) }')" \
        "$(awk -v b="$bytes" -v s="$span" 'BEGIN { printf "%.1f", b / 1e6 * 3600 / (s + 3) }')" \
        "$(share $((w1 - w0)) "$span")" "$(share $((r1 - r0)) 30)" "$(share $((s1 - s0)) 10)"
    stop
done
echo "(replay CPU: the sonar thread's while it plays the recording: file, filter and detector)"
if [ -x "$build/bench/recording_bench" ]; then
    "$build/bench/recording_bench" --benchmark_filter=OpenHourAndJump --benchmark_counters_tabular=true
fi
