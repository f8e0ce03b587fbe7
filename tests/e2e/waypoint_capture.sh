#!/usr/bin/env bash
# Accepts the agreement, captures a waypoint with the waypoint key, names it
# on the keypad with the keys alone and saves it; it appears on the chart at
# the boat. Then finds it on the "Waypoints && Routes" page and
# exports to a card inserted in the sandbox, where the GPX file appears.
source "$(dirname "$0")/common.sh"

sandbox=$XDG_DATA_HOME/ordo-gps/sandbox
# The boat at anchor (a GPS recording in the sandbox): the drive would carry
# it, and the chart with it, away from the waypoint.
mkdir -p "$sandbox"
cp "$(dirname "$0")/mille_lacs_anchored.nmea" "$sandbox/gps-replay.nmea"
LABEL="31,47,64"
keys() { for k in "$@"; do xdotool key "$k"; sleep 0.15; done; }
# The waypoint at the boat, in a box around the chart's centre where the
# followed boat is: the boat's arrow covers its icon, so its name's label
# below it is what shows.
label_at_boat() {
    import -window root png:- 2>/dev/null \
        | convert - -crop 90x90+615+195 +repage -depth 8 txt:- 2>/dev/null \
        | grep -c "($LABEL)" | awk '{ exit !($1 >= 20) }'
}
dialog_shown() { [ "$(pixel 195 300)" = "32,40,48" ]; }
saved_box() { [ "$(pixel 310 110)" = "32,40,48" ]; }
file_has() { grep -q "$2" "$1" 2>/dev/null; }

start_app
accept_agreement
sleep 3
label_at_boat && fail "a label at the boat before any waypoint"

xdotool key F11
wait_for 10 dialog_shown || fail "the waypoint key did not open \"Edit Waypoint\""
echo "waypoint key opened the edit dialog"
# Name: the keypad opens on "Q"; F5 erases the proposed name.
keys F12
for _ in $(seq 30); do xdotool key F5; done
keys F4 F4 F4 F4 F4 F4 F4 F4 F4 F12     # P
keys F3 F3 F12                          # I
keys F2 F12                             # K
keys F1 F3 F3 F3 F3 F3 F12              # E
keys F4 F4 F1 F4 F4 F4 F4 F4 F4 F12     # up to the modes, right to OK
# Back in the edit dialog on "Name": down to its OK.
keys F2 F2 F2 F2 F12
wait_for 5 saved_box || fail "\"Waypoint saved\" was not shown"
wait_for 10 file_has "$sandbox/waypoint-usr/waypoints.cbw" PIKE \
    || fail "the waypoint was not stored under its typed name"
echo "waypoint PIKE stored"
wait_for 10 label_at_boat || fail "the waypoint did not appear at the boat"
echo "waypoint drawn at the boat"

# The page: F9 opens the menu on "Sonar", F4 goes to "GPS Map", F2 into
# its tabs ("Settings"), F4 F4 past "Advanced" and F2 into the page, on the
# saved-route list.
sleep 2.5   # the information box closes
keys F9
sleep 1
keys F4 F2 F4 F4 F2
sleep 0.5
# The waypoint list shows a name: light text in its field.
named=$(import -window root -crop 250x18+452+250 png:- 2>/dev/null \
    | convert - -depth 8 txt:- | grep -c "(2[0-9][0-9],2[0-9][0-9],2[0-9][0-9])")
[ "$named" -ge 20 ] || fail "the waypoint list on \"Waypoints && Routes\" is empty"
echo "the page lists the waypoint"

# A card in the slot; "Export to card" is four rows down.
mkdir -p "$sandbox/dev" "$sandbox/run/media/mmcblk0p1"
insert_card
wait_for 10 card_mounted || fail "the inserted card was not mounted"
keys F2 F2 F2 F2 F12
wait_for 10 file_has "$sandbox/run/media/mmcblk0p1/GPX/waypoints.gpx" "<name>PIKE</name>" \
    || fail "no GPX file with the waypoint on the card"
echo "waypoints exported to the card"
kill -TERM $app
wait_for_exit 10
echo "1 passed, 0 failed"
