#!/usr/bin/env bash
# The package's systemd units as systemd reads them, in a root made of this
# machine's units and the package's own: every unit loads without a word of
# complaint, and the application's service keeps its exposure at 1.0 or
# lower (no capability, the sandbox whole).
# Usage: units_test.sh PACKAGING_DIR; skipped (77) without systemd-analyze.
set -u
packaging=$1
command -v systemd-analyze >/dev/null || { echo "NOT RUN: no systemd-analyze"; exit 77; }
[ -d /lib/systemd/system ] || { echo "NOT RUN: no /lib/systemd/system to verify against"; exit 77; }
root=$(mktemp -d); trap 'rm -rf "$root"' EXIT
mkdir -p "$root/lib/systemd/system" "$root/opt/ordo-gps"
cp -a /lib/systemd/system/. "$root/lib/systemd/system/"
cp "$packaging"/*.service "$packaging"/*.timer "$root/lib/systemd/system/"
install -m 0755 "$packaging/ordo-gps-card" "$root/opt/ordo-gps/ordo-gps-card"
# The other programs the units start, as stand-ins.
for program in /opt/ordo-gps/ordo-gps /bin/sh; do
    mkdir -p "$root${program%/*}"
    printf '#!/bin/sh\n' > "$root$program"
    chmod 0755 "$root$program"
done

passed=0 failed=0
result() { # NAME OK DETAILS
    if [ "$2" = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL $1: $3"; fi
}
for unit in ordo-gps.service ordo-gps-card@mmcblk0p1.service ordo-gps-maintenance.service \
    ordo-gps-maintenance.timer; do
    said=$(systemd-analyze verify --root="$root" "$unit" 2>&1)
    status=$?
    [ "$status" = 0 ] && [ -z "$said" ]
    result "Verify $unit" $? "exit $status: $said"
done
said=$(systemd-analyze security --offline=true --root="$root" --threshold=10 ordo-gps.service 2>&1)
result "ServiceExposure" $? "$(tail -n 1 <<<"$said")"
if command -v shellcheck >/dev/null; then
    said=$(shellcheck "$packaging/ordo-gps-card" 2>&1)
    result "CardHelperShellcheck" $? "$said"
fi
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
