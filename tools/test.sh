#!/usr/bin/env bash
# Installs what is needed, builds and runs the whole test suite under a
# virtual X server (the GL and widget tests need one).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 800x480x24" \
    ctest --test-dir "$ROOT/build" --output-on-failure --timeout 600
