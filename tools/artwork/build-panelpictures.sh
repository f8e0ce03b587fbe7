#!/usr/bin/env bash
# Builds the panel picture generator and writes the pictures into
# resources/images (run under a display or with QT_QPA_PLATFORM=offscreen).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$(mktemp -d)"
g++ -std=c++17 -O1 -fPIC -I"$here" "$here/panelpictures_main.cpp" "$here/panelpictures.cpp" \
    -o "$out/panelpictures" $(pkg-config --cflags --libs Qt5Gui)
mkdir -p "$here/../../resources/images"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$out/panelpictures" "$here/../../resources/images"
rm -rf "$out"
