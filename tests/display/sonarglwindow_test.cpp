#include "display/chart.h"
#include "display/depthnumber.h"
#include "display/flasher.h"
#include "display/layoutmanager.h"
#include "display/pingbuffertexture.h"
#include "display/sonarglwindow.h"
#include "display/sonarviews.h"
#include "display/watertempnumber.h"
#include "settings/usersettings.h"
#include "sonar/sonarprocess.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace {
// How long a test waits for frames: a limit, not a speed goal. Under an
// emulator with software GL on a busy machine a frame takes up to ten seconds.
constexpr int framesLimitMs = 600000;
} // namespace

TEST(SonarGLWindow, PaintsContinuouslyOnceShown)
{
    SonarGLWindow window;
    window.resize(520, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.framesPainted() >= 5; }, framesLimitMs))
        << "frames painted: " << window.framesPainted();
    // The flasher's lens shows at its initial place (scene x 0.21, y 0.16).
    const QImage image = window.grabFramebuffer();
    const QPoint lens(int((1 + 0.21) * 260), int((1 - 0.16) * 240));
    EXPECT_NE(image.pixel(lens) & 0xffffff, 0u);
}

TEST(SonarGLWindow, NextFrameWaitsOutThePanelsFramePeriod)
{
    // 64 frames a second: 15.625 ms, requested every 16 ms.
    EXPECT_EQ(SonarGLWindow::frameIntervalMs(), 16);
    // A request reaches the window a few milliseconds after it is made: the
    // next one is made that much before the frame is due.
    const struct
    {
        int latencyMs, delayMs;
    } cases[] = { { 0, 16 }, { 5, 11 }, { 16, 0 }, { 40, 0 }, { -3, 16 } };
    for (const auto &c : cases)
        EXPECT_EQ(SonarGLWindow::frameDelayMs(c.latencyMs), c.delayMs) << c.latencyMs;

    SonarGLWindow window;
    window.resize(520, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.framesPainted() >= 2; }, framesLimitMs));
    QElapsedTimer clock;
    clock.start();
    const unsigned long long first = window.framesPainted();
    // Only the lower bound is the test.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.framesPainted() >= first + 20; }, framesLimitMs));
    EXPECT_GE(clock.elapsed(), 20 * 15) << "20 frames take at least 20 panel periods";
}

TEST(SonarGLWindow, LayoutPlacesTheViews)
{
    SonarGLWindow window;
    window.resize(520, 480);
    Layout layout;
    layout.sonarWidth = 520;
    layout.screenHeight = 480;
    layout.flasherX = 323;
    layout.flasherY = 240;
    layout.flasherMode = 2;
    layout.chartX = 60;
    layout.chartY = 240;
    layout.chartWidth = 120;
    layout.chartHeight = 480;
    layout.chartVisible = 1;
    layout.zoomChartMode = 3;
    window.updateLayout(&layout);

    SonarViews *views = window.sonarViews();
    EXPECT_NEAR(views->mainFlasher()->location().x(), (323 - 260) / 260.0, 1e-9);
    EXPECT_NEAR(views->mainFlasher()->location().y(), 0.0, 1e-9);
    EXPECT_TRUE(views->mainFlasher()->isBig());
    EXPECT_TRUE(views->mainFlasher()->visible());
    EXPECT_TRUE(views->mainChart()->visible());
    EXPECT_NEAR(views->mainChart()->size().width(), 120 / 520.0, 1e-9);
    EXPECT_TRUE(views->zoomChart()->visible());
    EXPECT_FALSE(views->zoomChart()->depthNumber()->visible());

    layout.flasherMode = 0;
    layout.chartVisible = 0;
    window.updateLayout(&layout);
    EXPECT_FALSE(views->mainFlasher()->visible());
    EXPECT_FALSE(views->mainChart()->visible());
}

TEST(SonarGLWindow, TransducerOffsetLimitsByUnit)
{
    EXPECT_FLOAT_EQ(SonarGLWindow::cmMinTransducerOffset(0), 0.0f);
    EXPECT_FLOAT_EQ(SonarGLWindow::cmMaxTransducerOffset(0), 304.8f);
    EXPECT_FLOAT_EQ(SonarGLWindow::cmMaxTransducerOffset(1), 300.0f);
    EXPECT_FLOAT_EQ(SonarGLWindow::cmMaxTransducerOffset(4), 300.0f);
}

TEST(SonarViews, FrameValuesReachTheViews)
{
    SonarViews views(nullptr, nullptr);
    SonarFrameValues values;
    values.transducerOffsetMeters = 0.3f;
    values.waterDepthMeters = 2.0f;
    values.viewRange = 18.288f;
    values.lengthUnits = 1;
    values.waterTemperatureVisible = true;
    values.waterTemperatureValid = false;
    views.applyViewParams(values);
    EXPECT_FLOAT_EQ(views.mainFlasher()->depthNumber()->waterDepth(), 2.3f);
    EXPECT_FLOAT_EQ(views.mainChart()->viewRange(), 18.288f);
    EXPECT_TRUE(views.mainFlasher()->isMetric());
    // A reading that is not valid hides the temperature even when asked for.
    EXPECT_FALSE(views.mainChart()->waterTempNumber()->visible());
    values.waterTemperatureValid = true;
    values.waterTemperature = 20.0f;
    views.applyViewParams(values);
    EXPECT_TRUE(views.mainChart()->waterTempNumber()->visible());
    EXPECT_FLOAT_EQ(views.mainChart()->waterTempNumber()->waterTemperature(), 20.0f);
}

TEST(SonarViews, PingsReachTheBottomOfTheZoomWindowWhenAZoomViewIsOn)
{
    SonarFrameValues values;
    values.viewRange = 12.192f;
    values.zoomViewDepth = 9.0f;
    values.zoomViewRange = 6.0f;
    EXPECT_FLOAT_EQ(SonarViews::desiredRangeMeters(values), 12.192f);
    values.zoomViewsEnabled = true;
    EXPECT_FLOAT_EQ(SonarViews::desiredRangeMeters(values), 15.0f);
    values.zoomViewDepth = 3.0f;
    EXPECT_FLOAT_EQ(SonarViews::desiredRangeMeters(values), 12.192f);
}

namespace {
class KeyRecorder : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};
} // namespace

TEST(SonarGLWindow, KeysReachingTheWindowGoToTheMainWindow)
{
    KeyRecorder mainWindow;
    auto *container = new QWidget(&mainWindow);
    SonarGLWindow window;
    window.setHostWidget(container);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Print, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_EQ(mainWindow.keys, QList<int>({ Qt::Key_Print }));
}

TEST_F(SandboxTest, SonarViewsFollowTheSettingsEveryFrame)
{
    SonarViews views(nullptr, nullptr);
    _userSettings.setTransducerDepthOffsetCentimeters(30.0f);
    _userSettings.setEchoColorIndex(3);
    _userSettings.setBackgroundColorIndex(3);
    _userSettings.setGainMode(SignalProcessor::GainMode0);
    _userSettings.setLengthUnits(Units::Meters);
    views.updateViewParams();
    EXPECT_EQ(views.waterDepth(), 0.0f) << "no ping yet: no depth, offset or not";
    SonarFrameValues measured = views.currentValues();
    measured.waterDepthMeters = 7.0f;
    EXPECT_NEAR(SonarViews::displayDepth(measured), 7.3f, 1e-5);
    EXPECT_EQ(views.pingTexture()->paletteId(), 3);
    EXPECT_EQ(views.pingTexture()->backgroundColorId(), 3);
    EXPECT_EQ(views.pingTexture()->iceBoost(), 1u);
    EXPECT_FLOAT_EQ(views.pingTexture()->transducerOffset(), 0.3f);
    EXPECT_TRUE(views.mainFlasher()->isMetric());
    EXPECT_EQ(views.mainFlasher()->backgroundColorId(), 3);
    EXPECT_FLOAT_EQ(_sonarSystem.desiredRangeMeters(), views.viewRange());

    _userSettings.loadDefaults();
}
