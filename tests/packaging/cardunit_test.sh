#!/usr/bin/env bash
# The card unit's helper as root would run it, with blkid, mount, umount,
# mountpoint and id replaced by stand-ins that log what they were asked:
# which names, file systems and states end in a mount, with which options,
# and which are refused before anything is mounted.
# Usage: cardunit_test.sh PACKAGING_DIR
set -u
helper=$1/ordo-gps-card
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
# FSTYPE: what blkid reads (empty: nothing found); MOUNTED: the mount points
# mountpoint(1) says are mounted.
cat > "$tmp/bin/blkid" <<'STUB'
#!/bin/sh
echo "blkid $*" >> "$LOG"
[ -n "$FSTYPE" ] || exit 2
echo "$FSTYPE"
STUB
cat > "$tmp/bin/mountpoint" <<'STUB'
#!/bin/sh
for p in $MOUNTED; do [ "$p" = "$2" ] && exit 0; done
exit 1
STUB
cat > "$tmp/bin/mount" <<'STUB'
#!/bin/sh
echo "mount $*" >> "$LOG"
STUB
cat > "$tmp/bin/umount" <<'STUB'
#!/bin/sh
echo "umount $*" >> "$LOG"
STUB
cat > "$tmp/bin/id" <<'STUB'
#!/bin/sh
case "$1 $2" in "-u ordo-gps") echo 998 ;; "-g ordo-gps") echo 997 ;; *) exit 1 ;; esac
STUB
chmod +x "$tmp/bin/"*

passed=0 failed=0
# name | action | instance | FSTYPE | MOUNTED | exit status | what it ran
cases=(
"FatPartition|mount|mmcblk0p2|vfat||0|blkid -p -s TYPE -o value /dev/mmcblk0p2;mount -t vfat -o nosuid,nodev,noexec,uid=998,gid=997,umask=0077 /dev/mmcblk0p2 /run/media/mmcblk0p2"
"ExFatPartition|mount|mmcblk0p4|exfat||0|blkid -p -s TYPE -o value /dev/mmcblk0p4;mount -t exfat -o nosuid,nodev,noexec,uid=998,gid=997,umask=0077 /dev/mmcblk0p4 /run/media/mmcblk0p4"
"WholeCardWithoutPartitions|mount|mmcblk0p1|vfat||0|blkid -p -s TYPE -o value /dev/mmcblk0;mount -t vfat -o nosuid,nodev,noexec,uid=998,gid=997,umask=0077 /dev/mmcblk0 /run/media/mmcblk0p1"
"Ext4Refused|mount|mmcblk0p2|ext4||3|blkid -p -s TYPE -o value /dev/mmcblk0p2"
"NtfsRefused|mount|mmcblk0p2|ntfs||3|blkid -p -s TYPE -o value /dev/mmcblk0p2"
"NothingFound|mount|mmcblk0p2|||1|blkid -p -s TYPE -o value /dev/mmcblk0p2"
"AlreadyMountedNotStacked|mount|mmcblk0p2|vfat|/run/media/mmcblk0p2|1|"
"OtherDiskRefused|mount|sda1|vfat||2|"
"FifthPartitionRefused|mount|mmcblk0p5|vfat||2|"
"PathInNameRefused|mount|mmcblk0p1/../../../etc|vfat||2|"
"OptionInNameRefused|mount|-oexec|vfat||2|"
"UnknownAction|format|mmcblk0p1|vfat||2|"
"Unmount|unmount|mmcblk0p3||/run/media/mmcblk0p3|0|umount -l /run/media/mmcblk0p3"
"UnmountNothingMounted|unmount|mmcblk0p3|||0|"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name action instance fstype mounted status expected <<<"$row"
    # This one's device follows from the machine's own /dev.
    [ "$name" != WholeCardWithoutPartitions ] || [ ! -e /dev/mmcblk0p1 ] || continue
    log=$tmp/$name.log
    : > "$log"
    LOG=$log FSTYPE=$fstype MOUNTED=$mounted PATH="$tmp/bin:$PATH" \
        sh "$helper" "$action" "$instance" 2> "$tmp/stderr"
    got=$?
    ran=$(paste -sd ';' "$log")
    if [ "$got" = "$status" ] && [ "$ran" = "$expected" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL $name: exit $got (expected $status), ran \"$ran\""
        echo "     expected \"$expected\"; stderr: $(cat "$tmp/stderr")"
    fi
done
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
