/*
 * Checks the sonar window: that it paints once shown, how FramePacer spaces frames in whole panel
 * periods, and how the window and its SonarViews take layouts, frame values, settings and key
 * presses. The SonarFrames fixture drives a SonarProcess and the window from one ManualClock and
 * counts painted frames against pings and changes. The FramePacer tests feed times near the 32-bit
 * wrap and long gaps.
 */
#include "display/chart.h"
#include "display/depthnumber.h"
#include "display/flasher.h"
#include "display/framepacer.h"
#include "display/layoutmanager.h"
#include "display/pingbuffertexture.h"
#include "display/sonarglwindow.h"
#include "display/sonarviews.h"
#include "display/watertempnumber.h"
#include "settings/usersettings.h"
#include "sonar/sonarprocess.h"
#include "support/manualclock.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {
// How long a test waits for frames: a limit, not a speed goal. Under an
// emulator with software GL on a busy machine a frame takes up to ten seconds.
constexpr int framesLimitMs = 600000;
} // namespace

TEST(SonarGLWindow, PaintsOnceShown)
{
    SonarGLWindow window;
    window.resize(520, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.framesPainted() >= 1; }, framesLimitMs))
        << "frames painted: " << window.framesPainted();
    // The flasher's lens shows at its initial place (scene x 0.21, y 0.16).
    const QImage image = window.grabFramebuffer();
    // Scene coordinates run from −1 to 1 over the 520 × 480 window, with y up: x = 1.21 × 260 =
    // 314, y = 0.84 × 240 = 201.
    const QPoint lens(int((1 + 0.21) * 260), int((1 - 0.16) * 240));
    EXPECT_NE(image.pixel(lens) & 0xffffff, 0u);
}

TEST(FramePacer, AChangeIsDrawnAtTheNextPanelPeriod)
{
    // 15625 µs, 64 periods a second.
    constexpr uint32_t period = 15625;
    FramePacer pacer(period);
    // request returns the wait in µs before drawing, or −1 when a frame is already waiting; begin
    // starts the frame and returns how many periods it counts.
    EXPECT_EQ(pacer.request(5000), 0) << "the first frame at once";
    EXPECT_EQ(pacer.request(5100), -1) << "a second change joins the waiting frame";
    EXPECT_EQ(pacer.begin(6000), 1u);
    EXPECT_FALSE(pacer.pending());
    // By how long after the frame a change comes: the wait till the period's end.
    const struct
    {
        uint32_t afterUs;
        int64_t waitUs;
    } cases[] = {
        { 0, period }, { 5000, period - 5000 }, { period - 1, 1 }, { period, 0 }, { 400000, 0 }
    };
    uint32_t frameUs = 6000;
    for (const auto &c : cases) {
        EXPECT_EQ(pacer.request(frameUs + c.afterUs), c.waitUs) << c.afterUs;
        // Each request is measured from the frame just begun: after a 5000 µs gap the wait is
        // 10625, so that frame begins a full period after the previous one; a 400000 µs gap is
        // already past the period and waits 0.
        frameUs += c.afterUs + uint32_t(c.waitUs);
        pacer.begin(frameUs);
    }
}

TEST(FramePacer, AFrameCountsThePanelPeriodsSinceThePreviousOne)
{
    constexpr uint32_t period = 15625;
    // Times near the 32-bit wrap of the time base.
    const uint32_t start = 0xffffffffu - 20000;
    const struct
    {
        uint32_t afterUs;
        unsigned periods;
    } cases[] = { { period, 1 }, { 3000, 1 },  { 2 * period + 7000, 2 },
                  { 125000, 8 }, { 31250, 2 }, { 60u * 1000000u, FramePacer::maxCatchUpPeriods } };
    FramePacer pacer(period);
    uint32_t now = start;
    pacer.begin(now);
    for (const auto &c : cases) {
        now += c.afterUs;
        EXPECT_EQ(pacer.begin(now), c.periods) << c.afterUs;
    }
}

namespace {
// The sonar window with a sonar of its own, both on one hand-moved clock:
// frames are counted against the pings the sonar takes and the changes made.
class SonarFrames : public SandboxTest
{
protected:
    // Sonar and window share this clock, so time moves only when a test moves it.
    ManualClock clock { 1'000'000 };
    SonarProcess sonar { &clock };
    SonarGLWindow window;

    void SetUp() override
    {
        SandboxTest::SetUp();
        // Clock and ping source are set before show, so the first frame already follows the sonar.
        window.setClock(&clock);
        window.followPings(&sonar);
        window.sonarViews()->setPingBufferQueue(sonar.pingBufferQueue());
        sonar.beginAcquisition();
        window.resize(520, 480);
        window.show();
        ASSERT_TRUE(drawn(1));
        // A busy X server may expose a new window more than once: frames are
        // counted only once it has been quiet for a while.
        for (unsigned long long seen = 0; seen != window.framesPainted() || window.framePending();) {
            seen = window.framesPainted();
            QTest::qWait(50);
            idle();
        }
    }
    void TearDown() override
    {
        // Restores default settings before the sandbox is torn down, so a changed palette or unit
        // does not reach the next test.
        _userSettings.loadDefaults();
        SandboxTest::TearDown();
    }
    // The event loop handles what is queued and goes idle once, as the
    // application's loop does between events.
    void idle()
    {
        // The zero timer quits only after events already queued are handled, leaving the loop idle
        // once.
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
    bool drawn(unsigned long long frames)
    {
        const unsigned long long target = window.framesPainted() + frames;
        return QTest::qWaitFor([&] { return window.framesPainted() >= target; }, framesLimitMs);
    }
    // The sonar's next ping, due one ping period on.
    void ping()
    {
        // Advancing one base period for the current ping rate makes a ping due, so acquire must
        // succeed.
        clock.advanceUs(SonarProcess::basePeriodUs(sonar.pingRate()));
        ASSERT_TRUE(sonar.acquire());
    }
};
} // namespace

TEST_F(SonarFrames, EachPingIsDrawnOnceAndNothingElse)
{
    const unsigned long long before = window.framesPainted();
    for (int n = 0; n < 5; ++n) {
        idle();
        // After idle, no frame should be waiting until the ping arrives.
        EXPECT_FALSE(window.framePending()) << "nothing changed, yet a frame is coming";
        ping();
        EXPECT_TRUE(window.framePending()) << "a ping asks for a frame at once";
        ASSERT_TRUE(drawn(1));
    }
    idle();
    idle();
    EXPECT_FALSE(window.framePending());
    EXPECT_EQ(window.framesPainted() - before, 5u);
    // Five pings, five frames, five pings in the queue.
    EXPECT_EQ(sonar.pingBufferQueue()->numPings(), 5u);
}

TEST_F(SonarFrames, PingsArrivingTogetherShareAFrame)
{
    const unsigned long long before = window.framesPainted();
    ping();
    ping();
    ping();
    // Three pings before any frame is drawn produce a single frame between them.
    ASSERT_TRUE(drawn(1));
    idle();
    EXPECT_FALSE(window.framePending());
    EXPECT_EQ(window.framesPainted() - before, 1u);
}

TEST_F(SonarFrames, AChangedSettingOrLayoutIsDrawnWithoutAPing)
{
    clock.advanceUs(100000);
    const unsigned long long before = window.framesPainted();
    // Toggles between 0 and 1, so the setting always changes.
    _userSettings.setEchoColorIndex(_userSettings.echoColorIndex() == 0 ? 1 : 0);
    idle();
    ASSERT_TRUE(window.framePending()) << "a new echo palette waits for no ping";
    ASSERT_TRUE(drawn(1));
    idle();
    EXPECT_FALSE(window.framePending()) << "once drawn, the setting asks no more";

    clock.advanceUs(100000);
    window.setLayoutDirty();
    ASSERT_TRUE(drawn(1));
    idle();
    EXPECT_FALSE(window.framePending());
    EXPECT_EQ(window.framesPainted() - before, 2u);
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
    // Mode 2 shows the flasher big; mode 0 hides it.
    layout.flasherMode = 2;
    layout.chartX = 60;
    layout.chartY = 240;
    layout.chartWidth = 120;
    layout.chartHeight = 480;
    layout.chartVisible = 1;
    layout.zoomChartMode = 3;
    window.updateLayout(&layout);

    SonarViews *views = window.sonarViews();
    // Layout pixels become scene units about the centre: (323 − 260) / 260 ≈ 0.242, and y 240 is
    // 0.
    EXPECT_NEAR(views->mainFlasher()->location().x(), (323 - 260) / 260.0, 1e-9);
    EXPECT_NEAR(views->mainFlasher()->location().y(), 0.0, 1e-9);
    EXPECT_TRUE(views->mainFlasher()->isBig());
    EXPECT_TRUE(views->mainFlasher()->visible());
    EXPECT_TRUE(views->mainChart()->visible());
    EXPECT_NEAR(views->mainChart()->size().width(), 120 / 520.0, 1e-9);
    EXPECT_TRUE(views->zoomChart()->visible());
    // Zoom chart mode 3 shows the zoom chart without its depth number.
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
    // Feet allow up to 304.8 cm, ten feet; the metric units tested allow 300 cm.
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
    // The displayed depth adds the transducer offset: 2.0 + 0.3 = 2.3 m.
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
    // With zoom views on, the range grows to reach the zoom window's bottom: 9 + 6 = 15 m, above
    // 12.192. A zoom window ending at 3 + 6 = 9 m leaves the view range as it is.
    EXPECT_FLOAT_EQ(SonarViews::desiredRangeMeters(values), 15.0f);
    values.zoomViewDepth = 3.0f;
    EXPECT_FLOAT_EQ(SonarViews::desiredRangeMeters(values), 12.192f);
}

namespace {
// A host widget that only records the key of each press it receives.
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
    // The container is a child of mainWindow and is deleted with it.
    auto *container = new QWidget(&mainWindow);
    SonarGLWindow window;
    window.setHostWidget(container);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Print, Qt::NoModifier);
    // The press goes to the sonar window, but the recorder on the container's parent is expected
    // to receive it.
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
    // Before any ping the depth stays 0, even with a 30 cm offset set.
    EXPECT_EQ(views.waterDepth(), 0.0f) << "no ping yet: no depth, offset or not";
    SonarFrameValues measured = views.currentValues();
    measured.waterDepthMeters = 7.0f;
    // A measured 7 m plus the 30 cm offset shows as 7.3 m.
    EXPECT_NEAR(SonarViews::displayDepth(measured), 7.3f, 1e-5);
    EXPECT_EQ(views.pingTexture()->paletteId(), 3);
    EXPECT_EQ(views.pingTexture()->backgroundColorId(), 3);
    // With GainMode0 selected, the texture's ice boost is 1.
    EXPECT_EQ(views.pingTexture()->iceBoost(), 1u);
    EXPECT_FLOAT_EQ(views.pingTexture()->transducerOffset(), 0.3f);
    EXPECT_TRUE(views.mainFlasher()->isMetric());
    EXPECT_EQ(views.mainFlasher()->backgroundColorId(), 3);
    EXPECT_FLOAT_EQ(_sonarSystem.desiredRangeMeters(), views.viewRange());

    // Puts the settings back so later tests see the defaults.
    _userSettings.loadDefaults();
}
