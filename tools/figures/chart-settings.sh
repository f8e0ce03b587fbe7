#!/usr/bin/env bash
# The engine demo's pictures in docs/chart/: each chart in the three palettes
# (<chart>-<palette>.png), and the chart settings (setting-*.png and the
# survey they are shown on): range rings and the
# course line, easy view, the international symbols, dynamic icons at the
# time of the run, and on a recorded sample survey shallow water with a
# fishing band and the lowest density.
#
#   xvfb-run -a -s "-screen 0 800x480x24 -noreset" tools/figures/chart-settings.sh [build dir]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
docs=$here/../../docs/chart
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run it under xvfb-run)"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/shots"
"$build/tools/navsdk-demo" --screenshots "$tmp/shots" --soundings "$tmp/logs"
for picture in "$tmp"/shots/*.png; do
    cp "$picture" "$docs/" && echo "docs/chart/$(basename "$picture")"
done
