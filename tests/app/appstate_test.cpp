/*
 * Tests the application state machine: how the battery cut-off is clamped, the readings it skips,
 * the signal and shell commands of each state, and the power-off and stop paths. Each test runs in
 * a sandbox. The commands issued are read back from ShellRunner::recorded(), and the overlay is
 * hidden afterwards so no info box outlives a test. Power-off timers are driven by sending a
 * QTimerEvent directly, so the test picks the moment and the id. quitsAtOnce checks that an exit
 * was queued by running the event loop.
 */
#include "app/appstate.h"
#include "app/overlay.h"
#include "forms/infobox.h"
#include "platform/shellrunner.h"
#include "support/sandbox.h"

#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

namespace {
// Runs the event loop; true when something had queued its end. A stuck loop
// is ended after 10 s by a guard that dies with the call, so that it can
// never end a later test's loop.
bool quitsAtOnce()
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    // A quit already queued ends exec at once with 0. Only the guard returns 1.
    return QCoreApplication::exec() == 0;
}

class AppStateTest : public SandboxTest
{
protected:
    ~AppStateTest() override { _Overlay()->hideAll(); }

    // Delivers the power-off timer as if it had fired.
    static void firePowerOffTimer(AppState &state, int timerId)
    {
        QTimerEvent event(timerId);
        // sendEvent calls the state's timer handler synchronously, before returning.
        QCoreApplication::sendEvent(&state, &event);
    }

    AppState state;
};

// One clamping case: the cut-off passed in and the value batteryCutoff() must then report.
struct CutoffCase
{
    float requested;
    float stored;
};

class BatteryCutoff : public AppStateTest, public ::testing::WithParamInterface<CutoffCase>
{
};
} // namespace

TEST_P(BatteryCutoff, IsClampedAndSkipsTheNextFourReadings)
{
    state.slotBatteryCutoff(GetParam().requested);
    EXPECT_FLOAT_EQ(state.batteryCutoff(), GetParam().stored);
    // Every cut-off change, clamped or not, arms a skip of exactly the next four readings.
    EXPECT_EQ(state.batteryReadingsToSkip(), 4u);
}

// Together the cases bound the cut-off to 9.0..11.7: 12.0 stores 11.7, 8.0 stores 9.0, and values
// at or inside the bounds are kept.
INSTANTIATE_TEST_SUITE_P(AppState, BatteryCutoff,
                         ::testing::Values(CutoffCase {12.0f, 11.7f}, CutoffCase {8.0f, 9.0f},
                                           CutoffCase {10.5f, 10.5f}, CutoffCase {11.7f, 11.7f},
                                           CutoffCase {9.0f, 9.0f}));

TEST_F(AppStateTest, LowBatteryPowersOffOnlyAfterTheSkippedReadings)
{
    state.setAppState(AppState::Running);
    // The first 20 readings after start never cause a shutdown.
    for (int i = 0; i < 20; ++i)
        state.slotBatteryVoltageUpdated(7.0f);
    EXPECT_EQ(state.appState(), AppState::Running);

    state.slotBatteryCutoff(10.0f);
    for (int i = 0; i < 4; ++i)
        state.slotBatteryVoltageUpdated(9.9f);
    EXPECT_EQ(state.appState(), AppState::Running) << "four readings after a cut-off change are ignored";

    state.slotBatteryVoltageUpdated(5.9f); // no battery fitted
    state.slotBatteryVoltageUpdated(10.0f); // not below the cut-off
    EXPECT_EQ(state.appState(), AppState::Running);

    // Started here, so it counts only the move to PoweringOff and anything after it.
    QSignalSpy spy(&state, &AppState::signalAppState);
    state.slotBatteryVoltageUpdated(9.9f);
    EXPECT_EQ(state.appState(), AppState::PoweringOff);
    state.slotBatteryVoltageUpdated(9.0f);
    EXPECT_EQ(spy.count(), 1) << "a low battery while powering off does nothing more";
    // Delivers the timer that entering PoweringOff armed, finishing the shutdown within this test.
    firePowerOffTimer(state, state.powerOffTimerId());
}

TEST_F(AppStateTest, EverySetEmitsAndRunningStopsTheConsoleAndDropsCaches)
{
    QSignalSpy spy(&state, &AppState::signalAppState);
    // Running is set twice to show that a repeated set still emits and repeats its actions.
    const AppState::RunState sequence[] = {AppState::ConnectSlots, AppState::LoadData,
                                           AppState::Initialize, AppState::Ready,
                                           AppState::Running, AppState::Running};
    for (AppState::RunState s : sequence)
        state.setAppState(s);
    // Six sets, six emissions: a repeated state is not filtered out.
    ASSERT_EQ(spy.count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(spy.at(i).at(0).value<AppState::RunState>(), sequence[i]);

    // Across this sequence only Running issues commands: it stops the serial console, then drops
    // the page cache.
    const QStringList once = {QStringLiteral("systemctl stop serial-getty@ttyS3.service"),
                              QStringLiteral("sync; echo 3 > /proc/sys/vm/drop_caches")};
    EXPECT_EQ(ShellRunner::recorded(), once + once) << "setting the same state repeats its actions";
}

TEST_F(AppStateTest, PoweringOffShowsTheBoxThenRecordsPoweroffAndQuits)
{
    // Written first so the test can see that entering PoweringOff deletes it.
    sandbox.writeFile(QStringLiteral("/run/media/mmcblk0p1/.ipaddr"), "10.0.0.2");
    state.setAppState(AppState::PoweringOff);

    EXPECT_FALSE(QFile::exists(sandbox.path(QStringLiteral("/run/media/mmcblk0p1/.ipaddr"))));
    auto *box = _Overlay()->dialogLayer()->findChild<InfoBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->message(), QStringLiteral("Powering Off"));
    EXPECT_EQ(box->pos(), QPoint(235, 210));
    // The box names the state as its requestor.
    EXPECT_EQ(box->requestor(), &state);
    EXPECT_TRUE(_Overlay()->isVisible());
    // -1 means no timer, so a valid id shows the delay is armed.
    ASSERT_NE(state.powerOffTimerId(), -1);
    EXPECT_TRUE(ShellRunner::recorded().isEmpty()) << "nothing runs before the delay";

    // A foreign timer is ignored.
    firePowerOffTimer(state, state.powerOffTimerId() + 1000);
    EXPECT_TRUE(ShellRunner::recorded().isEmpty());

    // The host build quits the application instead of switching the machine off.
    firePowerOffTimer(state, state.powerOffTimerId());
    // The backlight goes off before poweroff runs.
    EXPECT_EQ(ShellRunner::recorded(),
              QStringList({QStringLiteral("echo 0 > /sys/class/backlight/backlight/brightness"),
                           QStringLiteral("poweroff")}));
    EXPECT_TRUE(quitsAtOnce()) << "poweroff quits the application";
    // Firing the timer clears its id back to -1.
    EXPECT_EQ(state.powerOffTimerId(), -1);
}

TEST_F(AppStateTest, PowerOffTimerDoesNothingOnceTheStateHasChanged)
{
    state.setAppState(AppState::PoweringOff);
    const int timer = state.powerOffTimerId();
    // Leaving PoweringOff before the delay ends turns the armed timer's later delivery into a
    // no-op.
    state.setAppState(AppState::Booting);
    // Clears whatever the earlier states recorded, so only the timer's commands could show.
    ShellRunner::clearRecorded();
    firePowerOffTimer(state, timer);
    EXPECT_TRUE(ShellRunner::recorded().isEmpty());
}

TEST_F(AppStateTest, StopRequestSavesWhatPowerOffSavesThenQuitsWithoutSwitchingOff)
{
    // A file under the sandbox root whose presence after the stop request shows the automatic
    // settings were saved.
    const QString autoFile = sandbox.root() + QStringLiteral("/config/Fenwold/Ordo_GPS_Auto.conf");
    sandbox.writeFile(QStringLiteral("/run/media/mmcblk0p1/.ipaddr"), "10.0.0.2");
    state.setAppState(AppState::Running);
    // Drops Running's commands so the checks see only what the stop request runs.
    ShellRunner::clearRecorded();
    QSignalSpy spy(&state, &AppState::signalAppState);

    state.slotStopRequested();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<AppState::RunState>(), AppState::PoweringOff)
        << "services that save at power-off hear it";
    EXPECT_TRUE(QFile::exists(autoFile)) << "the automatic settings are saved";
    EXPECT_FALSE(QFile::exists(sandbox.path(QStringLiteral("/run/media/mmcblk0p1/.ipaddr"))));
    EXPECT_EQ(state.powerOffTimerId(), -1) << "no power-off delay is left";
    EXPECT_TRUE(quitsAtOnce());
    EXPECT_TRUE(ShellRunner::recorded().isEmpty()) << "neither poweroff nor the backlight";
}

TEST_F(AppStateTest, StopRequestWhilePoweringOffQuitsWithoutSavingAgain)
{
    // Entering PoweringOff has already saved the settings. Removing the file shows whether the
    // stop request saves them again.
    state.setAppState(AppState::PoweringOff);
    const QString autoFile = sandbox.root() + QStringLiteral("/config/Fenwold/Ordo_GPS_Auto.conf");
    ASSERT_TRUE(QFile::remove(autoFile));
    QSignalSpy spy(&state, &AppState::signalAppState);

    state.slotStopRequested();
    // No new emission, since the state is already PoweringOff.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(QFile::exists(autoFile));
    // The stop request also cancels the pending power-off timer.
    EXPECT_EQ(state.powerOffTimerId(), -1);
    EXPECT_TRUE(quitsAtOnce());
    EXPECT_TRUE(ShellRunner::recorded().isEmpty());
}
