#include <gtest/gtest.h>

#include <QApplication>

// Every test program runs inside a QApplication, as the unit does, so that
// widgets, timers and queued signals behave as in the application.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
