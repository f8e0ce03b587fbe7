/*
 * Drives the sonar, display and system menu pages and the main menu through their named child
 * controls, then checks the user and chart settings they write, the info boxes the overlay shows
 * and the main window's layout. Each test starts and ends with default settings and no open
 * dialogs, so a value one test stores cannot leak into the next. Controls are found by object
 * name. Slots that normally run after a timer (layout choice, restore, defaults) are called
 * directly to stand for the delay running out. Tests that touch the shared main menu, main window
 * or layout manager put back what they change, such as the language or the layout's busy timer.
 */
#include "app/mainwindow.h"
#include "app/overlay.h"
#include "display/layoutmanager.h"
#include "forms/displaymenuform.h"
#include "forms/gpsstatusform.h"
#include "forms/infobox.h"
#include "forms/mainmenu.h"
#include "forms/sonarmenuform.h"
#include "forms/systemmenuform.h"
#include "settings/userchartsettings.h"
#include "settings/usersettings.h"
#include "support/allsignals.h"
#include "support/sandbox.h"
#include "widgets/lcheckbox.h"
#include "widgets/lcombobox.h"
#include "widgets/lslider.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMetaMethod>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
// The largest difference of one channel between two pictures of the same size
// (256 when the sizes differ), compared as they are drawn: premultiplied.
int largestChannelDifference(const QImage &a, const QImage &b)
{
    // Different sizes return 256, one above any possible channel difference, so a size mismatch
    // fails every "at most" bound and passes every "at least" one.
    if (a.size() != b.size())
        return 256;
    // Premultiplying makes every fully transparent pixel zero in all channels, so colours hidden
    // under zero alpha don't count as differences.
    const QImage first = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            for (const int shift : { 24, 16, 8, 0 }) {
                const int p = int(first.pixel(x, y) >> shift) & 0xff;
                const int q = int(second.pixel(x, y) >> shift) & 0xff;
                largest = std::max(largest, std::abs(p - q));
            }
    // Two empty images of the same size give 0.
    return largest;
}

class MenuTest : public SandboxTest
{
protected:
    MenuTest()
    {
        _userSettings.loadDefaults();
        _userChartSettings.loadDefaults();
    }
    // Closes any box the test left on the overlay and resets both stores, so the next test's
    // checks on dialogs and settings start from defaults.
    ~MenuTest() override
    {
        _Overlay()->hideAllDialogs();
        _userSettings.loadDefaults();
        _userChartSettings.loadDefaults();
    }

    // Looks a control up by object name anywhere under page; a missing name is recorded as a test
    // failure with the name attached.
    template<typename T> static T *control(QWidget *page, const char *name)
    {
        T *widget = page->findChild<T *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The message of the information box the overlay shows.
    static QString shownInfo()
    {
        // When several boxes exist the last one found is taken; an empty string means the overlay
        // holds no InfoBox.
        const auto boxes = _Overlay()->dialogLayer()->findChildren<InfoBox *>();
        return boxes.isEmpty() ? QString() : boxes.last()->message();
    }
};
} // namespace

TEST_F(MenuTest, ShowingAPageWritesNoSetting)
{
    // Each value lies off what its control can show (17.3 m on a whole-metre slider, -1000 minutes
    // past the list's -13 hour end, 10.3 V between half-volt entries), so a control writing back
    // what it displays would change it.
    _userSettings.setRangeDynamic(true);
    _userSettings.setDynamicRangeMeters(17.3f);
    _userSettings.setZoomDepthMeters(7.7f);
    _userSettings.setTransducerDepthOffsetCentimeters(13.0f);
    _userSettings.setBatteryCutoff(10.3f);
    _userSettings.setLengthUnits(Units::Meters);
    _userChartSettings.setLocalTimeOffset(-1000);
    // AllSignals records every signal each store emits from here on; an empty list below proves
    // that filling the controls wrote nothing.
    AllSignals settingsSignals(&_userSettings);
    AllSignals chartSignals(&_userChartSettings);

    SonarMenuForm sonar;
    DisplayMenuForm display;
    SystemMenuForm system;
    // Showing, hiding and showing again runs each page's show handling twice.
    for (QWidget *page : { static_cast<QWidget *>(&sonar), static_cast<QWidget *>(&display),
                           static_cast<QWidget *>(&system) }) {
        page->show();
        page->hide();
        page->show();
    }
    EXPECT_EQ(settingsSignals.emitted(), QStringList());
    EXPECT_EQ(chartSignals.emitted(), QStringList());
    EXPECT_FLOAT_EQ(_userSettings.dynamicRangeMeters(), 17.3f);
    EXPECT_FLOAT_EQ(_userSettings.zoomDepthMeters(), 7.7f);
    EXPECT_FLOAT_EQ(_userSettings.transducerDepthOffsetCentimeters(), 13.0f);
    EXPECT_FLOAT_EQ(_userSettings.batteryCutoff(), 10.3f);
    EXPECT_EQ(_userChartSettings.localTimeOffset(), -1000);
    // And the controls show the values.
    EXPECT_EQ(control<QSlider>(&sonar, "horizontalSliderRange")->value(), 17);
    EXPECT_EQ(control<QComboBox>(&system, "comboBoxUtcOffset")->currentText(),
              QStringLiteral("-13"));
    EXPECT_EQ(control<QComboBox>(&system, "comboBoxPowerdown")->currentText(),
              QStringLiteral("10.5V"));
}

TEST_F(MenuTest, UtcOffsetListIsClampedBothWays)
{
    // Index 13 is zero; one step per whole hour, truncated toward zero (-330 is -5 hours, index 8;
    // 61 is index 14), clamped to 0..26 at both ends (-900, 5000).
    const struct
    {
        int minutes;
        int index;
    } shown[] = { { -900, 0 }, { -780, 0 }, { -330, 8 }, { 0, 13 },
                  { 61, 14 },  { 780, 26 }, { 5000, 26 } };
    for (const auto &s : shown)
        EXPECT_EQ(SystemMenuForm::utcOffsetIndex(s.minutes), s.index) << s.minutes;

    SystemMenuForm system;
    system.show();
    auto *combo = control<QComboBox>(&system, "comboBoxUtcOffset");
    // Choosing an index stores (index - 13) hours in minutes, e.g. 4 gives -540 and 26 gives 780,
    // so list and conversion agree both ways.
    for (const int index : { 0, 26, 13, 4 }) {
        combo->setCurrentIndex(index);
        EXPECT_EQ(_userChartSettings.localTimeOffset(), (index - 13) * 60);
    }
}

TEST_F(MenuTest, PowerdownEntryAndCutoffConvertBothWays)
{
    // Entries are half-volt steps from 9.0 V and the nearest is taken: 9.2 rounds down to 0, 9.3
    // up to 1, 11.7 stays on 5, and 3.0, below the list, gives 0.
    const struct
    {
        float volts;
        int index;
    } shown[] = { { 9.0f, 0 },  { 9.2f, 0 },  { 9.3f, 1 }, { 10.0f, 2 },
                  { 11.5f, 5 }, { 11.7f, 5 }, { 3.0f, 0 } };
    for (const auto &s : shown)
        EXPECT_EQ(SystemMenuForm::cutoffIndex(s.volts), s.index) << s.volts;

    SystemMenuForm system;
    system.show();
    QSignalSpy cutoff(&_userSettings, &UserSettings::signalBatteryCutoff);
    // Index 3 is 9.0 + 3 × 0.5 = 10.5 V; the spy checks the choice emits the store's signal
    // exactly once.
    control<QComboBox>(&system, "comboBoxPowerdown")->setCurrentIndex(3);
    EXPECT_FLOAT_EQ(_userSettings.batteryCutoff(), 10.5f);
    EXPECT_EQ(cutoff.count(), 1);
}

TEST_F(MenuTest, BatteryMeterBands)
{
    // The percentage never drops below 1, even at or under the cutoff, and never exceeds 100 (16 V
    // over a 9 V cutoff); 11.42 V over a 10 V cutoff lands on 50.
    const struct
    {
        float volts;
        float cutoff;
        int percent;
    } levels[] = { { 10.0f, 10.0f, 1 },   { 9.0f, 10.0f, 1 },    { 10.05f, 10.0f, 1 },
                   { 11.42f, 10.0f, 50 }, { 12.8f, 10.0f, 100 }, { 16.0f, 9.0f, 100 } };
    for (const auto &l : levels)
        EXPECT_EQ(SystemMenuForm::batteryPercent(l.volts, l.cutoff), l.percent) << l.volts;
    const struct
    {
        int percent;
        Qt::GlobalColor color;
    } bands[] = { { 1, Qt::darkRed },     { 10, Qt::darkRed },   { 11, Qt::darkYellow },
                  { 25, Qt::darkYellow }, { 26, Qt::darkGreen }, { 100, Qt::darkGreen } };
    for (const auto &b : bands)
        EXPECT_EQ(SystemMenuForm::batteryColor(b.percent), QColor(b.color)) << b.percent;

    _userSettings.setBatteryCutoff(10.0f);
    SystemMenuForm system;
    EXPECT_EQ(system.batteryMeterPercent(), 100); // the supply monitor's start value
    // A reading equal to the cutoff is the meter's floor, 1 percent, drawn dark red; the label
    // keeps one decimal.
    system.slotBatteryVoltageUpdated(10.0f);
    EXPECT_EQ(system.batteryMeterPercent(), 1);
    EXPECT_EQ(system.batteryMeterColor(), QColor(Qt::darkRed));
    EXPECT_EQ(control<QLabel>(&system, "labelBatteryVoltage")->text(), QStringLiteral("10.0V"));
}

TEST_F(MenuTest, SystemControlsCallTheirSetters)
{
    SystemMenuForm system;
    system.show();
    // Metres first, so the slider counts centimetres and 25 on it stores 25 cm directly.
    control<QComboBox>(&system, "comboBoxDepthUnits")->setCurrentIndex(Units::Meters);
    auto *offset = control<QSlider>(&system, "horizontalSliderTransducerOffset");
    offset->setValue(25);
    EXPECT_FLOAT_EQ(_userSettings.transducerDepthOffsetCentimeters(), 25.0f);
    control<QComboBox>(&system, "comboBoxDepthUnits")->setCurrentIndex(Units::Feet);
    // The slider now counts inches; the stored offset is unchanged.
    EXPECT_EQ(offset->value(), 10);
    EXPECT_FLOAT_EQ(_userSettings.transducerDepthOffsetCentimeters(), 25.0f);
    // 12 in × 2.54 = 30.48 cm is written back, so the store keeps centimetres whatever unit is
    // displayed.
    offset->setValue(12);
    EXPECT_FLOAT_EQ(_userSettings.transducerDepthOffsetCentimeters(), 30.48f);

    // Each combo index maps to one enum value of its setting: simulator 2 is open water, speed 2
    // km/h, coordinate format 0 degrees-minutes-seconds.
    control<QComboBox>(&system, "comboBoxSonarSimulator")->setCurrentIndex(2);
    control<QComboBox>(&system, "comboBoxSpeedUnits")->setCurrentIndex(2);
    control<QComboBox>(&system, "comboBoxCoordinateFormat")->setCurrentIndex(0);
    control<QCheckBox>(&system, "checkBoxKeypadSound")->setChecked(false);
    EXPECT_EQ(_userSettings.sonarMode(), SonarProcess::SimulatorOpenWater);
    EXPECT_EQ(_userSettings.speedUnits(), Speed(Speed::KilometersPerHour));
    EXPECT_EQ(_userSettings.geoDataStringFormat(), GeoData::DegMinSec);
    EXPECT_FALSE(_userSettings.keypadSound());
}

TEST_F(MenuTest, SonarControlsCallTheirSettersInUserUnits)
{
    SonarMenuForm sonar;
    sonar.show();
    auto *range = control<QSlider>(&sonar, "horizontalSliderRange");
    // With a fixed range the slider holds a range index, so 3 selects Range3.
    range->setValue(3);
    EXPECT_EQ(_userSettings.rangeIndex(), AutoRange::Range3);

    // A dynamic range turns the slider into a distance in the default length unit, feet, up to the
    // sonar's maximum in feet; 60 on it stores 60 ft converted to metres.
    control<QCheckBox>(&sonar, "checkBoxRangeDynamic")->setChecked(true);
    EXPECT_TRUE(_userSettings.rangeDynamic());
    EXPECT_EQ(range->maximum(), AutoRange::maxSonarRange(Units::Feet));
    range->setValue(60);
    EXPECT_FLOAT_EQ(_userSettings.dynamicRangeMeters(), Units::feetToMeters(60));

    // Zoom depth is also set in feet and stored in metres.
    control<QSlider>(&sonar, "horizontalSliderZoomDepth")->setValue(40);
    EXPECT_FLOAT_EQ(_userSettings.zoomDepthMeters(), Units::feetToMeters(40));
    // Sensitivity has no unit; the value is stored as is and copied into the label text.
    control<QSlider>(&sonar, "horizontalSliderSensitivity")->setValue(20);
    EXPECT_EQ(_userSettings.sonarSensitivity(), 20);
    EXPECT_EQ(control<QLabel>(&sonar, "labelSensitivity")->text(),
              QStringLiteral("Sensitivity 20"));
    // Cone-angle index 0 is the narrow beam; ping-rate index 1 stores 1.
    control<QComboBox>(&sonar, "comboBoxConeAngle")->setCurrentIndex(0);
    EXPECT_EQ(_userSettings.coneAngle(), SignalProcessor::NarrowBeam);
    control<QComboBox>(&sonar, "comboBoxMaxPingRate")->setCurrentIndex(1);
    EXPECT_EQ(_userSettings.maxPingRate(), 1);
}

TEST_F(MenuTest, ViewSwitchesRelayTheScreenAndMapOnlyLocksThem)
{
    DisplayMenuForm display;
    // ConnectSlots makes the form follow the settings' signals, which the long-F9 call below needs
    // to re-enable the flasher box and untick map-only.
    display.slotAppState(AppState::ConnectSlots);
    display.show();
    QSignalSpy layout(&_userSettings, &UserSettings::signalLayoutChanged);
    // One layout-changed signal per view toggle.
    control<QCheckBox>(&display, "checkBoxChartOnOff")->setChecked(true);
    EXPECT_TRUE(_userSettings.chartVisible());
    EXPECT_EQ(layout.count(), 1);

    // Map-only greys out the flasher box but leaves its own box enabled so it can be turned off
    // again.
    control<QCheckBox>(&display, "checkBoxMapOnly")->setChecked(true);
    EXPECT_TRUE(_userSettings.showMapOnly());
    EXPECT_FALSE(control<QCheckBox>(&display, "checkBoxFlasherOnOff")->isEnabled());
    EXPECT_TRUE(control<QCheckBox>(&display, "checkBoxMapOnly")->isEnabled());
    _userSettings.setShowMapOnly(false, true); // the long F9
    EXPECT_TRUE(control<QCheckBox>(&display, "checkBoxFlasherOnOff")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(&display, "checkBoxMapOnly")->isChecked());

    // "Temperature" waits for a valid water temperature.
    auto *temperature = control<QCheckBox>(&display, "checkBoxTemperatureOnOff");
    EXPECT_FALSE(temperature->isEnabled());
    display.slotWaterTempUpdated(Temperature(4.0f), true);
    EXPECT_TRUE(temperature->isEnabled());
    // The second argument is the validity flag; an invalid reading disables the box again even
    // with a value.
    display.slotWaterTempUpdated(Temperature(4.0f), false);
    EXPECT_FALSE(temperature->isEnabled());
}

TEST_F(MenuTest, LayoutChoiceAppliesOnlyTheLastOfQuickChanges)
{
    DisplayMenuForm display;
    display.show();
    QSignalSpy layout(&_userSettings, &UserSettings::signalLayoutChanged);
    auto *combo = control<QComboBox>(&display, "comboBoxLayout");
    // Two quick choices only start the delay; nothing reaches the store until it ends, and then
    // only the last choice, 3, is stored and signalled once.
    combo->setCurrentIndex(2);
    combo->setCurrentIndex(3);
    EXPECT_TRUE(display.layoutChangePending());
    EXPECT_EQ(_userSettings.userLayout(), 0);
    EXPECT_EQ(layout.count(), 0);
    display.applyLayoutChoice(); // the delay runs out
    EXPECT_FALSE(display.layoutChangePending());
    EXPECT_EQ(_userSettings.userLayout(), 3);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(DisplayMenuForm::layoutDelayMs, 1000);

    // The saved message numbers layouts from one, so stored layout 3 is reported as 4.
    QTest::mouseClick(control<QPushButton>(&display, "pushButtonSaveLayout"), Qt::LeftButton);
    EXPECT_EQ(shownInfo(), QStringLiteral("Layout 4 Saved"));
}

TEST_F(MenuTest, SaveRestoreAndDefaultWithBothStores)
{
    SystemMenuForm system;
    system.show();
    auto *restore = control<QPushButton>(&system, "pushButtonRestoreSettings");
    // Restore first shows Loading... and reads the stores only after the delay, called directly on
    // the next line; with nothing saved yet it says so.
    QTest::mouseClick(restore, Qt::LeftButton);
    EXPECT_EQ(shownInfo(), QStringLiteral("Loading..."));
    system.recallSavedSettings(); // 200 ms later
    EXPECT_EQ(shownInfo(), QStringLiteral("No Saved Settings Available"));

    // With one store saved, that one is applied and the message says so.
    _userSettings.setSonarSensitivity(21);
    // Only the user store is saved; the chart store has nothing, so the message names the missing
    // part while sensitivity still comes back as 21.
    ASSERT_TRUE(_userSettings.save_User());
    _userSettings.setSonarSensitivity(4);
    system.recallSavedSettings();
    EXPECT_EQ(shownInfo(),
              QStringLiteral("Sonar and display settings loaded; no saved chart settings."));
    EXPECT_EQ(_userSettings.sonarSensitivity(), 21);

    // A store that cannot be written is no saved settings (a folder stands
    // where the chart file goes).
    const QString chartFile
        = QFileInfo(QSettings(QStringLiteral("Fenwold"), QStringLiteral("Ordo_GPS_Chart"))
                        .fileName())
              .absoluteFilePath();
    // QSettings yields the file path the chart store writes to; a directory in its place makes the
    // save fail.
    ASSERT_TRUE(QDir().mkpath(chartFile));
    QTest::mouseClick(control<QPushButton>(&system, "pushButtonSaveSettings"), Qt::LeftButton);
    EXPECT_EQ(shownInfo(), QStringLiteral("Settings Not Saved"));
    // Removing the directory lets the next save succeed.
    ASSERT_TRUE(QDir(chartFile).removeRecursively());

    // Both stores are saved, changed, then restored: each returns its saved value, and the UTC
    // list shows 120 minutes as 2.
    _userSettings.setSonarSensitivity(22);
    _userChartSettings.setLocalTimeOffset(120);
    QTest::mouseClick(control<QPushButton>(&system, "pushButtonSaveSettings"), Qt::LeftButton);
    EXPECT_EQ(shownInfo(), QStringLiteral("Settings Saved"));
    // The confirmation box is placed at a fixed overlay position.
    EXPECT_EQ(_Overlay()->dialogLayer()->findChildren<InfoBox *>().last()->pos(), QPoint(415, 200));
    _userSettings.setSonarSensitivity(3);
    _userChartSettings.setLocalTimeOffset(-60);
    system.recallSavedSettings();
    EXPECT_EQ(shownInfo(), QStringLiteral("Saved Settings Loaded"));
    EXPECT_EQ(_userSettings.sonarSensitivity(), 22);
    EXPECT_EQ(_userChartSettings.localTimeOffset(), 120);
    EXPECT_EQ(control<QComboBox>(&system, "comboBoxUtcOffset")->currentText(), QStringLiteral("2"));

    // Defaults take the same two steps as restore: Loading... first, then both stores reset.
    QTest::mouseClick(control<QPushButton>(&system, "pushButtonDefaultSettings"), Qt::LeftButton);
    EXPECT_EQ(shownInfo(), QStringLiteral("Loading..."));
    system.loadDefaultSettings();
    EXPECT_EQ(shownInfo(), QStringLiteral("Default Settings Loaded"));
    EXPECT_EQ(_userSettings.sonarSensitivity(), 15);
    EXPECT_EQ(_userChartSettings.localTimeOffset(), -300);
}

// "Restore" and "Default" bring back view flags written past their setters:
// the main window must be split again from them at once.
TEST_F(MenuTest, RestoreAndDefaultLayOutTheMainWindowAgain)
{
    // Building the window hooks it to the layout manager, so later layout changes resize its sonar
    // pane.
    MainWindow window(nullptr, Qt::FramelessWindowHint); // drives the split from now on
    // A busy timer that does nothing keeps each busy period open until endBusy() clears it, so the
    // test decides when a layout may run.
    _layout.setBusyTimer([](int) {});
    // Ends the busy period, and the one a pending request starts.
    const auto endBusy = [] {
        // Looping covers a request queued while busy: clearing one busy period can start the next.
        while (_layout.busy())
            _layout.clearBusy();
    };
    // Map-only is saved as on, then defaults switch it off in memory, so restore and default
    // disagree about the sonar.
    _userSettings.setShowMapOnly(true, false);
    _userSettings.save_User();
    _userChartSettings.save_User();
    _userSettings.loadDefaults();
    endBusy();
    _layout.updateLayout();
    // With the defaults' sonar shown, the window's sonar pane is wider than one pixel before the
    // cases run.
    ASSERT_GT(window.sonarWindow()->width(), 1);

    auto *system = _MainMenu()->findChild<SystemMenuForm *>();
    ASSERT_NE(system, nullptr);
    const struct
    {
        const char *what;
        void (SystemMenuForm::*load)();
        bool sonarShown;
    } cases[] = {
        { "restore: the map alone", &SystemMenuForm::recallSavedSettings, false },
        { "default: sonar and map", &SystemMenuForm::loadDefaultSettings, true },
    };
    // Each load must re-split at once: restore brings map-only back, so the sonar gets no width in
    // the manager and at most 1 px in the window; default shows it again.
    for (const auto &c : cases) {
        endBusy();
        (system->*c.load)();
        EXPECT_EQ(_layout.layout().sonarWidth > 0, c.sonarShown) << c.what;
        EXPECT_EQ(window.sonarWindow()->width() > 1, c.sonarShown) << c.what;
    }
    endBusy();
    // Puts back a timer that clears the busy period after the requested delay, so the shared
    // manager is not left with the no-op one.
    _layout.setBusyTimer([](int ms) { QTimer::singleShot(ms, &_layout, &LayoutManager::clearBusy); });
}

TEST_F(MenuTest, MainMenuFindsAndSetsWidgetsAnywhere)
{
    MainMenu *menu = _MainMenu();
    ASSERT_EQ(menu->count(), 4);
    EXPECT_EQ(menu->tabText(1), QStringLiteral("GPS Map"));
    EXPECT_EQ(menu->mapTabWidget()->objectName(), QStringLiteral("tabWidgetMap"));
    EXPECT_EQ(menu->geometry(), QRect(QPoint(20, 20), QPoint(780, 460)));

    const struct
    {
        const char *name;
        int tab;
    } targets[] = { { "horizontalSliderIR", 0 },
                    { "horizontalSliderBacklight", 2 },
                    { "comboBoxPowerdown", 3 },
                    { "horizontalSliderSensitivity", 0 } };
    // setHighlightedWidget finds the page holding the named control, switches to that tab and
    // makes the control current there, including the jump from tab 3 back to 0.
    for (const auto &t : targets) {
        menu->setHighlightedWidget(QLatin1String(t.name));
        EXPECT_EQ(menu->currentIndex(), t.tab) << t.name;
        EXPECT_EQ(menu->currentMenuPage()->currentWidget()->objectName(), QLatin1String(t.name));
    }

    // Values go by control type: a nonzero number ticks a checkbox, a number sets a combo or
    // slider, a string sets a label; 7, past the language list, ends on index 1, and -4, below the
    // slider, ends on 0.
    menu->setWidgetValue(QStringLiteral("checkBoxNightMode"), 2);
    menu->setWidgetValue(QStringLiteral("comboBoxLanguage"), 7);
    menu->setWidgetValue(QStringLiteral("horizontalSliderIR"), -4);
    menu->setWidgetValue(QStringLiteral("checkBoxKeypadSound"), false);
    menu->setWidgetValue(QStringLiteral("labelDateTime"), QStringLiteral("Sun, May 3"));
    EXPECT_TRUE(static_cast<QCheckBox *>(menu->getWidget(QStringLiteral("checkBoxNightMode")))
                    ->isChecked());
    EXPECT_EQ(static_cast<QComboBox *>(menu->getWidget(QStringLiteral("comboBoxLanguage")))
                  ->currentIndex(),
              1);
    EXPECT_EQ(
        static_cast<QSlider *>(menu->getWidget(QStringLiteral("horizontalSliderIR")))->value(), 0);
    EXPECT_FALSE(static_cast<QCheckBox *>(menu->getWidget(QStringLiteral("checkBoxKeypadSound")))
                     ->isChecked());
    EXPECT_EQ(static_cast<QLabel *>(menu->getWidget(QStringLiteral("labelDateTime")))->text(),
              QStringLiteral("Sun, May 3"));
    // Set without signals: no setting changed.
    EXPECT_FALSE(_userSettings.nightMode());
    EXPECT_EQ(_userSettings.language(), Language::English);
    EXPECT_TRUE(_userSettings.keypadSound());
}

TEST_F(MenuTest, MenuHotKeys)
{
    MainMenu *menu = _MainMenu();
    menu->setCurrentIndex(2);
    // F9 steps to the next tab and wraps from the last back to the first: 2, 3, 0, 1.
    for (const int expected : { 3, 0, 1 }) {
        QTest::keyClick(menu, Qt::Key_F9);
        EXPECT_EQ(menu->currentIndex(), expected);
    }
    // F8 jumps to the first tab with its IR slider current.
    QTest::keyClick(menu, Qt::Key_F8);
    EXPECT_EQ(menu->currentIndex(), 0);
    EXPECT_EQ(menu->currentMenuPage()->currentWidget()->objectName(),
              QStringLiteral("horizontalSliderIR"));

    // No jumps while a dialog is up.
    _Overlay()->showDialog(new InfoBox(QStringLiteral("Busy"), 0, 14), QPoint(), nullptr);
    menu->setCurrentIndex(3);
    QTest::keyClick(menu, Qt::Key_F7);
    QTest::keyClick(menu, Qt::Key_F9);
    EXPECT_EQ(menu->currentIndex(), 3);
}

TEST_F(MenuTest, MainWindowHotKeysOpenTheMenuOnTheirControl)
{
    MainMenu *menu = _MainMenu();
    menu->setCurrentIndex(3);
    QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    // systemKeyPressEvent reports the key as handled; F7 opens the first tab on its sensitivity
    // slider.
    EXPECT_TRUE(_mainWindow()->systemKeyPressEvent(&f7));
    EXPECT_EQ(menu->currentIndex(), 0);
    EXPECT_EQ(menu->currentMenuPage()->currentWidget()->objectName(),
              QStringLiteral("horizontalSliderSensitivity"));

    // A press followed by longPressRepeats auto-repeat events (the last constructor argument)
    // counts as a long F10, which opens the third tab on the backlight slider.
    QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    _mainWindow()->systemKeyPressEvent(&f10);
    for (int repeat = 0; repeat < MainWindow::longPressRepeats; ++repeat) {
        QKeyEvent held(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier, QString(), true);
        _mainWindow()->systemKeyPressEvent(&held);
    }
    EXPECT_EQ(menu->currentIndex(), 2);
    EXPECT_EQ(menu->currentMenuPage()->currentWidget()->objectName(),
              QStringLiteral("horizontalSliderBacklight"));
}

TEST_F(MenuTest, GpsStatusTabIsAddedOnceWithTheSchemesIcon)
{
    MainMenu menu;
    _userSettings.setSystemColors(LColors::DarkMode);
    // The second call adds nothing: five tabs, the fifth being the GPS status form.
    menu.addGpsStatusTab();
    menu.addGpsStatusTab();
    ASSERT_EQ(menu.count(), 5);
    EXPECT_EQ(menu.tabText(4), QStringLiteral("GPS Status"));
    EXPECT_EQ(menu.widget(4)->objectName(), QStringLiteral("GpsStatusForm"));
    EXPECT_NE(qobject_cast<GpsStatusForm *>(menu.widget(4)), nullptr);
    // The dark scheme shows the light picture. Premultiplying rounds a little
    // differently on other CPUs; the two pictures differ far more than that.
    const QImage shown = menu.tabIcon(4).pixmap(16).toImage();
    const QImage light(QStringLiteral(":/images/GpsIcon.png"));
    const QImage dark(QStringLiteral(":/images/GpsIconDark.png"));
    EXPECT_LE(largestChannelDifference(shown, light), 2);
    EXPECT_GE(largestChannelDifference(shown, dark), 64);
}

TEST_F(MenuTest, SchemeChangedWhileHiddenIsShownOnTheNextShow)
{
    _userSettings.setSystemColors(LColors::DarkMode);
    // Built while the dark scheme is set, and never shown yet.
    MainMenu menu; // styled dark while hidden
    auto *label = menu.findChild<QLabel *>(QStringLiteral("labelSensitivity"));
    const auto textColor = [&] { return label->palette().color(label->foregroundRole()); };
    const struct
    {
        LColors::Colors scheme;
        const char *text;
    } changes[] = { { LColors::Light, "#10181f" },
                    { LColors::DarkMode, "#e8eef4" },
                    { LColors::Light, "#10181f" } };
    // Each change arrives while the menu is hidden and must appear on the next show; returning to
    // Light checks a change is applied every time, not just once.
    for (const auto &c : changes) {
        _userSettings.setSystemColors(c.scheme);
        menu.slotSystemColors(c.scheme); // what the settings' signal does
        menu.show();
        // The label's foreground colour is read from its palette and compared with each scheme's
        // text colour.
        EXPECT_EQ(textColor(), QColor(QLatin1String(c.text))) << c.scheme;
        menu.hide();
    }
}

// The layout brings the flasher back when no panel is left, and ticks the
// menu's box with it.
TEST_F(MenuTest, LayoutFallbackTicksTheFlasherBoxOfTheMenu)
{
    auto *box
        = static_cast<QCheckBox *>(_MainMenu()->getWidget(QStringLiteral("checkBoxFlasherOnOff")));
    ASSERT_NE(box, nullptr);
    // Hides every view so the layout has no panel left.
    for (int view = 0; view < UserSettings::ViewCount; ++view)
        _userSettings.setViewVisible(UserSettings::View(view), false, false);
    // Unticked first, so a tick afterwards can only come from the layout.
    box->setChecked(false);
    QSignalSpy toggled(box, &QCheckBox::toggled);
    _layout.autoLayoutStatus();
    EXPECT_TRUE(_userSettings.flasherVisible());
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(toggled.count(), 0); // set with its signals blocked
}

TEST_F(MenuTest, EveryCaptionFitsItsLabelInBothLanguages)
{
    MainMenu *menu = _MainMenu();
    // Each language is set, then processEvents lets any posted retranslation run before the labels
    // are measured.
    for (Language::Languages language : { Language::English, Language::French }) {
        _userSettings.setLanguage(language);
        QCoreApplication::processEvents();
        for (const QLabel *label : menu->findChildren<QLabel *>()) {
            // Wrapped and rich-text labels are skipped, since the width of one line of text
            // doesn't bound them.
            if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText)
                continue;
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            EXPECT_LE(needed, label->contentsRect().width())
                << label->objectName().toStdString() << " \"" << label->text().toStdString()
                << "\" in language " << language;
        }
    }
    // Back to English so later tests on the shared menu read English captions.
    _userSettings.setLanguage(Language::English);
    QCoreApplication::processEvents();
}
