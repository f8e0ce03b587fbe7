#!/usr/bin/env bash
# Installs what is needed, builds and runs the whole test suite under a
# virtual X server (the GL and widget tests need one), after running the
# programs whose tests share data between threads under ThreadSanitizer.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
unset QT_QPA_PLATFORM

configure "$ROOT/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORDO_SANITIZE=thread \
    -DORDO_BUILD_BENCH=OFF
cmake --build "$ROOT/build-tsan" --target test_sonar test_app test_navsdk test_chart test_recording translations
for program in test_sonar test_app test_navsdk test_chart test_recording; do
    echo "ThreadSanitizer: $program"
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        virtual_display "$ROOT/build-tsan/$program" --gtest_brief=1
done

configure "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$ROOT/build"
virtual_display ctest --test-dir "$ROOT/build" --output-on-failure --timeout 600
