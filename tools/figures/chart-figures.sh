#!/usr/bin/env bash
# Figures of the chart beside the sonar, on the desktop: the sonar window's
# frame rate and the application's CPU with the sonar alone, with the chart
# still and with the chart moving (zoom keys held), the time from Running to
# the first chart frame, and the peak memory. Each run starts the real
# application in a fresh sandbox with the boat standing still (the first 30 s
# of the emulated drive, repeated). Frames are counted per GL window by
# swapcount.c, preloaded.
#
# The machine's other load moves these figures, so the runs alternate for a
# number of rounds and the medians are compared.
#
#   xvfb-run -a -s "-screen 0 800x480x24 -noreset" tools/figures/chart-figures.sh [build dir] [seconds] [rounds]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
span=${2:-10}
rounds=${3:-3}
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run it under xvfb-run)"; exit 1; }
tmp=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill $app 2>/dev/null; rm -rf "$tmp"' EXIT
cc -shared -fPIC -O2 -o "$tmp/libswapcount.so" "$here/swapcount.c" -ldl -lpthread || exit 1
ticks=$(getconf CLK_TCK)

poll=0.01 # a precise time to the chart
# shellcheck source=tools/screen.sh
source "$here/../screen.sh"
chart_drawn() { [ "$(swaps_at 520 | cut -d' ' -f1)" -gt 0 ]; }
now_ns() { date +%s%N; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
# Swaps so far of the GL window whose left edge is at x (0: the sonar).
swaps_at() {
    local window count first
    while read -r window count first; do
        if xwininfo -id "$window" 2>/dev/null | grep -q "Absolute upper-left X: *$1\$"; then
            echo "$count $first"; return
        fi
    done < "$swaplog"
    echo "0 0"
}

# start NAME [SETTINGS...]: the application in a fresh sandbox, agreement
# accepted; sets running_ns to when the unit reached Running.
start() {
    local dir=$tmp/$1; shift
    export XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config
    mkdir -p "$XDG_DATA_HOME/ordo-gps/sandbox" "$XDG_CONFIG_HOME/Fenwold"
    awk '/^\$GPRMC/ { n++ } n <= 30' "$here/../../resources/gps/drive.nmea" \
        > "$XDG_DATA_HOME/ordo-gps/sandbox/gps-replay.nmea"
    { echo "[General]"; for s in "$@"; do echo "$s"; done; } \
        > "$XDG_CONFIG_HOME/Fenwold/Ordo_GPS_Auto.conf"
    swaplog=$dir/swaps
    log=$XDG_DATA_HOME/ordo-gps/sandbox/shell-commands.log
    LD_PRELOAD=$tmp/libswapcount.so ORDO_SWAP_LOG=$swaplog "$build/ordo-gps" 2>/dev/null &
    app=$!
    wait_for 120 agreement_shown || { echo "no agreement screen"; exit 1; }
    xdotool mousemove 400 240 key F12
    # The viewer asks for the page cache to be dropped as the unit enters
    # Running: that line's write time is when it did.
    wait_for 30 grep -q "drop_caches" "$log" || { echo "not running"; exit 1; }
    running_ns=$(stat -c %.9Y "$log" | tr -d .)
}
stop() { kill -TERM "$app"; wait "$app"; app=; }

# measure LABEL: the sonar's frames a second and the CPU over the span.
measure() {
    local s0 c0 t0 s1 c1 t1
    read -r s0 _ < <(swaps_at 0); c0=$(cpu_ticks); t0=$(now_ns)
    sleep "$span"
    read -r s1 _ < <(swaps_at 0); c1=$(cpu_ticks); t1=$(now_ns)
    awk -v l="$1" -v s=$((s1 - s0)) -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v k="$ticks" \
        'BEGIN { printf "%s %.1f %.1f\n", l, s / (t / 1e9), 100 * c / k / (t / 1e9) }' \
        >> "$tmp/figures"
}
zoom_keys() {
    local end=$(( $(date +%s) + span + 2 ))
    while [ "$(date +%s)" -lt "$end" ]; do
        xdotool keydown Next; sleep 1.5; xdotool keyup Next
        xdotool keydown Prior; sleep 1.5; xdotool keyup Prior
    done
}

xset r on
for round in $(seq "$rounds"); do
    start "alone$round" gps_map_visible=false
    sleep 5
    measure alone
    echo "memalone $(awk '/VmHWM/ { print $2 }' "/proc/$app/status")" >> "$tmp/figures"
    stop

    start "chart$round"
    wait_for 30 chart_drawn || { echo "no chart frame"; exit 1; }
    read -r _ first < <(swaps_at 520)
    echo "first $(( (first - running_ns) / 1000000 ))" >> "$tmp/figures"
    sleep 5
    measure still
    zoom_keys &
    keys=$!
    sleep 1
    measure zooming
    wait $keys
    echo "memory $(awk '/VmHWM/ { print $2 }' "/proc/$app/status")" >> "$tmp/figures"
    stop
    echo "round $round: $(grep -c . "$tmp/figures") figures"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { awk -v l="$1" -v c="$2" '$1 == l { print $c }' "$tmp/figures" | median; }
echo "rounds: $rounds, $span s each; medians (sonar frames/s, application CPU %):"
for l in alone still zooming; do
    printf "  %-8s sonar %5.1f frames/s (%s)   CPU %5.1f %% (%s)\n" "$l" "$(col $l 2)" \
        "$(awk -v l=$l '$1 == l { printf "%s ", $2 }' "$tmp/figures")" "$(col $l 3)" \
        "$(awk -v l=$l '$1 == l { printf "%s ", $3 }' "$tmp/figures")"
done
awk -v a="$(col alone 2)" -v s="$(col still 2)" -v z="$(col zooming 2)" \
    -v ca="$(col alone 3)" -v cs="$(col still 3)" -v cz="$(col zooming 3)" 'BEGIN {
    printf "  sonar rate, chart still / alone: %.2f; zooming / alone: %.2f\n", s / a, z / a
    printf "  CPU, chart still / alone: %.2f; zooming / alone: %.2f\n", cs / ca, cz / ca }'
echo "  Running to the first chart frame: $(col first 2) ms ($(awk '$1 == "first" { printf "%s ", $2 }' "$tmp/figures"))"
echo "  peak memory (VmHWM): sonar alone $(col memalone 2) kB, with the chart $(col memory 2) kB"
