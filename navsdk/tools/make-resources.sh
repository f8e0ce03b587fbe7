#!/bin/sh
# Rebuilds the chart resources shipped in resources/NavResources from GSHHG
# 2.3.7 (Debian: gmt-gshhg-low, gmt-gshhg-full). Run through the CMake target
# navsdk-resources, or by hand: make-resources.sh <tool dir> <resources dir>
# With gmt installed, the world maps are checked against `gmt coast -M -W`.
set -e
tools=$1
out=$2
tcdconvert=$3
objects=$4
harmonics=$(ls /usr/share/xtide/harmonics-*.tcd | sort | tail -n 1)
stations=$(mktemp -d)
trap 'rm -rf "$stations"' EXIT
gshhg=/usr/share/gmt-gshhg
mkdir -p "$out/WorldMap" "$out/Chartlets"

for res in c l; do
    dump=""
    if command -v gmt >/dev/null; then
        dump=$(mktemp)
        # In a scratch directory: gmt leaves a history file where it runs.
        (cd "$(dirname "$dump")" && gmt coast -R-180/180/-90/90 -D$res -M -W > "$dump")
    fi
    nice -n 15 "$tools/navsdk-gshhg" "$gshhg/binned_GSHHS_$res.nc" "$out/WorldMap/world_$res.onct" $dump
    [ -n "$dump" ] && rm -f "$dump"
done
cat > "$out/WorldMap/manifest" <<MANIFEST
ordo-chart-cartridge 1
name=World
id=ORDO-WORLD-GSHHG-2.3.7
version=1
bounds=-180,-90,180,90
tile=0 -180,-90,180,90 world_c.onct
tile=1 -180,-90,180,90 world_l.onct
MANIFEST

"$tcdconvert" "$harmonics" "$stations/biscayne.tdb" --box 25.35 -80.45 25.95 -80.05
"$tcdconvert" "$harmonics" "$stations/tampabay.tdb" --box 27.5 -82.85 27.72 -82.55

rm -rf "$out/Chartlets/MilleLacs" "$out/Chartlets/Biscayne" "$out/Chartlets/TampaBay"
nice -n 15 "$tools/navsdk-cartridge" --gshhg "$gshhg/binned_GSHHS_f.nc" --name "Mille Lacs" \
    --id ORDO-MN-MILLELACS --bounds -94.0,46.0,-93.3,46.5 --tile 0.25 \
    --out "$out/Chartlets/MilleLacs"
nice -n 15 "$tools/navsdk-cartridge" --gshhg "$gshhg/binned_GSHHS_f.nc" --name "Miami / Biscayne Bay" \
    --id ORDO-FL-BISCAYNE --bounds -80.45,25.35,-80.05,25.95 --tile 0.1 \
    --stations "$stations/biscayne.tdb" --objects "$objects/biscayne.json" \
    --out "$out/Chartlets/Biscayne"
nice -n 15 "$tools/navsdk-cartridge" --gshhg "$gshhg/binned_GSHHS_f.nc" --name "Tampa Bay entrance" \
    --id ORDO-FL-TAMPABAY --bounds -82.85,27.5,-82.55,27.72 --tile 0.1 \
    --stations "$stations/tampabay.tdb" --out "$out/Chartlets/TampaBay"
