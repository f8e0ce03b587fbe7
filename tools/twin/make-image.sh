#!/usr/bin/env bash
# make-image.sh OUT: the twin's base system, made once and cached by
# tools/board-twin.sh: OUT/rootfs.tar (Debian 12 armhf from
# image-packages.txt), OUT/vmlinuz and OUT/initrd.img.
# Runs as root. Foreign maintainer scripts run through qemu-user's binfmt
# handler; mmdebstrap's own mounts stay in a private mount namespace.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$1
mkdir -p "$out"
[ -e /proc/sys/fs/binfmt_misc/register ] \
    || mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
update-binfmts --enable qemu-arm >/dev/null 2>&1 || true

packages=$(grep -v '^#' "$HERE/image-packages.txt" | paste -sd, -)
# initramfs-tools runs under user-mode emulation, slowly: a small list of
# modules (the root disk on virtio-mmio) instead of "most" saves minutes,
# and the kernel's hooks make it once, at the end.
setup='mkdir -p "$1/etc/initramfs-tools/conf.d" "$1/usr/share/initramfs-tools/modules.d"
printf "MODULES=list\nCOMPRESS=zstd\n" > "$1/etc/initramfs-tools/conf.d/twin"
printf "virtio_mmio\nvirtio_blk\next4\ncrc32c_generic\n" > "$1/usr/share/initramfs-tools/modules.d/twin"'
customize='echo ordo-board > "$1/etc/hostname"
printf "/dev/vda / ext4 defaults,errors=remount-ro 0 1\n" > "$1/etc/fstab"
mkdir -p "$1/var/log/journal"
cp "$1"/boot/vmlinuz-* "'"$out"'/vmlinuz"; cp "$1"/boot/initrd.img-* "'"$out"'/initrd.img"'
unshare --mount --propagation private \
    mmdebstrap --mode=root --arch=armhf --variant=minbase \
        --include="$packages" \
        --essential-hook="$setup" --customize-hook="$customize" \
        bookworm "$out/rootfs.tar" \
        "deb http://deb.debian.org/debian bookworm main" \
        "deb http://deb.debian.org/debian bookworm-updates main" \
        "deb http://deb.debian.org/debian-security bookworm-security main"
