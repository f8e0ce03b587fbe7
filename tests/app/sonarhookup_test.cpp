/*
 * Checks that putting the main window into Running starts the sonar process, and that its depth
 * signals reach the GUI thread. It also checks that hiding the overlay pauses the sonar briefly.
 * waitFor pumps events in waits of up to 50 ms, for at most 30 seconds.
 */
#include "app/mainwindow.h"
#include "app/overlay.h"
#include "sonar/sonarprocess.h"
#include "support/sandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {
// Processes events until the condition holds; the timeout is generous.
template<typename Condition> bool waitFor(Condition condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return condition();
}
} // namespace

using SonarHookUp = SandboxTest;

TEST_F(SonarHookUp, RunningStartsTheIceSimulatorAndTheOverlayPausesIt)
{
    QObject receiver;
    int depthSignals = 0;
    bool onGuiThread = true;
    float lastDepth = 0;
    // With receiver as context, the lambda runs on the receiver's thread. The flag turns false if
    // any emission is handled on another thread.
    QObject::connect(&_sonarSystem, &SonarProcess::signalDepthUpdated, &receiver,
                     [&](float meters) {
                         ++depthSignals;
                         onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
                         lastDepth = meters;
                     });
    _mainWindow()->slotAppState(AppState::Running);
    ASSERT_TRUE(waitFor([&] { return depthSignals >= 3; }));
    EXPECT_TRUE(onGuiThread);
    EXPECT_NEAR(lastDepth, 7.498f, 0.001f) << "the ice-fishing scene until settings apply";
    EXPECT_GE(_sonarSystem.pingBufferQueue()->numPings(), 3u);

    // Hiding the overlay sets the pause, and the pause clears itself when the sonar resumes.
    _Overlay()->hideAll();
    EXPECT_TRUE(_sonarSystem.pause());
    EXPECT_TRUE(waitFor([] { return !_sonarSystem.pause(); })) << "resumed 100 ms later";
}
