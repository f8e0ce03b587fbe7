#!/usr/bin/env bash
# Power cuts. Runs the real application through a scripted run (the emulated
# drive, waypoints captured with the waypoint key and deleted on the
# "Waypoints && Routes" page, a user route recorded, a card with the sonar
# log on), kills it with SIGKILL at a random moment and starts it again,
# POWER_CUTS times (default 100). After each cut every store must load with
# the application's own loaders (ordo-storecheck), no waypoint confirmed on
# screen may be lost and no deletion confirmed may come back, no more than
# 10 s of track may be lost (against the newest GPS second the stores show),
# and at the end no file outside the sandbox may have changed. Prints the
# figures; soundings lost are measured, not bound.
#
#   POWER_CUTS=100 POWER_CUT_SEED=1 xvfb-run -a -s "-screen 0 800x480x24 -noreset" \
#       tests/e2e/power_cut.sh build/ordo-gps
#
# STORECHECK names the checker (default: beside the application, in
# tests/e2e/). SIGKILL ends the process, not the machine: what the kernel
# already holds survives, so the figures measure what the application kept
# in its own memory; the syncs that bound a real cut are checked by the unit
# tests.
source "$(dirname "$0")/common.sh"
runs=${POWER_CUTS:-100}
RANDOM=${POWER_CUT_SEED:-$$}
storecheck=${STORECHECK:-$(dirname "${APP[-1]}")/tests/e2e/ordo-storecheck}
[ -x "$storecheck" ] || fail "no store checker at $storecheck (build ordo-storecheck)"
src=$(cd "$(dirname "$0")/../.." && pwd)
sandbox=$XDG_DATA_HOME/ordo-gps/sandbox
card=$sandbox/run/media/mmcblk0p1
bound=10

# What the application would touch if it left its sandbox.
outside() {
    for p in /waypoint-usr /route-sys /route-usr /run/media/mmcblk0p1 /home/root /dev/ttyS1 \
        /etc/passwd; do
        [ -e "$p" ] && find "$p" -maxdepth 3 -printf '%p %s %T@\n' 2>/dev/null
    done | sort | md5sum
}
before_outside=$(outside)

# The drive without its standing start (the soundings are logged under way),
# and a card with a chart cartridge in the reader: the sonar log goes onto it.
mkdir -p "$sandbox/dev" "$card"
awk '/^\$GPRMC/ { n++ } n > 30' "$src/resources/gps/drive.nmea" > "$sandbox/gps-replay.nmea"
insert_card
cp -r "$src/resources/NavResources/Chartlets/MilleLacs" "$card/"

keys() { for k in "$@"; do xdotool key "$k" 2>/dev/null; sleep 0.15; done; }
dialog_shown() { [ "$(pixel 195 300)" = "32,40,48" ]; }
saved_box() { [ "$(pixel 310 110)" = "32,40,48" ]; }
clock_lines() { grep -c '^timedatectl set-time' "$log" 2>/dev/null; }
now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.1f\", $* }"; }
above() { awk "BEGIN { exit !($1 > $2) }"; }
alive() { kill -0 "$app" 2>/dev/null; }

# The waypoint key, then OK in "Edit Waypoint" with the name proposed.
capture_waypoint() {
    xdotool key F11 2>/dev/null
    wait_for 5 dialog_shown || return 1
    keys F2 F2 F2 F2 F12
    wait_for 5 saved_box || return 1
    sleep 2 # the box closes
}
# The menu's "Waypoints && Routes" page, on its saved-route list. The menu
# opens where it was left, so a run visits the page once, from the start.
open_page() {
    keys F9; sleep 0.5
    keys F4 F2 F4 F4 F2
    sleep 0.3
}
close_menu() { keys F10; sleep 0.3; }
confirmation() { [ "$(pixel 540 240)" = "32,40,48" ]; }
# The first waypoint of the list: "Delete", then OK in the confirmation.
delete_waypoint() {
    open_page
    keys F4 F2 F4 F12
    wait_for 2 confirmation || { close_menu; return 1; }
    keys F3 F12
    sleep 0.3
    confirmation && return 1
    close_menu
}
# "Start Record", the name "Q" typed on the keypad, then its OK.
record_route() {
    open_page
    keys F2 F2 F12
    sleep 0.5
    keys F12 F4 F4 F4 F4 F1 F4 F4 F4 F4 F4 F4 F12
    sleep 0.5
    close_menu
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR ? v[int((NR + 1) / 2)] : "-") }'; }
worst() { sort -n | tail -n1; }

loaded=0 added=0 deleted=0 bad=0
track_losses=() track_lowers=() sounding_losses=()
expected_min=0 expected_max=0
segments_before=0
for run in $(seq "$runs"); do
    lines=$(clock_lines); lines=${lines:-0}
    start_app
    clock_set() { [ "$(clock_lines)" -gt "$lines" ]; }
    wait_for 30 clock_set || fail "run $run: the clock was never set from the GPS"
    anchor_wall=$(now)
    anchor_gps=$(date -u -d "$(grep '^timedatectl set-time' "$log" | tail -n1 | sed 's/^timedatectl set-time "\(.*\)"$/\1/')" +%s)
    accept_agreement >/dev/null
    cut=$(( 3 + RANDOM % 33 ))
    ( sleep "$cut"; kill -KILL "$app" 2>/dev/null; now > "$tmp/killed" ) &
    killer=$!
    visited=
    [ "$run" = 1 ] && { record_route; visited=1; }
    while alive; do
        if [ -z "$visited" ] && [ "$expected_min" -gt 0 ] && [ $(( RANDOM % 3 )) = 0 ]; then
            visited=1
            expected_min=$(( expected_min - 1 ))
            if delete_waypoint && alive; then
                expected_max=$(( expected_max - 1 )); deleted=$(( deleted + 1 ))
            fi
        else
            expected_max=$(( expected_max + 1 ))
            if capture_waypoint && alive; then
                expected_min=$(( expected_min + 1 )); added=$(( added + 1 ))
            fi
        fi
        sleep 0.5
    done
    { wait "$killer"; wait "$app"; } 2>/dev/null; app=
    killed=$(cat "$tmp/killed")
    gps_at_kill=$(calc "$anchor_gps + $killed - $anchor_wall")

    if report=$("$storecheck"); then loaded=$(( loaded + 1 )); else bad=$(( bad + 1 )); fi
    count=$(awk '$1 == "waypoints" { print $2 }' <<< "$report")
    if [ "$count" -lt "$expected_min" ] || [ "$count" -gt "$expected_max" ]; then
        echo "run $run: $count waypoints, expected $expected_min to $expected_max"
        bad=$(( bad + 1 ))
    fi
    expected_min=$count expected_max=$count
    read -r segments last < <(awk '$1 == "route" && $2 == "live" { print $3, $5 }' <<< "$report")
    # Nothing stored this run: all it logged (from its first fixed second) is lost.
    [ "${segments:-0}" -gt "$segments_before" ] || last=$(( anchor_gps - 1 ))
    segments_before=${segments:-0}
    rows_ms=$(awk '$1 == "soundings" { print $4 }' <<< "$report")
    # Losses are measured twice. Against the wall clock from the first GPS
    # second: an upper bound, as a loaded machine lets the emulated receiver
    # fall behind the clock. Against the newest GPS second the stores show
    # the application had (sounding rows are written as they come): a lower
    # bound. A run cut before the card's log began stored no soundings.
    newest=$last sounding_loss=-
    if above "${rows_ms:-0} / 1000" "$anchor_gps"; then
        sounding_loss=$(calc "$gps_at_kill - $rows_ms / 1000")
        sounding_losses+=("$sounding_loss")
        above "$rows_ms / 1000" "$last" && newest=$(calc "$rows_ms / 1000")
    fi
    track_loss=$(calc "$gps_at_kill - $last")
    track_losses+=("$track_loss")
    track_lower=$(calc "$newest - $last")
    track_lowers+=("$track_lower")
    echo "run $run: cut after $cut s; track lost $track_lower to $track_loss s," \
         "soundings lost up to $sounding_loss s; $count waypoints"
    above "$track_lower" "$bound" && { echo "run $run: more than $bound s of track lost"; bad=$(( bad + 1 )); }
done

[ "$(outside)" = "$before_outside" ] || { echo "a file outside the sandbox changed"; bad=$(( bad + 1 )); }
echo "runs $runs, stores loaded after $loaded, waypoints confirmed $added, deletions confirmed $deleted"
echo "track lost (s), against the stores' newest GPS second: worst" \
     "$(printf '%s\n' "${track_lowers[@]}" | worst), median $(printf '%s\n' "${track_lowers[@]}" | median)"
echo "track lost (s), against the wall clock: worst $(printf '%s\n' "${track_losses[@]}" | worst)," \
     "median $(printf '%s\n' "${track_losses[@]}" | median)"
echo "soundings lost (s), against the wall clock, in ${#sounding_losses[@]} runs with a log: worst" \
     "$(printf '%s\n' "${sounding_losses[@]}" | worst), median $(printf '%s\n' "${sounding_losses[@]}" | median)"
[ "$bad" -eq 0 ] || fail "$bad faults"
echo "1 passed, 0 failed"
