#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/) and runs the whole suite under the virtual X server; any
# finding (memory error, leak, undefined behaviour) fails the run.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
unset QT_QPA_PLATFORM

configure "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORDO_SANITIZE=address,undefined \
    -DCMAKE_CXX_FLAGS=-fno-sanitize-recover=undefined -DORDO_BUILD_BENCH=OFF
nice -n 10 cmake --build "$ROOT/build-asan"
export ASAN_OPTIONS=detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$ROOT/tools/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
suite() {
    virtual_display ctest --test-dir "$ROOT/build-asan" --output-on-failure --timeout 900 "$@"
}
# GL tests: at exit Mesa's driver is already unloaded, so the little it keeps
# (two callocs of 56 bytes) shows as leaks from an unknown module that no
# suppression can name. Memory errors and undefined behaviour stay fatal there.
# Besides the display programs, the chart engine's tests on an offscreen context
# and the map system's tests that run the chart viewer:
chart_gl='^(RenderTest\.|DepthLogTest\.RecordedSoundingsShowInTheFrame$|ViewerTest\.|MapCursorTest\.|MapOverlaysViewerTest\.)'
suite -j2 -LE '^(display|e2e)$' -E "$chart_gl"
ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 suite -j2 -L '^display$'
ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 suite -j2 -R "$chart_gl"
ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 suite -L '^e2e$'
