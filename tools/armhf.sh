#!/usr/bin/env bash
# The board in one command: installs the armhf cross packages, builds the
# device application and its Debian package (build-armhf-device/), builds the
# test suite for armhf (build-armhf/) and runs it under qemu-arm and Xvfb.
#   tools/armhf.sh          the whole suite under emulation
#   tools/armhf.sh --quick  the programs without GL (the pinned simulator and
#                           detection digests among them) and the translation
#                           check: what CI runs
#   tools/armhf.sh --package  the device package alone; its path is the last
#                           line printed (tools/board-twin.sh installs it)
#   tools/armhf.sh --setup  the armhf architecture and cross packages alone
# Builds and emulated runs are niced: they take the machine's cores for long.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
quick=0 package_only=0
[ "${1:-}" = --quick ] && quick=1
[ "${1:-}" = --package ] && package_only=1

install_packages
if ! dpkg --print-foreign-architectures | grep -qx armhf; then
    as_root dpkg --add-architecture armhf
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
fi
install_packages "$ROOT/tools/debian-packages-armhf.txt"
[ "${1:-}" = --setup ] && exit 0
unset QT_QPA_PLATFORM

NICE=(nice -n 15)
# The tide station converter's library is not multi-arch: the cross builds
# take the station file from the host build's converter.
configure "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
"${NICE[@]}" cmake --build "$ROOT/build" --target tcdconvert
CROSS=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-armhf.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo
       -DORDO_BUILD_BENCH=OFF -DNAVSDK_TCDCONVERT="$ROOT/build/navsdk/tides/tcdconvert")
seconds() { date +%s; }

start=$(seconds)
configure "$ROOT/build-armhf-device" "${CROSS[@]}" -DORDO_DEVICE_BUILD=ON -DORDO_BUILD_TESTS=OFF
"${NICE[@]}" cmake --build "$ROOT/build-armhf-device"
(cd "$ROOT/build-armhf-device" && "${NICE[@]}" cpack -G DEB >/dev/null)
package=$(ls -t "$ROOT"/build-armhf-device/ordo-gps_*_armhf.deb | head -1)
echo "Package: $package ($(du -k "$package" | cut -f1) KiB)"
# What the board opens, at the paths it opens it.
contents=$(dpkg-deb -c "$package")
for path in opt/ordo-gps/ordo-gps opt/ordo-gps/languages/ordo-gps_fr.qm \
            lib/systemd/system/ordo-gps.service home/root/NavResources/WorldMap/manifest \
            home/root/NavResources/Chartlets/MilleLacs/manifest; do
    grep -q " \./$path\$" <<<"$contents" || { echo "The package lacks /$path"; exit 1; }
done
if [ $package_only -eq 1 ]; then echo "$package"; exit 0; fi

configure "$ROOT/build-armhf" "${CROSS[@]}"
if [ $quick -eq 1 ]; then
    programs=(test_sonar test_settings test_platform)
    "${NICE[@]}" cmake --build "$ROOT/build-armhf" --target "${programs[@]}" translations
else
    "${NICE[@]}" cmake --build "$ROOT/build-armhf"
fi
echo "armhf builds: $(( $(seconds) - start )) s"

# Under emulation Mesa's llvmpipe draws textured quads black; the softpipe
# rasteriser draws them correctly (and no test measures speed).
export GALLIUM_DRIVER=softpipe
run() { virtual_display "${NICE[@]}" "$@"; }
start=$(seconds)
if [ $quick -eq 1 ]; then
    for program in "${programs[@]}"; do
        echo "armhf: $program"
        run qemu-arm "$ROOT/build-armhf/$program" --gtest_brief=1
    done
    ctest --test-dir "$ROOT/build-armhf" --output-on-failure -R '^translations\.'
else
    # Two programs at a time, but the end-to-end tests alone: they read the
    # screen's pixels and send keys, which another test's window would take.
    # Both parts run, so that one run reports every failure.
    run bash -c "ctest --test-dir '$ROOT/build-armhf' --output-on-failure -j2 -E '^e2e\\.'; rest=\$?
        ctest --test-dir '$ROOT/build-armhf' --output-on-failure -R '^e2e\\.' && exit \$rest"
fi
echo "armhf suite under qemu-arm: $(( $(seconds) - start )) s"
