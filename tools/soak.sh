#!/usr/bin/env bash
# A day on the ice, shortened: runs the real application for a given time
# with the emulated sonar front-end and the emulated receiver looping its
# drive, the chart beside the sonar panned and zoomed now and then, the menu
# opened and closed, waypoints captured (F11) and a user route recorded.
# Every few seconds it samples the resident memory, open files, threads and
# CPU from /proc, and the pings, frames, longest draw, longest gap between
# frames and the sonar thread's worst lateness from the counters file the
# desktop build writes on SIGUSR1. It writes soak.csv, soak.png (each figure
# over time) and summary.txt into the output directory; a crash leaves its
# core there, and with gdb installed every thread's stack in backtrace.txt.
#
# With --check it fails when memory, files or threads grew after warm-up
# (the first third of the run, at least 40 s) by more than the limits below:
# chart tiles and fonts fill their caches early, a leak keeps growing.
#
#   xvfb-run -a -s "-screen 0 800x480x24 -noreset" tools/soak.sh [--check] [build dir] [seconds] [output dir]
#
# SOAK_INTERVAL (seconds between samples, 5), SOAK_PAUSE (seconds between the
# user's doings, 15) and SOAK_GROWTH_LIMIT_KB (8192) change the defaults.
set -u
check=0
[ "${1:-}" = "--check" ] && { check=1; shift; }
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
span=${2:-120}
out=$(mkdir -p "${3:-$build/soak}" && cd "${3:-$build/soak}" && pwd)
interval=${SOAK_INTERVAL:-5}
pause=${SOAK_PAUSE:-15} # between the user's doings
growth_limit_kb=${SOAK_GROWTH_LIMIT_KB:-8192}
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run it under xvfb-run)"; exit 1; }
for tool in xdotool import gnuplot; do
    command -v $tool >/dev/null || { echo "$tool is missing (tools/debian-packages.txt)"; exit 1; }
done

tmp=$(mktemp -d)
app=
actions=
trap '[ -n "$actions" ] && kill $actions 2>/dev/null; [ -n "$app" ] && kill $app 2>/dev/null; rm -rf "$tmp"' EXIT
export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
sandbox=$XDG_DATA_HOME/ordo-gps/sandbox
counters=$sandbox/counters.txt
mkdir -p "$sandbox" "$XDG_CONFIG_HOME/Fenwold"
# Real pings from the emulated front-end at 8 a second; the emulated
# receiver runs its drive and starts over every ten minutes.
printf '[General]\nsimulator=0\nmax_ping_rate=0\n' > "$XDG_CONFIG_HOME/Fenwold/Ordo_GPS_Auto.conf"

# shellcheck source=tools/screen.sh
source "$here/screen.sh"
keys() { for k in "$@"; do xdotool key "$k"; sleep 0.3; done; }
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.5; }

# A crash leaves its core dump beside the figures.
rm -f "$out"/core*
(cd "$out" && ulimit -c unlimited && exec "$build/ordo-gps" > "$out/application.log" 2>&1) &
app=$!
wait_for 120 agreement_shown || { echo "no agreement screen"; exit 1; }
xset r on
xdotool mousemove 400 240 key F12
sleep 5

# The user's doings, in turn, with a pause between them.
act() {
    # A route named "Q": long F11 opens "Waypoints && Routes", the keys walk
    # to "Start Record", the keypad types Q and goes to OK.
    sleep 10
    hold F11 2
    keys F3 F2 F2 F2 F2 F3 F1 F1 F12
    keys F12 F4 F4 F4 F4 F4 F4 F4 F4 F4 F4 F1 F4 F12
    keys F10 F10
    local turn=0
    while true; do
        case $(( turn++ % 4 )) in
            0) hold Next 1.5; hold Prior 1.5 ;;                      # zoom in and out
            1) hold F4 3; hold F3 3; keys F10 ;;                     # pan, back to the boat
            2) keys F9; sleep 2; keys F4 F4; sleep 1; keys F10 ;;    # the menu
            3) keys F11; sleep 1; keys F2 F2 F2 F2 F12; sleep 3 ;;   # a waypoint at the boat
        esac
        sleep "$pause"
    done
}
act &
actions=$!

ticks=$(getconf CLK_TCK)
start=$(date +%s%N)
echo "seconds,rss_kb,files,threads,cpu_percent,pings,frames,frame_draw_max_ms,frame_gap_max_ms,ping_late_max_ms" > "$out/soak.csv"
kill -USR1 $app; sleep 0.2
cpu0=$(awk '{ print $14 + $15 }' "/proc/$app/stat"); t0=$start
while [ $(( ($(date +%s%N) - start) / 1000000000 )) -lt "$span" ]; do
    sleep "$interval"
    kill -0 $app 2>/dev/null || break
    rm -f "$counters"
    kill -USR1 $app
    wait_for 5 test -s "$counters" || break
    now=$(date +%s%N)
    cpu=$(awk '{ print $14 + $15 }' "/proc/$app/stat")
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$app/status")
    threads=$(awk '/^Threads/ { print $2 }' "/proc/$app/status")
    files=$(ls "/proc/$app/fd" | wc -l)
    awk -v t=$(( (now - start) / 1000000 )) -v rss="$rss" -v f="$files" -v th="$threads" \
        -v c=$((cpu - cpu0)) -v dt=$((now - t0)) -v k="$ticks" '
        { v[$1] = $2 }
        END { printf "%.1f,%d,%d,%d,%.1f,%d,%d,%.1f,%.1f,%.1f\n", t / 1000, rss, f, th,
              100 * c / k / (dt / 1e9), v["pings"], v["frames"], v["frame_draw_max_us"] / 1000,
              v["frame_gap_max_us"] / 1000, v["ping_late_max_us"] / 1000 }' "$counters" >> "$out/soak.csv"
    cpu0=$cpu; t0=$now
done
kill $actions 2>/dev/null; wait $actions 2>/dev/null; actions=
routes=$(ls "$sandbox/route-usr" 2>/dev/null | tr '\n' ' ')
waypoints=$(stat -c %s "$sandbox/waypoint-usr/waypoints.cbw" 2>/dev/null || echo 0)
ended=
if kill -0 $app 2>/dev/null; then
    kill -TERM $app; wait $app
else
    wait $app; ended="the application ended by itself (status $?) after $(( ($(date +%s%N) - start) / 1000000000 )) s"
    # Every thread's stack, for when the core cannot be opened where it was made.
    core=$(ls "$out"/core* 2>/dev/null | head -n 1)
    if [ -n "$core" ] && command -v gdb >/dev/null; then
        gdb -batch -ex "info threads" -ex "thread apply all bt" "$build/ordo-gps" "$core" \
            > "$out/backtrace.txt" 2>&1
    fi
fi
app=

gnuplot <<EOF
set terminal pngcairo size 1000,1200
set output "$out/soak.png"
set datafile separator ","
set key autotitle columnhead
set xlabel "seconds"
set grid
set multiplot layout 5,1
plot "$out/soak.csv" using 1:(\$2/1024) with lines title "resident memory (MB)"
set offsets 0, 0, 2, 2
plot "$out/soak.csv" using 1:3 with lines title "open files", "" using 1:4 with lines title "threads"
set offsets 0, 0, 0, 0
plot "$out/soak.csv" using 1:5 with lines title "CPU (%)"
plot "$out/soak.csv" using 1:8 with lines title "longest draw (ms)", "" using 1:9 with lines title "longest gap between frames (ms)"
plot "$out/soak.csv" using 1:10 with lines title "sonar thread's worst lateness (ms)"
unset multiplot
EOF

# After warm-up: growth from the median of the first three samples to the
# median of the last three; memory also per hour from a straight-line fit.
awk -F, -v span="$span" -v limit="$growth_limit_kb" -v routes="$routes" -v wp="$waypoints" -v ended="$ended" '
    NR == 1 { next }
    { n++; t[n] = $1; rss[n] = $2; fd[n] = $3; th[n] = $4; cpu[n] = $5; pings = $6; frames = $7
      if ($8 > draw) draw = $8; if ($9 > gap) gap = $9; if ($10 > late) late = $10 }
    function med3(a, i,   x, y, z) { x = a[i]; y = a[i + 1]; z = a[i + 2]
        return (x > y) ? ((y > z) ? y : ((x > z) ? z : x)) : ((x > z) ? x : ((y > z) ? z : y)) }
    END {
        w = 1; while (w < n && t[w] < ((span / 3 > 40) ? span / 3 : 40)) w++
        if (n - w < 5) {
            print "too few samples after warm-up"
            if (ended != "") printf "FAIL: %s\n", ended
            exit 2
        }
        for (i = w; i <= n; i++) { sx += t[i]; sy += rss[i]; sxx += t[i] * t[i]; sxy += t[i] * rss[i]; m++ }
        slope = (m * sxy - sx * sy) / (m * sxx - sx * sx)
        for (i = w; i <= n; i++) c += cpu[i]
        dm = med3(rss, n - 2) - med3(rss, w); df = med3(fd, n - 2) - med3(fd, w); dt = med3(th, n - 2) - med3(th, w)
        printf "samples %d over %.0f s, warm-up %.0f s\n", n, t[n], t[w]
        printf "resident memory: %.1f MB at the start, %.1f MB after warm-up, %.1f MB at the end\n", rss[1] / 1024, med3(rss, w) / 1024, med3(rss, n - 2) / 1024
        printf "growth after warm-up: %+.0f kB; fit %+.1f MB per hour\n", dm, slope * 3600 / 1024
        printf "open files: %d at the start, %d after warm-up, %d at the end\n", fd[1], med3(fd, w), med3(fd, n - 2)
        printf "threads: %d at the start, %d after warm-up, %d at the end\n", th[1], med3(th, w), med3(th, n - 2)
        printf "CPU after warm-up: %.1f %% on average\n", c / m
        printf "pings %d, frames %d\n", pings, frames
        printf "longest draw %.1f ms, longest gap between frames %.1f ms, sonar thread worst lateness %.1f ms\n", draw, gap, late
        printf "user routes: %s; waypoint file %d bytes\n", (routes == "") ? "none" : routes, wp
        bad = 0
        if (ended != "") { printf "FAIL: %s\n", ended; bad = 1 }
        if (dm > limit) { printf "FAIL: memory grew by %d kB after warm-up (limit %d)\n", dm, limit; bad = 1 }
        if (df > 2) { printf "FAIL: %d more open files after warm-up\n", df; bad = 1 }
        if (dt > 2) { printf "FAIL: %d more threads after warm-up\n", dt; bad = 1 }
        exit bad
    }' "$out/soak.csv" | tee "$out/summary.txt"
status=${PIPESTATUS[0]}
echo "figures in $out (soak.csv, soak.png, summary.txt)"
[ $check -eq 1 ] && exit $status
exit 0
