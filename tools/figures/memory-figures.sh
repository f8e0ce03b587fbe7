#!/usr/bin/env bash
# Resident memory of the application against its floor, a bare OpenGL ES
# window of the same toolkit under the same driver (barewindow.cpp, built
# here), once only clearing ("floor") and once also drawing a texture through
# a shader of its own ("shader floor": what the driver keeps for any program
# with a shader): each started in a fresh sandbox, the application with the
# chart beside the sonar and with the sonar alone, the boat still, sampled
# after it settled. Prints VmRSS and, per kind of mapping (the GL driver's
# code, the toolkit's, other libraries, the heap, other anonymous memory,
# shared memory), the resident kilobytes of each, and the application's
# excess over both floors. Items by call site: docs/memory.md.
#
#   xvfb-run -a -s "-screen 0 800x480x24 -noreset" tools/figures/memory-figures.sh [build dir] [settle seconds]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
settle=${2:-20}
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run it under xvfb-run)"; exit 1; }
tmp=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill $app 2>/dev/null; rm -rf "$tmp"' EXIT
# shellcheck disable=SC2046
c++ -O2 -fPIC -o "$tmp/barewindow" "$here/barewindow.cpp" $(pkg-config --cflags --libs Qt5Widgets) \
    || exit 1

# shellcheck source=tools/screen.sh
source "$here/../screen.sh"

# kinds LABEL: one line of resident kB per kind of mapping of $app.
kinds() {
    awk -v label="$1" '
        /^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? $6 : "[anon]"
            kind = "other libraries"
            if (name ~ /libLLVM|dri\/|libGL|libgallium|libglapi/) kind = "GL driver code"
            else if (name ~ /libQt5/) kind = "Qt libraries"
            else if (name == "[heap]") kind = "heap"
            else if (name == "[anon]" || name ~ /^\[stack/) kind = "anonymous"
            else if (name ~ /SYSV|memfd|\/dev\/shm/) kind = "shared memory"
            else if (name ~ /ordo-gps$|barewindow$/) kind = "the program" }
        /^Rss:/ { rss[kind] += $2; total += $2 }
        END { printf "%s total %d", label, total; for (k in rss) printf "|%s=%d", k, rss[k]; printf "\n" }' \
        "/proc/$app/smaps"
}

for floor in "floor" "shaderfloor --textured"; do
    set -- $floor
    "$tmp/barewindow" ${2:-} 2>/dev/null &
    app=$!
    sleep "$settle"
    kinds "$1" >> "$tmp/figures"
    kill $app; wait $app 2>/dev/null; app=
done

for scene in "chart" "alone gps_map_visible=false"; do
    set -- $scene
    export XDG_DATA_HOME=$tmp/$1/data XDG_CONFIG_HOME=$tmp/$1/config
    mkdir -p "$XDG_DATA_HOME/ordo-gps/sandbox" "$XDG_CONFIG_HOME/Fenwold"
    awk '/^\$GPRMC/ { n++ } n <= 30' "$here/../../resources/gps/drive.nmea" \
        > "$XDG_DATA_HOME/ordo-gps/sandbox/gps-replay.nmea"
    printf '[General]\nsimulator=1\nmax_ping_rate=0\n%s\n' "${2:-}" \
        > "$XDG_CONFIG_HOME/Fenwold/Ordo_GPS_Auto.conf"
    "$build/ordo-gps" 2>/dev/null &
    app=$!
    wait_for 120 agreement_shown || { echo "no agreement screen"; exit 1; }
    xdotool mousemove 400 240 key F12
    sleep "$settle"
    kinds "$1" >> "$tmp/figures"
    kill -TERM $app; wait $app; app=
done

awk -F'|' '
    { split($1, head, " "); label = head[1]; total[label] = head[3]
      for (i = 2; i <= NF; i++) { split($i, kv, "="); v[label, kv[1]] = kv[2]; kinds[kv[1]] = 1 } }
    END {
        printf "%-16s %7s %7s %7s %7s %11s %11s %11s\n", "resident kB", "floor", "shader", "chart", "alone",
            "chart-floor", "chart-shader", "alone-floor"
        for (k in kinds)
            printf "%-16s %7d %7d %7d %7d %+11d %+11d %+11d\n", k, v["floor", k], v["shaderfloor", k],
                v["chart", k], v["alone", k], v["chart", k] - v["floor", k],
                v["chart", k] - v["shaderfloor", k], v["alone", k] - v["floor", k]
        printf "%-16s %7d %7d %7d %7d %+11d %+11d %+11d\n", "total", total["floor"], total["shaderfloor"],
            total["chart"], total["alone"], total["chart"] - total["floor"],
            total["chart"] - total["shaderfloor"], total["alone"] - total["floor"] }' "$tmp/figures"
