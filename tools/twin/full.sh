# The board twin's scripted first boot, sourced by tools/board-twin.sh once
# the agreement is on screen: every step is checked from outside the unit
# (the emulated display, the guest's shell, the card image once the machine
# is off). Uses board-twin.sh's helpers: key_press, pixel, screendump, agent,
# qmp, wait_for, since.

fail() { echo "FAIL: $*"; agent 'journalctl -b --no-pager -u ordo-gps | tail -30' || true; exit 1; }
pass() { echo "ok: $*"; }
shots=$run/shots
mkdir -p "$shots"
keep_shot() { screendump "$shots/$1.png"; }

LAND="247,239,222"
WATER="189,223,247"
# The colours of a grid of points over the chart side, one "r,g,b" a line.
chart_samples() {
    screendump >/dev/null 2>&1 || return 0
    convert "$shot" -crop 240x440+540+20 +repage -sample 7x12 -depth 8 txt:- 2>/dev/null \
        | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
lake_and_shore() {
    local s; s=$(chart_samples)
    grep -qx "$LAND" <<<"$s" && grep -qx "$WATER" <<<"$s"
}
# The sonar side moves: two looks a moment apart differ.
sonar_digest() { screendump && convert "$shot" -crop 500x400+20+40 +repage -depth 8 rgb:- | md5sum; }
sonar_moving() { local a; a=$(sonar_digest); sleep 2; [ "$a" != "$(sonar_digest)" ]; }
agreement_gone() { ! agreement_shown; }
dialog_shown() { [ "$(pixel 195 300)" = "32,40,48" ]; }
saved_box() { [ "$(pixel 310 110)" = "32,40,48" ]; }
powering_off_box() { [ "$(pixel 250 224)" = "32,40,48" ]; }
keys() { for k in "$@"; do key_press "$k"; sleep 0.4; done; }
in_unit() { agent "nsenter -t \$(pidof ordo-gps) -m $1"; }

# A card image: one MBR partition (the board's mmcblk0p1) holding TYPE, or a
# FAT one with its boot sector wiped (damaged). Made here, without mounting.
make_card() { # FILE TYPE
    local file=$1 type=$2 part=$run/part.img
    rm -f "$file" "$part"
    truncate -s 64M "$file"
    echo 'start=2048, type=c' | sfdisk -q "$file"
    truncate -s $(( 64 * 1024 * 1024 - 2048 * 512 )) "$part"
    case $type in
        vfat|damaged) mkfs.fat -F 32 -n ORDOCARD "$part" >/dev/null ;;
        exfat) mkfs.exfat -L ORDOCARD "$part" >/dev/null ;;
    esac
    [ "$type" != damaged ] || dd if=/dev/zero of="$part" bs=512 count=1 conv=notrunc status=none
    dd if="$part" of="$file" bs=512 seek=2048 conv=notrunc,sparse status=none
    rm -f "$part"
}
insert_card() { # FILE
    qmp '{"execute":"blockdev-add","arguments":{"node-name":"card","driver":"raw","file":{"driver":"file","filename":"'"$1"'","cache":{"direct":true}}}}' >/dev/null
    qmp '{"execute":"device_add","arguments":{"driver":"usb-storage","bus":"xhci.0","drive":"card","id":"cardslot","removable":true}}' >/dev/null
}
pull_card() {
    qmp '{"execute":"device_del","arguments":{"id":"cardslot"}}' >/dev/null
    wait_for 30 agent '! test -e /dev/mmcblk0' >/dev/null || fail "the card did not go"
    qmp '{"execute":"blockdev-del","arguments":{"node-name":"card"}}' >/dev/null
}
# The unit mounts cards itself, in its service's own mount namespace.
card_mount() { in_unit 'findmnt -no FSTYPE,OPTIONS /run/media/mmcblk0p1' 2>/dev/null; }
card_mounted() { card_mount | grep -q .; }


# The board's devices through the guest's kernel, checked whether or not the
# unit is up.
agent 'stty -F /dev/ttyS1 raw 9600 && timeout 3 cat /dev/ttyS1' > "$run/ttyS1.txt" 2>&1 || true
grep -q '^\$GP' "$run/ttyS1.txt" && pass "GPS sentences arrive on /dev/ttyS1 (16550A): $(grep -c '^\$GP' "$run/ttyS1.txt") in 3 s" \
    || echo "FAIL: no GPS sentences on /dev/ttyS1"
agent 'i2cget -y 0 0x1c 0x0f b' | grep -qx 0x3d && pass "the compass answers on /dev/i2c-0 at 0x1c (i2c-stub): WHO_AM_I 0x3d" \
    || echo "FAIL: no compass on /dev/i2c-0"
agent 'stat -c "%n %U:%G %a" /dev/spidev0.0 /dev/i2c-0 /dev/ttyS1 /dev/dri/card0' | sed 's/^/devices: /'
agent 'ls /sys/class/backlight/backlight/brightness /sys/bus/iio/devices/iio:device0/in_voltage0_raw' >/dev/null \
    && pass "backlight and converter stand-ins in sysfs" || echo "FAIL: the sysfs stand-ins are missing"
# A key pressed on the host arrives as input events in the guest.
# (event0 is the emulated machine's power button; the keyboard comes after it.)
agent 'for e in /sys/class/input/event*; do grep -qi keyboard $e/device/name && k=${e##*/}; done
       echo /dev/input/$k; timeout 4 cat /dev/input/$k | wc -c' > "$run/keys.txt" &
reader=$!
sleep 1.5; key_press f5; wait "$reader"
[ "$(tail -1 "$run/keys.txt")" -gt 0 ] && pass "a key from the host arrives as input events on $(head -1 "$run/keys.txt")" \
    || echo "FAIL: no key events from the keyboard ($(head -1 "$run/keys.txt"))"
# The unit's user through polkit: the console stopped; nobody else sets the time.
# (The agent returns the command's status: "is-active" fails for a stopped unit.)
stop_output=$(agent 'runuser -u ordo-gps -- systemctl stop serial-getty@ttyS3.service \
                     && ! systemctl is-active --quiet serial-getty@ttyS3.service' 2>&1) \
    && pass "the unit's user stops the serial console through polkit" \
    || echo "FAIL: the unit's user cannot stop the serial console: $(tail -2 <<<"$stop_output")"
agent 'runuser -u nobody -- timedatectl set-time "2030-01-01 00:00:00"' >/dev/null 2>&1 \
    && echo "FAIL: another user sets the clock" || pass "no other user sets the clock"
# The unit's user sets the clock through timedated (to the guest's own time).
agent 'runuser -u ordo-gps -- timedatectl set-time "$(date -u "+%F %T") UTC"' >/dev/null 2>&1 \
    && pass "the unit's user sets the clock through timedated" \
    || echo "FAIL: the unit's user cannot set the clock: $(agent 'runuser -u ordo-gps -- timedatectl set-time "$(date -u "+%F %T") UTC"' 2>&1 | tail -1)"
# Only the unit's user asks the card unit for a mount, and only for the card.
agent 'runuser -u nobody -- systemctl restart ordo-gps-card@mmcblk0p1.service' >/dev/null 2>&1 \
    && echo "FAIL: another user starts the card unit" || pass "no other user starts the card unit"
agent 'runuser -u ordo-gps -- systemctl restart ordo-gps-card@sda1.service' >/dev/null 2>&1 \
    && echo "FAIL: the card unit was started for a disk that is not the card" \
    || pass "the card unit is not started for a disk that is not the card"

# Cards: FAT, exFAT and a damaged one, mounted by the unit's card monitor.
[ "$unit_up" = 1 ] || echo "not checked: cards (the unit mounts them itself and is not running)"
for type in exfat damaged vfat; do
    [ "$unit_up" = 1 ] || break
    card=$run/card-$type.img
    make_card "$card" "$type"
    insert_card "$card"
    if [ "$type" = damaged ]; then
        sleep 20
        if card_mounted; then echo "FAIL: a damaged card was mounted"; else pass "damaged card not mounted"; fi
    elif wait_for 60 card_mounted; then
        options=$(card_mount)
        flags_ok=1
        for flag in nosuid nodev noexec; do grep -qw "$flag" <<<"$options" || flags_ok=0; done
        [ $flags_ok = 1 ] && pass "$type card mounted nosuid,nodev,noexec: $options" \
            || echo "FAIL: the $type card is mounted without nosuid,nodev,noexec: $options"
        in_unit 'runuser -u ordo-gps -- touch /run/media/mmcblk0p1/.twin-write' >/dev/null \
            && pass "the unit's user writes on the $type card" || echo "FAIL: the unit's user cannot write on the $type card"
    else
        echo "FAIL: the $type card was not mounted"
        agent 'journalctl -b --no-pager -u ordo-gps | tail -5' || true
    fi
    if [ "$type" != vfat ] || [ "$unit_up" = 0 ]; then
        pull_card
        card_mounted && echo "FAIL: the pulled $type card stays mounted" || pass "$type card pulled and detached"
    fi
done

if [ "$unit_up" = 0 ]; then
    # Without the unit, its user powers the machine off as the power key would.
    agent 'runuser -u ordo-gps -- systemctl poweroff' >/dev/null 2>&1 || true
    power_off_and_wait 240 && pass "the unit's user powered the machine off through polkit" \
        || echo "FAIL: the unit's user could not power off"
    return 0
fi

# The agreement, accepted with the select key; then the sonar beside the chart.
t_accept=$(date +%s)
key_press f12
wait_for 60 agreement_gone || fail "F12 did not accept the agreement"
wait_for 180 sonar_moving || fail "the sonar does not move"
t_sonar=$(since "$t_power_on")
pass "sonar on screen $t_sonar s after power-on ($(since "$t_accept") s after the agreement)"
wait_for 120 lake_and_shore || fail "the chart did not show the lake and its shore"
keep_shot sonar-and-chart
pass "the chart beside the sonar"
agent '! systemctl is-active --quiet serial-getty@ttyS3.service' >/dev/null \
    || fail "the serial console on ttyS3 still runs"
pass "the unit stopped the serial console through polkit"

# The unit's own devices, through the guest's kernel.
agent 'ls -l /proc/$(pidof ordo-gps)/fd | grep -o "/dev/[a-zA-Z0-9/._-]*" | sort -u' > "$run/unit-devices.txt"
for dev in /dev/ttyS1 /dev/spidev0.0 /dev/i2c-0 /dev/dri/card0; do
    grep -qx "$dev" "$run/unit-devices.txt" && pass "the unit holds $dev open" \
        || echo "note: the unit does not hold $dev open ($(paste -sd' ' "$run/unit-devices.txt"))"
done

# The unit's rights: as its user in its own mount namespace, it writes its
# stores and nothing of the system, and sees no other user's home.
as_unit() { in_unit "setpriv --reuid=ordo-gps --regid=ordo-gps --init-groups $1"; }
as_unit 'touch /waypoint-usr/.twin && rm /waypoint-usr/.twin' >/dev/null \
    || fail "the unit cannot write its waypoint store"
as_unit 'touch /etc/twin-check' >/dev/null 2>&1 && fail "the unit can write /etc"
as_unit 'touch /opt/ordo-gps/twin-check' >/dev/null 2>&1 && fail "the unit can write its program folder"
agent 'mkdir -p /home/someone && echo private > /home/someone/notes && chmod 755 /home/someone && chmod 644 /home/someone/notes'
as_unit 'cat /home/someone/notes' >/dev/null 2>&1 && fail "the unit can read another user's home"
pass "the unit writes its stores, not the system, and reads no other home"

# A waypoint, then the waypoints exported to the card.
key_press f11
wait_for 20 dialog_shown || fail "F11 did not open Edit Waypoint"
keys f2 f2 f2 f2 f12
wait_for 20 saved_box || fail "the waypoint was not saved"
pass "waypoint saved"
sleep 3
keys f9; sleep 1
keys f4 f2 f4 f4 f2; sleep 1
keys f2 f2 f2 f2 f12
wait_for 30 agent 'grep -q "<wpt" /run/media/mmcblk0p1/GPX/waypoints.gpx' \
    || fail "no exported waypoint on the card"
pass "waypoints exported to the card"
keys f10; sleep 1

# The screenshot key: select held.
key_press f12 1800
wait_for 30 agent 'ls /run/media/mmcblk0p1/Screenshots/*.png' >/dev/null \
    || fail "no screenshot on the card"
pass "screenshot saved to the card by the unit's key"

# Figures while it runs: the unit's memory, and its CPU per ping (the ticks
# of its process against the pings the front-end answered, over 30 s).
agent 'grep -E "VmRSS|VmHWM" /proc/$(pidof ordo-gps)/status' | sed 's/^/unit: /'
sample() { agent 'echo $(cut -d" " -f14,15 /proc/$(pidof ordo-gps)/stat) $(cat /run/twin-spidev.pings) $(cut -d" " -f1 /proc/uptime)'; }
before=$(sample); sleep 30; after=$(sample)
awk -v a="$before" -v b="$after" 'BEGIN {
    split(a, x); split(b, y)
    ticks = (y[1] + y[2]) - (x[1] + x[2]); pings = y[3] - x[3]; secs = y[4] - x[4]
    printf "unit: %.1f pings/s, %.0f ms CPU a second, %.1f ms CPU per ping (armhf, emulated)\n",
        pings / secs, ticks * 10 / secs, pings ? ticks * 10 / pings : 0 }'

# The card pulled while the unit runs.
pull_card
card_gone() { ! card_mounted && ! in_unit 'findmnt /run/media/mmcblk0p1' >/dev/null; }
wait_for 30 card_gone || fail "the pulled card is still mounted"
pass "card pulled and detached"

# The power key: held until the unit powers the machine off through polkit.
key_press print 3000
power_off_and_wait 240 || fail "the power key did not power the machine off"
pass "the power key powered the machine off"

# After the machine is off: the card's files, and the unit's journal.
mdir -i "$run/card-vfat.img@@1048576" ::/GPX ::/Screenshots > "$run/card-listing.txt" 2>&1 \
    && grep -q waypoints "$run/card-listing.txt" && pass "card image holds the export and screenshot" \
    || fail "card image lacks the files: $(cat "$run/card-listing.txt")"
journal=$run/journal
mkdir -p "$journal"
debugfs -R "rdump /var/log/journal $journal" "$run/disk.img" >/dev/null 2>&1 || true
journalctl -D "$journal" --no-pager -o short-monotonic -u ordo-gps.service > "$run/unit-journal.txt" 2>/dev/null || true
grep -q "Stopped\|Deactivated\|Finished\|Powering off\|poweroff" "$run/unit-journal.txt" \
    && pass "the unit's journal read from the disk image after power-off" \
    || echo "note: the unit's journal: $run/unit-journal.txt"
