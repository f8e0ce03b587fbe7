#include <gtest/gtest.h>

#include <QGuiApplication>

// The viewer tests need a GUI application for OpenGL (run under Xvfb).
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Qt, GLib and Mesa's software GL driver are not built with ThreadSanitizer:
// their own threads (the X event queue, the driver's rasteriser) and mutexes
// would look like races inside them. Our accesses stay checked. The driver is
// unloaded with its context, so it is matched by stack, not by caller.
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
