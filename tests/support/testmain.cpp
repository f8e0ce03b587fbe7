#include "platform/shellrunner.h"
#include "platform/softwarerenderer.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QApplication>

// Every test program runs inside a QApplication, as the unit does, so that
// widgets, timers and queued signals behave as in the application.
int main(int argc, char **argv)
{
    // Before anything else, in every build (the board's too): commands are
    // only recorded, and system paths and settings lie in a temporary
    // directory, also for tests without a sandbox of their own.
    ShellRunner::recordOnly();
    SoftwareRenderer::avoidRasterizerThreads();
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery) needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    Sandbox programSandbox;
    return RUN_ALL_TESTS();
}

// Qt, GLib and Mesa's software GL driver are not built with ThreadSanitizer:
// their mutexes wait on futexes the sanitizer cannot see, so every queued
// signal from another thread, Qt's own X event thread and the driver's
// rasteriser threads would look like races inside them. Ignore the
// memory calls made from inside those libraries (races through the driver,
// which is unloaded with its context, by their stack); the accesses of our
// own code stay checked.
#if defined(__SANITIZE_THREAD__)
extern "C" const char *__tsan_default_suppressions()
{
    return "called_from_lib:libQt5Core.so.5\n"
           "called_from_lib:libQt5XcbQpa.so.5\n"
           "called_from_lib:libglib-2.0.so.0\n"
           "race_top:libQt5XcbQpa.so.5\n"
           "race_top:libglib-2.0.so.0\n"
           "race:swrast_dri.so\n"
           "mutex:libxcb.so.1\n";
}
#endif
