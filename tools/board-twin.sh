#!/usr/bin/env bash
# The board twin: the unit's own armhf package installed into a Debian 12
# armhf system and booted in an emulated ARM board, its devices fed from here.
#   tools/board-twin.sh            short mode: boot, the first screen, power off
#   tools/board-twin.sh --full     the scripted first boot (see README, board)
#   tools/board-twin.sh --shell    boot and keep running; prints how to reach it
#   tools/board-twin.sh --power-cuts N   N real power cuts while the unit runs
# What is slow to make is cached under ${XDG_CACHE_HOME:-~/.cache}/ordo-gps/
# board-twin, keyed by what it was made from: the base system (about 20 min,
# tools/twin/make-image.sh and its package list) and the system with the
# package installed (a minute or two, keyed by the package and tools/twin/).
# A missing or partial cache entry is made again.
# ORDO_TWIN_PACKAGE=path/to/ordo-gps_..._armhf.deb boots that package instead
# of building it with tools/armhf.sh --package.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/tools/screen.sh"
TWIN=$ROOT/tools/twin
mode=short
case "${1:-}" in
    --full) mode=full ;;
    --shell) mode=shell ;;
    --power-cuts) mode=cuts; cuts_wanted=${2:-5} ;;
    "") ;;
    *) sed -n '2,15p' "$0"; exit 2 ;;
esac
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/ordo-gps/board-twin
NICE=(nice -n 10)
t0=$(date +%s)
since() { echo $(( $(date +%s) - $1 )); }

bash "$ROOT/tools/armhf.sh" --setup
install_packages "$ROOT/tools/debian-packages-twin.txt"

# The unit's package, as the board gets it.
package=${ORDO_TWIN_PACKAGE:-}
[ -n "$package" ] || package=$(bash "$ROOT/tools/armhf.sh" --package | tail -1)
[ -f "$package" ] || { echo "No package: $package"; exit 1; }
t_package=$(since "$t0")

key() { cat "$@" | sha256sum | cut -c1-16; }

# The base system: Debian and the board's libraries, no unit.
base=$CACHE/base-$(key "$TWIN/make-image.sh" "$TWIN/image-packages.txt")
if [ ! -f "$base/done" ]; then
    echo "Making the base system in $base (about 20 min)"
    rm -rf "$base.part"
    "${NICE[@]}" bash "$TWIN/make-image.sh" "$base.part"
    touch "$base.part/done"
    rm -rf "$base"; mv "$base.part" "$base"
fi
t_base=$(since "$t0")

# The system with the package installed as a user would, and the twin's own
# stand-ins for what the emulated machine lacks.
twin_files=$(cd "$TWIN" && find provision.sh spidev-cuse.cpp guest -type f | sort)
frontend=("$ROOT/src/sonar/emulatedfrontend.cpp" "$ROOT/src/sonar/emulatedfrontend.h" "$ROOT/src/sonar/spitransport.h"
          "$ROOT/src/sonar/lakemodel.cpp" "$ROOT/src/sonar/lakemodel.h")
system=$CACHE/system-$(cd "$TWIN" && key "$base/done" "$package" "${frontend[@]}" $twin_files <(echo "$twin_files"))
if [ ! -f "$system/done" ]; then
    echo "Installing $(basename "$package") into the system in $system"
    rm -rf "$system.part"; mkdir -p "$system.part"
    tree=$system.part/tree
    mkdir "$tree"
    tar -C "$tree" --numeric-owner --xattrs --xattrs-include='*' -xpf "$base/rootfs.tar"
    mkdir -p "$tree/tmp/twin/i2c-stub"
    cp "$package" "$tree/tmp/twin/ordo-gps.deb"
    cp -r "$TWIN/guest/." "$tree/"
    # The I2C stub is not built in Debian's kernel: its source, from
    # Debian's kernel source package, is built in the image.
    tar -xOf /usr/src/linux-source-6.1.tar.xz --wildcards '*/drivers/i2c/i2c-stub.c' \
        > "$tree/tmp/twin/i2c-stub/i2c-stub.c"
    echo 'obj-m := i2c-stub.o' > "$tree/tmp/twin/i2c-stub/Makefile"
    cp "$TWIN/provision.sh" "$tree/tmp/twin/"
    # The sonar front-end's CUSE server, with the application's own emulator
    # and the lake model it sounds (Qt Core: the image has it for the unit).
    # shellcheck disable=SC2046
    "${NICE[@]}" arm-linux-gnueabihf-g++ -O2 -std=c++17 -fPIC -D_FILE_OFFSET_BITS=64 -I "$ROOT/src" \
        "$TWIN/spidev-cuse.cpp" "$ROOT/src/sonar/emulatedfrontend.cpp" "$ROOT/src/sonar/lakemodel.cpp" \
        $(arm-linux-gnueabihf-pkg-config --cflags --libs Qt5Core) -lfuse3 -lpthread \
        -o "$tree/usr/local/sbin/twin-spidev"
    # Maintainer scripts need /proc, /sys and /dev: mounted in a private
    # mount namespace, never on this machine.
    "${NICE[@]}" unshare --mount --propagation private bash -c '
        set -euo pipefail
        for fs in proc sys dev; do mount --rbind /$fs "$1/$fs"; done
        chroot "$1" /bin/bash /tmp/twin/provision.sh' _ "$tree"
    rm -rf "$tree/tmp/twin"
    cp "$base/vmlinuz" "$base/initrd.img" "$system.part/"
    mke2fs -q -t ext4 -L root -d "$tree" "$system.part/disk.img" 3G
    rm -rf "$tree"
    touch "$system.part/done"
    rm -rf "$system"; mv "$system.part" "$system"
fi
t_system=$(since "$t0")

# One run: its own copy of the disk, sockets and screenshots.
run=$(mktemp -d "${TMPDIR:-/tmp}/board-twin.XXXXXX")
qemu_pid=
gps_pid=
stop_all() {
    [ -z "$gps_pid" ] || kill "$gps_pid" 2>/dev/null || true
    [ -z "$qemu_pid" ] || kill "$qemu_pid" 2>/dev/null || true
}
trap stop_all EXIT
cp --sparse=always "$system/disk.img" "$run/disk.img"

qmp() { python3 "$TWIN/twin.py" qmp "$run/qmp.sock" "$1"; }
agent() { python3 "$TWIN/twin.py" agent "$run/agent.sock" "$1"; }
key_press() { python3 "$TWIN/twin.py" key "$run/qmp.sock" "$@"; }
shot=$run/screen.png
screendump() { python3 "$TWIN/twin.py" screendump "$run/qmp.sock" "${1:-$shot}"; }
# screen.sh reads the X screen; here the pixel comes from a fresh screendump.
pixel() {
    screendump >/dev/null 2>&1 || return 0
    convert "$shot" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null \
        | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

boot() {
    # virtio-mmio devices default to legacy mode in QEMU 7.2, which the
    # kernel's GPU driver ignores: no /dev/dri without force-legacy=false.
    # The PCI serial card gives ttyS0 … ttyS3: the GPS on ttyS1 as on the
    # board, a console on ttyS3 as the one the unit stops.
    "${NICE[@]}" qemu-system-arm -M virt -cpu cortex-a15 -smp 2 -m 1024 \
        -accel tcg,thread=multi -nic none -display none \
        -kernel "$system/vmlinuz" -initrd "$system/initrd.img" \
        -append "root=/dev/vda rw console=ttyAMA0 quiet" \
        -global virtio-mmio.force-legacy=false \
        -drive if=none,id=root,file="$run/disk.img",format=raw,cache=none,aio=threads \
        -device virtio-blk-device,drive=root \
        -device virtio-gpu-device,xres=800,yres=480 \
        -device qemu-xhci,id=xhci -device usb-kbd,bus=xhci.0 \
        -chardev null,id=ser0 -chardev socket,id=gps,path="$run/gps.sock",server=on,wait=off \
        -chardev null,id=ser2 -chardev file,id=ser3,path="$run/ttyS3.log" \
        -device pci-serial-4x,chardev1=ser0,chardev2=gps,chardev3=ser2,chardev4=ser3 \
        -device virtio-serial-device \
        -chardev socket,id=agent,path="$run/agent.sock",server=on,wait=off \
        -device virtserialport,chardev=agent,name=twin.agent \
        -qmp unix:"$run/qmp.sock",server=on,wait=off \
        -serial file:"$run/console.log" &
    qemu_pid=$!
    t_power_on=$(date +%s)
}

# The guest's clock when the agreement was seen, the unit's start and the
# guest's boot on it: service start to first screen, and the boot for scale.
guest_figures() {
    local f
    f=$(agent 'cut -d" " -f1 /proc/uptime
        systemctl show -p ExecMainStartTimestampMonotonic --value ordo-gps.service
        systemctl show -p ActiveEnterTimestampMonotonic --value multi-user.target')
    awk 'NR == 1 { up = $1 } NR == 2 { start = $1 / 1e6 } NR == 3 { multi = $1 / 1e6 }
         END { printf "Guest: unit started %.1f s after the kernel, agreement %.1f s after the unit started; multi-user.target at %.1f s\n", start, up - start, multi }' <<<"$f"
}

power_off_and_wait() { # SECONDS
    wait_for "$1" bash -c "! kill -0 $qemu_pid 2>/dev/null" || { echo "The board did not power off"; return 1; }
    qemu_pid=
}

echo "Ready to boot after $t_system s (package at $t_package s, base system at $t_base s)"
boot
# The GPS: the emulated receiver's drive on the serial port, a second a
# second, from power-on (the feed reconnects when the machine boots again).
python3 "$TWIN/twin.py" gps "$run/gps.sock" "$ROOT/resources/gps/drive.nmea" &
gps_pid=$!
poll=1
if ! wait_for 600 agent true >/dev/null 2>&1; then
    echo "The guest's shell never answered; console: $run/console.log"; exit 1
fi
echo "Guest up after $(since "$t_power_on") s"
# The first screen, or the unit failing over and over (systemd restarts it).
restarts() { agent 'systemctl show -p NRestarts --value ordo-gps.service' 2>/dev/null || echo 0; }
shown_or_failing() { agreement_shown || [ "$(restarts)" -ge 3 ]; }
unit_up=1
if ! wait_for 600 shown_or_failing || ! agreement_shown; then
    echo "FAIL: the agreement never showed (the unit restarted $(restarts) times); last screen: $shot"
    agent 'journalctl -b -u ordo-gps --no-pager | grep -v Fontconfig | tail -12' || true
    unit_up=0
    # The full mode still checks the board's devices through the guest.
    [ "$mode" = full ] || { agent 'systemctl poweroff' >/dev/null 2>&1 || true; power_off_and_wait 180 || true; exit 1; }
else
    t_agreement=$(since "$t_power_on")
    cp "$shot" "$run/agreement.png"
    echo "Agreement on screen $t_agreement s after power-on (screenshot: $run/agreement.png)"
    guest_figures || true
    agent 'ps -o user=,comm= -C ordo-gps' || true
fi
agent 'systemd-analyze | head -1' || true

case $mode in
    short)
        agent 'systemctl poweroff' >/dev/null 2>&1 || true
        power_off_and_wait 180
        ;;
    shell)
        echo "Running. QMP: $run/qmp.sock  shell: python3 $TWIN/twin.py agent $run/agent.sock CMD"
        trap - EXIT
        echo "QEMU pid $qemu_pid, GPS feed pid $gps_pid"
        exit 0
        ;;
    full)
        source "$TWIN/full.sh"
        ;;
    cuts)
        source "$TWIN/powercuts.sh"
        ;;
esac
echo "Twin run ($mode): $(since "$t0") s in all"
