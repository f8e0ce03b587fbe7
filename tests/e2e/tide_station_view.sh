#!/usr/bin/env bash
# The boat anchored at the Government Cut tide station of the Miami cartridge
# (a GPS recording in the sandbox): the cursor over the station, F12 lists
# the objects there, F12 opens the station's tide view with its day curve
# (high tide near noon, low near six in the evening, read back from the
# pixels), and F10 twice returns to the chart.
source "$(dirname "$0")/common.sh"

sandbox=$XDG_DATA_HOME/ordo-gps/sandbox
mkdir -p "$sandbox"
cp "$(dirname "$0")/government_cut.nmea" "$sandbox/gps-replay.nmea"
shots=${E2E_SCREENSHOTS:-$tmp}

LAND="247,239,222"
WATER="189,223,247"
LIST="28,28,28"
CURVE="100,190,255"
chart_samples() {
    import -window root png:- 2>/dev/null \
        | convert - -crop 240x440+540+20 +repage -sample 7x12 -depth 8 txt:- 2>/dev/null \
        | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
chart_shown() {
    local s; s=$(chart_samples)
    grep -qx "$LAND" <<<"$s" && grep -qx "$WATER" <<<"$s"
}
# The object list at (200, 10) with the station's four entries: its
# background reaches below the third row.
station_list_shown() { [ "$(pixel 300 80)" = "$LIST" ]; }
list_gone() { ! station_list_shown; }

# The curve's pixels of the tide view's graph as "x y", one a line.
curve_pixels() {
    convert "$1" -crop 680x260+100+170 +repage -depth 8 txt:- 2>/dev/null \
        | sed -n "s/^\([0-9]*\),\([0-9]*\): ($CURVE).*/\1 \2/p"
}
# The hour of the curve's highest (or lowest) point between two hours,
# the curve spanning the graph from 0 to 24 h.
extreme_hour() { # file from to min|max
    curve_pixels "$1" | awk -v from="$2" -v to="$3" -v want="$4" '
        { x[NR] = $1; y[NR] = $2; if (NR == 1 || $1 < lo) lo = $1; if (NR == 1 || $1 > hi) hi = $1 }
        END {
            best = -1
            for (i = 1; i <= NR; i++) {
                h = (x[i] - lo) * 24 / (hi - lo)
                if (h < from || h > to) continue
                if (best < 0 || (want == "min" ? y[i] < by : y[i] > by)) { best = h; by = y[i] }
            }
            printf "%.1f\n", best
        }'
}
tide_view_shown() {
    import -window root "$shots/tide_view.png" 2>/dev/null
    [ "$(curve_pixels "$shots/tide_view.png" | wc -l)" -gt 100 ]
}

start_app
accept_agreement
wait_for 60 chart_shown || fail "the chart did not appear"

# Until the recording's first fix brings the chart to Miami, F12 finds
# nothing under the boat; then the list opens.
found=1
for attempt in $(seq 30); do
    xdotool key F12
    if wait_for 1 station_list_shown; then found=0; break; fi
done
[ $found -eq 0 ] || fail "F12 never listed the objects at the station"
xdotool key F10
wait_for 30 list_gone || fail "F10 did not close the list"
echo "the chart follows the boat to the station"

# The cursor shown over the boat (one step left and back), then F12.
xdotool key F3 F4
sleep 0.5
import -window root "$shots/cursor_at_station.png"
xdotool key F12
wait_for 30 station_list_shown || fail "F12 on the cursor did not list the station"
echo "F12 listed the objects under the cursor"

xdotool key F12
wait_for 60 tide_view_shown || fail "the tide view did not open"
high=$(extreme_hour "$shots/tide_view.png" 6 16 min)
low=$(extreme_hour "$shots/tide_view.png" 14 22 max)
echo "tide view: high water drawn at ${high} h, low water at ${low} h"
awk -v h="$high" 'BEGIN { exit !(h >= 11.4 && h <= 12.5) }' \
    || fail "the curve's high is at ${high} h, not near 11:54"
awk -v h="$low" 'BEGIN { exit !(h >= 17.3 && h <= 18.4) }' \
    || fail "the curve's low is at ${low} h, not near 17:49"

xdotool key F10
wait_for 30 station_list_shown || fail "F10 did not return to the list"
xdotool key F10
wait_for 30 list_gone || fail "F10 did not close the list"
wait_for 60 chart_shown || fail "the chart did not come back"
echo "F10 twice returned to the chart"
kill -TERM $app
wait_for_exit 30
echo "1 passed, 0 failed"
