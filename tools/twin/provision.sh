#!/bin/bash
# Run inside the twin's system tree (chroot, foreign binaries through
# qemu-user) by tools/board-twin.sh: installs the unit's package as a user
# would, then the twin's own stand-ins, which are never the package's.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
cd /tmp/twin
apt-get install -y --no-install-recommends ./ordo-gps.deb

# The I2C stub for the compass, built against the image's own kernel.
kernel=$(ls /lib/modules | head -1)
make -s -C "/usr/src/linux-headers-$kernel" M=/tmp/twin/i2c-stub modules
install -D -m 0644 i2c-stub/i2c-stub.ko "/lib/modules/$kernel/extra/i2c-stub.ko"
depmod -a "$kernel"

systemctl enable twin-agent.service twin-devices.service twin-spidev.service
# The serial console the unit stops when it runs, as on the board.
systemctl enable serial-getty@ttyS3.service
apt-get clean
