// The settings store as the rest of the unit meets it: power-off, the
// battery cut-off, the language switch and the map-only hot key.
#include "settings/usersettings.h"

#include "settings/userchartsettings.h"
#include "sonar/signalprocessor.h"
#include "sonar/sonarprocess.h"

#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/overlay.h"
#include "support/sandbox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTimerEvent>

namespace {
class SettingsHookupTest : public SandboxTest
{
protected:
    // The global user settings are shared by every test, so each test starts and ends on the
    // defaults.
    SettingsHookupTest() { _userSettings.loadDefaults(); }
    ~SettingsHookupTest() override { _userSettings.loadDefaults(); }
};
} // namespace

TEST_F(SettingsHookupTest, PoweringOffSavesTheAutomaticCopy)
{
    _userSettings.setSonarSensitivity(22);
    _userSettings.setNightMode(true);
    _userChartSettings.setPitch3D(33.0);

    // Entering PoweringOff saves both settings stores to their automatic copies, read back below
    // through QSettings.
    _AppState.setAppState(AppState::PoweringOff);

    const QSettings chart(UserChartSettings::organisation, UserChartSettings::autoApplication);
    EXPECT_DOUBLE_EQ(chart.value(QStringLiteral("CameraSettings/Pitch")).toDouble(), 33.0);
    // The chart settings are global too, and this test changed their pitch, so they are reset for
    // later tests.
    _userChartSettings.loadDefaults();

    const QSettings file(UserSettings::organisation, UserSettings::autoApplication);
    EXPECT_EQ(file.value(QStringLiteral("sensitivity")).toInt(), 22);
    EXPECT_TRUE(file.value(QStringLiteral("night_mode")).toBool());
    // Power-off also shows a dialog.
    EXPECT_TRUE(_Overlay()->isDialogShowing());

    // Leave the unit running: the power-off timer then does nothing.
    _AppState.setAppState(AppState::Booting);
    // The power-off timer event is sent by hand, after Booting is set, so the timer finds the unit
    // running.
    QTimerEvent timer(_AppState.powerOffTimerId());
    QCoreApplication::sendEvent(&_AppState, &timer);
    _Overlay()->hideAllDialogs();
}

TEST_F(SettingsHookupTest, BatteryCutoffReachesTheRunState)
{
    // connectSlots links the settings signals to the run state; without it the cut-off would not
    // arrive.
    _AppState.connectSlots();
    _userSettings.setBatteryCutoff(10.5f);
    EXPECT_FLOAT_EQ(_AppState.batteryCutoff(), 10.5f);
    _userSettings.setBatteryCutoff(12.5f);
    // A cut-off of 12.5 V reaches the run state as 11.7 V, so the run state takes no more than
    // that.
    EXPECT_FLOAT_EQ(_AppState.batteryCutoff(), 11.7f);
    // The connection is removed so that cut-off changes in later tests do not reach the shared run
    // state.
    QObject::disconnect(&_userSettings, &UserSettings::signalBatteryCutoff, &_AppState, nullptr);
}

TEST_F(SettingsHookupTest, LanguageSettingSwitchesTheMainWindow)
{
    MainWindow window;
    window.connectSlots();
    QSignalSpy changed(&window, &MainWindow::signalLanguageChanged);
    _userSettings.setLanguage(Language::French);
    EXPECT_EQ(window.language(), Language::French);
    _userSettings.setLanguage(Language::English);
    EXPECT_EQ(window.language(), Language::English);
    // One language signal for each of the two changes.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(SettingsHookupTest, HoldingF9TogglesMapOnlyOnce)
{
    MainWindow window;
    QSignalSpy mapOnly(&_userSettings, &UserSettings::signalShowMapOnly);
    QSignalSpy layout(&_userSettings, &UserSettings::signalLayoutChanged);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    window.systemKeyPressEvent(&press);
    // Twenty auto-repeat presses follow the first press; map-only turns on at longPressRepeats and
    // stays on, giving one map-only signal and one layout change in all.
    for (int repeat = 1; repeat <= 20; ++repeat) {
        QKeyEvent held(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier, QString(), true);
        window.systemKeyPressEvent(&held);
        EXPECT_EQ(_userSettings.showMapOnly(), repeat >= MainWindow::longPressRepeats) << repeat;
    }
    ASSERT_EQ(mapOnly.count(), 1);
    EXPECT_TRUE(mapOnly.at(0).at(0).toBool());
    EXPECT_EQ(layout.count(), 1);
}

// What the menu saved at power-off is what the front-end is told after the
// next start.
TEST_F(SettingsHookupTest, SavedSensitivityReachesTheFirstPingCommand)
{
    QSettings(UserSettings::organisation, UserSettings::autoApplication)
        .setValue(QStringLiteral("sensitivity"), 18);
    // LoadData makes the settings read the automatic copy written above and pass it on to the
    // sonar system.
    _userSettings.slotAppState(AppState::LoadData);
    SignalProcessor *frontEnd = _sonarSystem.signalProcessor();
    unsigned decimation = 0;
    frontEnd->buildCommand(2000, &decimation);
    const int narrowBoost = _userSettings.coneAngle() == SignalProcessor::NarrowBeam ? 3 : 0;
    // The byte at index 13 of the built command carries the saved sensitivity, 3 higher when the
    // narrow beam is set.
    EXPECT_EQ(frontEnd->command()[13], 18 + narrowBoost);
}
