#!/usr/bin/env bash
# The unit at rest on the desktop: the ice-fishing simulator at 8 pings a
# second, the boat and the chart still, no key pressed, in the default layout
# (flasher and map) and with the map alone, for one or two builds. For each:
# the sonar window's frames and the pings a second (the application's
# counters, written on SIGUSR1), its CPU and its wake-ups a second (context
# switches of all its threads, from /proc). One run each, niced: a quick
# look, not a median.
#
#   source tools/common.sh; virtual_display tools/figures/rest-figures.sh BUILD [OTHER BUILD] [seconds]
set -u
here=$(cd "$(dirname "$0")" && pwd)
builds=("$(cd "$1" && pwd)")
shift
if [ $# -gt 0 ] && [ -d "$1" ]; then builds+=("$(cd "$1" && pwd)"); shift; fi
span=${1:-60}
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run it under virtual_display)"; exit 1; }
tmp=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill $app 2>/dev/null; rm -rf "$tmp"' EXIT
ticks=$(getconf CLK_TCK)
poll=0.05
# shellcheck source=tools/screen.sh
source "$here/../screen.sh"

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
wakeups() { cat /proc/$app/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
# counter NAME: from the counters file the application writes on SIGUSR1.
counters() {
    rm -f "$sandbox/counters.txt"
    kill -USR1 $app
    wait_for 10 test -s "$sandbox/counters.txt" || { echo "no counters"; exit 1; }
    cp "$sandbox/counters.txt" "$1"
}
counter() { awk -v n="$2" '$1 == n { print $2 }' "$1"; }

# run LABEL BUILD MAP_ONLY
run() {
    local dir=$tmp/run$RANDOM
    export XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config
    sandbox=$XDG_DATA_HOME/ordo-gps/sandbox
    mkdir -p "$sandbox" "$XDG_CONFIG_HOME/Fenwold"
    # Thirty fixes, then the boat stays where it is.
    awk '/^\$GPRMC/ { n++ } n <= 30' "$here/../../resources/gps/drive.nmea" > "$sandbox/gps-replay.nmea"
    printf '[General]\nsimulator=1\nmax_ping_rate=0\nshow_map_only=%s\n' "$3" \
        > "$XDG_CONFIG_HOME/Fenwold/Ordo_GPS_Auto.conf"
    nice -n 5 "$2/ordo-gps" 2>/dev/null &
    app=$!
    wait_for 120 agreement_shown || { echo "no agreement screen"; exit 1; }
    xdotool key F12
    # The replayed fixes end and the chart settles.
    sleep 45
    local c0 w0 t0 c1 w1 t1
    counters "$dir/before"; c0=$(cpu_ticks); w0=$(wakeups); t0=$(date +%s%N)
    sleep "$span"
    counters "$dir/after"; c1=$(cpu_ticks); w1=$(wakeups); t1=$(date +%s%N)
    kill -TERM $app; wait $app; app=
    awk -v l="$1" -v c=$((c1 - c0)) -v w=$((w1 - w0)) -v t=$((t1 - t0)) -v k="$ticks" \
        -v f=$(( $(counter "$dir/after" frames) - $(counter "$dir/before" frames) )) \
        -v p=$(( $(counter "$dir/after" pings) - $(counter "$dir/before" pings) )) \
        'BEGIN { d = t / 1e9
        printf "%-22s %7.2f %7.2f %7.2f %8.1f\n", l, f / d, p / d, 100 * c / k / d, w / d }'
}

printf "%-22s %7s %7s %7s %8s\n" "run ($span s)" frames/s pings/s "CPU %" wakeups/s
for layout in "0 flasher+map" "1 map-only"; do
    set -- $layout
    for b in "${!builds[@]}"; do run "build$b $2" "${builds[$b]}" "$1"; done
done
