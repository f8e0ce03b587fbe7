#include <gtest/gtest.h>

#include <QGuiApplication>

// The viewer tests need a GUI application for OpenGL (run under Xvfb).
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
