/*
 * Exercises the map menu built over the main window's map system, and the GPS status page on its
 * own. Tests set stored settings or the engine's depth unit, then build and show a MapMenu. They
 * drive controls found by object name with focus and unit keys, or emit signals from the cartridge
 * manager, the layer interface and the GPS processor. They then check both the controls and what
 * was written back to the settings. The fixture resets user and chart settings and the depth unit
 * before and after each test. It also re-emits the cartridge manager's real map status, so a
 * made-up status emitted by a test does not outlast it.
 */
#include "app/mainwindow.h"
#include "app/overlay.h"
#include "chart/lcartridgemanager.h"
#include "chart/mapsystem.h"
#include "chart/multilayerinterface.h"
#include "forms/advancedmapform.h"
#include "forms/gpsstatusform.h"
#include "forms/mapmenu.h"
#include "forms/mapmenuform.h"
#include "forms/mapusersettingsform.h"
#include "forms/satinfobar.h"
#include "gps/gpsprocessor.h"
#include "settings/geodata.h"
#include "settings/userchartsettings.h"
#include "settings/usersettings.h"
#include "support/allsignals.h"
#include "support/sandbox.h"

#include <navsdk/converter.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>
#include <vector>

namespace {
class MapMenuTest : public SandboxTest
{
protected:
    MapMenuTest()
    {
        _userSettings.loadDefaults();
        _userChartSettings.loadDefaults();
        // The depth unit lives in the engine's global settings; the depth sliders follow it, as
        // the per-unit test shows.
        globalSettings().SetDepthUnit(navsdk::eDepthMeters);
    }
    ~MapMenuTest() override
    {
        _Overlay()->hideAllDialogs();
        _userSettings.loadDefaults();
        _userChartSettings.loadDefaults();
        globalSettings().SetDepthUnit(navsdk::eDepthMeters);
        emit cartridgeManager()->signalMapStatus(cartridgeManager()->mapStatus());
    }

    static MapSystem *mapSystem() { return _mainWindow()->mapSystem(); }
    static LCartridgeManager *cartridgeManager() { return mapSystem()->cartridgeManager(); }
    static navsdk::GlobalSettings &globalSettings()
    {
        return cartridgeManager()->GetGlobalSettings();
    }

    // A map menu with its pages, shown like the main menu shows it.
    std::unique_ptr<MapMenu> shownMenu()
    {
        // The menu is sized, built over the map system and then shown; the caller owns it, and it
        // is deleted at the test's end.
        auto menu = std::make_unique<MapMenu>();
        menu->resize(760, 410);
        menu->buildMenus(mapSystem());
        menu->show();
        return menu;
    }
    static QStringList tabTitles(const MapMenu &menu)
    {
        QStringList titles;
        // Titles are read in tab order and compared whole, so an added, missing or moved page all
        // show.
        for (int i = 0; i < menu.count(); ++i)
            titles << menu.tabText(i);
        return titles;
    }
    template<typename T> static T *control(QWidget *page, const char *name)
    {
        // The control is looked up by object name anywhere under page. A missing control is
        // reported with its name, and the null pointer is returned.
        T *widget = page->findChild<T *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Gives the control the focus in its page and presses a unit key on it.
    static void press(QWidget *control, Qt::Key key)
    {
        // Focus is set first, as a user stepping to the control would; keyClick then sends both
        // the press and the release.
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, key);
    }
};
} // namespace

TEST_F(MapMenuTest, ShowingAnyPageWritesNoSetting)
{
    // Values that no slider or combo shows exactly.
    _userChartSettings.setChartDetailsType(navsdk::eDetailsUser);
    _userChartSettings.setPitch3D(33.3);
    _userChartSettings.setSaftyDepth(4.2f);
    _userChartSettings.setDepthContours(7.7f);
    _userChartSettings.setMultiLayerTransparency(100);
    _userChartSettings.setShallowWater(1.1f);
    _userChartSettings.setMaxFishingRange(33.3f);
    _userChartSettings.setSonarChartLiveTransparency(77);
    _userChartSettings.setSonarChartLiveMinDepth(12.34f);
    _userChartSettings.setMultiLayerName(QStringLiteral("No such layer"));
    _userSettings.setNightMode(true);
    globalSettings().SetDepthUnit(navsdk::eDepthFeet);
    // AllSignals records every signal the two settings objects emit. A page that writes back on
    // show, even the same rounded value, shows up here.
    AllSignals chartSignals(&_userChartSettings);
    AllSignals settingsSignals(&_userSettings);

    auto menu = shownMenu();
    ASSERT_EQ(menu->count(), 6);
    // Each page is made current, and the menu is hidden and shown between two rounds, so both the
    // first showing and a reshowing are covered.
    for (int round = 0; round < 2; ++round) {
        for (int page = 0; page < menu->count(); ++page)
            menu->setCurrentIndex(page);
        menu->hide();
        menu->show();
    }
    EXPECT_EQ(chartSignals.emitted(), QStringList());
    EXPECT_EQ(settingsSignals.emitted(), QStringList());
    EXPECT_FLOAT_EQ(_userChartSettings.safetyDepth(), 4.2f);
    EXPECT_FLOAT_EQ(_userChartSettings.depthContours(), 7.7f);
    EXPECT_EQ(_userChartSettings.multiLayerTransparency(), 100);
    EXPECT_EQ(_userChartSettings.multiLayerName(), QStringLiteral("No such layer"));
    EXPECT_DOUBLE_EQ(_userChartSettings.pitch3D(), 33.3);
    // The pages show the values, in feet.
    MapMenuForm *settings = menu->settingsPage();
    // In feet, 4.2 m is 13.78 ft and 7.7 m is 25.26 ft, rounded to positions 14 and 25. Alpha 100
    // is 100 × 100 / 255 = 39.2, so 39 %.
    EXPECT_EQ(control<QSlider>(settings, "horizontalSliderSafetyDepth")->value(), 14);
    EXPECT_EQ(control<QSlider>(settings, "horizontalSliderDepthContours")->value(), 25);
    EXPECT_EQ(control<QSlider>(settings, "horizontalSliderLayerTransparency")->value(), 39);
    // The stored name matches no list entry, so "None" is current while the name itself stays
    // stored.
    EXPECT_EQ(control<QListWidget>(settings, "listWidgetLayers")->currentItem()->text(),
              QStringLiteral("None"));
    // Night mode holds the chart colours at "Night".
    auto *colors = control<QComboBox>(settings, "comboBoxColors");
    EXPECT_EQ(colors->currentText(), QStringLiteral("Night"));
    EXPECT_FALSE(colors->isEnabled());
    // 33.3 m is 109.25 ft, shown as position 109.
    EXPECT_EQ(control<QSlider>(menu->advancedPage(), "horizontalSliderMaxFishRange")->value(), 109);
}

TEST_F(MapMenuTest, DetailsPageComesAndGoesWithTheUserDetailsType)
{
    const QStringList withoutDetails { "Settings", "Advanced", "Waypoints && Routes", "Holes",
                                       "Satellites" };
    const QStringList withDetails { "Settings", "Details", "Advanced", "Waypoints && Routes",
                                    "Holes", "Satellites" };
    auto menu = shownMenu();
    EXPECT_EQ(tabTitles(*menu), withoutDetails);
    auto *details = control<QComboBox>(menu->settingsPage(), "comboBoxDetails");
    ASSERT_EQ(details->currentText(), QStringLiteral("All"));

    // F6 on the combo steps "All" to "User".
    press(details, Qt::Key_F6);
    // The type is written at once, and the details page is inserted at index 1, right after
    // Settings.
    EXPECT_EQ(_userChartSettings.chartDetailsType(), navsdk::eDetailsUser);
    EXPECT_EQ(tabTitles(*menu), withDetails);
    ASSERT_NE(menu->settingsPage()->detailsPage(), nullptr);
    EXPECT_EQ(menu->widget(1), menu->settingsPage()->detailsPage());
    // Choosing "User" again adds no second page.
    _userChartSettings.setChartDetailsType(navsdk::eDetailsUser);
    // The slot is called directly with the type already stored; the page count stays six.
    menu->settingsPage()->slotChartDetailsType(navsdk::eDetailsUser);
    EXPECT_EQ(menu->count(), 6);

    // A type from elsewhere (a restore) removes it and the combo follows.
    _userChartSettings.setChartDetailsType(navsdk::eDetailsStandard);
    // Setting the type in the store alone, not through the combo, drops the page and moves the
    // combo, and the combo's change writes no other type back.
    EXPECT_EQ(tabTitles(*menu), withoutDetails);
    EXPECT_EQ(details->currentText(), QStringLiteral("Standard"));
    EXPECT_EQ(_userChartSettings.chartDetailsType(), navsdk::eDetailsStandard);
}

TEST_F(MapMenuTest, DetailsPageStoresTheTickedDetailsWhenLeft)
{
    _userChartSettings.setChartDetailsType(navsdk::eDetailsUser);
    _userChartSettings.setChartDetails({ QStringLiteral("0Lakes") });
    auto menu = shownMenu();
    // Index 1 is the details page, present because the type was User before the menu was built.
    menu->setCurrentIndex(1);
    MapUserSettingsForm *page = menu->settingsPage()->detailsPage();
    ASSERT_EQ(menu->currentWidget(), page);
    auto *coastline = control<QCheckBox>(page, "cbx0");
    auto *lakes = control<QCheckBox>(page, "cbx1");
    EXPECT_TRUE(coastline->isChecked()); // the engine's standard state
    EXPECT_FALSE(lakes->isChecked()); // the stored choice
    EXPECT_EQ(coastline->text(), QStringLiteral("Coastline"));

    // F12 toggles the focused box, but the change stays on the page until the page is left.
    press(coastline, Qt::Key_F12);
    EXPECT_EQ(_userChartSettings.chartDetails(), QStringList { "0Lakes" }); // not yet
    menu->setCurrentIndex(0);
    const QStringList stored = _userChartSettings.chartDetails();
    // Leaving the page stores one entry per check box, as a state prefix before the caption.
    // Coastline, now unticked, is stored as 0Coastline, the same form as the unticked Lakes.
    ASSERT_EQ(stored.size(), page->findChildren<QCheckBox *>().size());
    EXPECT_EQ(stored[0], QStringLiteral("0Coastline"));
    EXPECT_EQ(stored[1], QStringLiteral("0Lakes"));
    EXPECT_EQ(_userChartSettings.chartDetailsType(), navsdk::eDetailsUser);

    // "Uncheck All" with F12, then leaving by another type: nothing more is
    // written and the type stays the chosen one.
    menu->setCurrentIndex(1);
    press(page->findChild<QPushButton *>(QStringLiteral("pushButtonUncheckAll")), Qt::Key_F12);
    _userChartSettings.setChartDetailsType(navsdk::eDetailsAll);
    EXPECT_EQ(_userChartSettings.chartDetailsType(), navsdk::eDetailsAll);
    EXPECT_EQ(_userChartSettings.chartDetails(), stored);
    // With the User type gone the details page is removed and five tabs remain.
    EXPECT_EQ(menu->count(), 5);
}

TEST_F(MapMenuTest, SafetyDepthAndContoursInEachDepthUnit)
{
    const struct
    {
        navsdk::EDepthUnit unit;
        int top;
        int tick;
        int value; // a position, stored converted to metres
    } cases[] = {
        { navsdk::eDepthMeters, 20, 1, 7 },
        { navsdk::eDepthFeet, 60, 10, 20 },
        { navsdk::eDepthFathoms, 10, 1, 3 },
    };
    // For each unit the maximum and the tick change; slider positions are whole units of that
    // unit, and the settings hold metres.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unit);
        _userChartSettings.loadDefaults();
        globalSettings().SetDepthUnit(c.unit);
        auto menu = shownMenu();
        MapMenuForm *page = menu->settingsPage();
        auto *safety = control<QSlider>(page, "horizontalSliderSafetyDepth");
        auto *contours = control<QSlider>(page, "horizontalSliderDepthContours");
        EXPECT_EQ(safety->maximum(), c.top);
        EXPECT_EQ(safety->tickInterval(), c.tick);
        // The contours slider has one position past the safety slider's top, and that position
        // stands for all contours.
        EXPECT_EQ(contours->maximum(), c.top + 1);
        // All contours by default: the slider's top.
        EXPECT_EQ(contours->value(), c.top + 1);

        const float meters
            = float(navsdk::Converter::ConvertDepth(c.value, c.unit, navsdk::eDepthMeters));
        safety->setValue(c.value);
        // In feet, for example, position 20 is stored as 20 × 0.3048 = 6.096 m.
        EXPECT_NEAR(_userChartSettings.safetyDepth(), meters, 1e-4);
        // One step down from the top is a depth, one back up is all again.
        press(contours, Qt::Key_F5);
        // F5 from the all position steps to the top value, stored as that many units in metres. F6
        // back stores 255, the all marker.
        EXPECT_NEAR(_userChartSettings.depthContours(),
                    navsdk::Converter::ConvertDepth(c.top, c.unit, navsdk::eDepthMeters), 1e-4);
        press(contours, Qt::Key_F6);
        EXPECT_EQ(_userChartSettings.depthContours(), 255.0f);
        // Shown again, the stored metres come back as the same positions.
        menu->hide();
        // Reshowing reads the stored metres back into the same positions, and 255 into the extra
        // top position.
        menu->show();
        EXPECT_EQ(safety->value(), c.value);
        EXPECT_EQ(contours->value(), c.top + 1);
    }
}

TEST_F(MapMenuTest, TransparencyPercentAndAlphaRoundToTheNearest)
{
    const struct
    {
        int percent;
        int alpha;
    } toAlpha[] = { { 0, 0 }, { 1, 3 }, { 50, 128 }, { 59, 150 }, { 99, 252 }, { 100, 255 } };
    const struct
    {
        int alpha;
        int percent;
    } toPercent[]
        = { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 128, 50 }, { 150, 59 }, { 254, 100 }, { 255, 100 } };
    // Percent to alpha rounds percent × 255 / 100 to the nearest: 1 % is 2.55, so 3; 50 % is
    // 127.5, so 128; 59 % is 150.45, so 150.
    for (const auto &c : toAlpha)
        EXPECT_EQ(MapMenuForm::transparencyAlpha(c.percent), c.alpha) << c.percent << " %";
    // Alpha to percent rounds alpha × 100 / 255: 1 is 0.39, so 0; 2 is 0.78, so 1; 254 is 99.6, so
    // 100.
    for (const auto &c : toPercent)
        EXPECT_EQ(MapMenuForm::transparencyPercent(c.alpha), c.percent) << c.alpha;

    // Through the controls of both pages.
    _userChartSettings.setMultiLayerName(QStringLiteral("Grid"));
    auto menu = shownMenu();
    auto *layer = control<QSlider>(menu->settingsPage(), "horizontalSliderLayerTransparency");
    EXPECT_EQ(layer->value(), 59); // 150 stored
    EXPECT_EQ(control<QLabel>(menu->settingsPage(), "labelLayerTransparency")->text(),
              QStringLiteral("Transparency 59%"));
    // F6 steps one percent up, and 60 % is stored as 153.
    press(layer, Qt::Key_F6);
    EXPECT_EQ(_userChartSettings.multiLayerTransparency(), 153);
    menu->setCurrentIndex(1);
    // The sonar live slider on the advanced page uses the same conversion, so 50 % is stored as
    // 128.
    control<QSlider>(menu->advancedPage(), "horizontalSliderSonarChartLiveTransparency")
        ->setValue(50);
    EXPECT_EQ(_userChartSettings.sonarChartLiveTransparency(), 128);
}

TEST_F(MapMenuTest, LayerListChoosesTheLayerAndItsMode)
{
    auto menu = shownMenu();
    MapMenuForm *page = menu->settingsPage();
    auto *layers = control<QListWidget>(page, "listWidgetLayers");
    auto *mode = control<QComboBox>(page, "comboBoxLayerMode");
    ASSERT_EQ(layers->count(), 2);
    EXPECT_FALSE(mode->isEnabled()); // no layer shown
    // On the list F2 picks Grid and F1 picks None. The mode combo is enabled only while Grid is
    // chosen.
    press(layers, Qt::Key_F2);
    EXPECT_EQ(_userChartSettings.multiLayerName(), QStringLiteral("Grid"));
    EXPECT_TRUE(mode->isEnabled());
    // F6 steps the mode combo forward, here to land and sea.
    press(mode, Qt::Key_F6);
    EXPECT_EQ(_userChartSettings.multiLayerMode(), navsdk::eLayerLandAndSea);
    // A new list from the engine keeps the choice.
    emit mapSystem()->chartViewMultiLayer()->signalLayersListChanged();
    // After the engine reports a new list, the current row is still Grid.
    EXPECT_EQ(layers->currentItem()->text(), QStringLiteral("Grid"));
    press(layers, Qt::Key_F1);
    EXPECT_EQ(_userChartSettings.multiLayerName(), QStringLiteral("None"));
    EXPECT_FALSE(mode->isEnabled());
}

TEST_F(MapMenuTest, CommunityEditsAreLockedWithTheirReason)
{
    // The engine has no source of community edits.
    ASSERT_NE(cartridgeManager()->GetFeatureAvailability(navsdk::eFeatureCommunityLayer), 0);
    auto menu = shownMenu();
    MapMenuForm *page = menu->settingsPage();
    // With the feature reported unavailable the box is disabled, and the reason label is shown
    // with the cause.
    EXPECT_FALSE(control<QCheckBox>(page, "checkBoxCommunityEdits")->isEnabled());
    auto *reason = control<QLabel>(page, "labelCommunityEditsReason");
    EXPECT_TRUE(reason->isVisible());
    EXPECT_EQ(reason->text(), QStringLiteral("Community Edits: no data source"));
}

TEST_F(MapMenuTest, LiveControlsOnlyWithMountedChartsAndTheSonarLog)
{
    using S = LCartridgeManager::MapStatus;
    const struct
    {
        S status;
        bool sonarLog;
        bool enabled;
    } cases[] = {
        { S::NoCard, true, false },         { S::CardPresent, true, false },
        { S::CartridgeAdded, true, false }, { S::ChartsMounted, true, true },
        { S::ChartsMounted, false, false },
    };
    // Only ChartsMounted with the sonar log on enables the live controls; each earlier card state,
    // or the log off, disables them.
    auto menu = shownMenu();
    menu->setCurrentIndex(1);
    AdvancedMapForm *page = menu->advancedPage();
    auto *mode = control<QComboBox>(page, "comboBoxSonarChartLiveMode");
    QStringList modes;
    for (int i = 0; i < mode->count(); ++i)
        modes << mode->itemText(i);
    EXPECT_EQ(modes, (QStringList { "Off", "Record", "History" }));
    const char *liveControls[] = { "comboBoxSonarChartLiveMode", "comboBoxSonarChartLiveColor",
                                   "horizontalSliderSonarChartLiveTransparency",
                                   "horizontalSliderSonarChartLiveMinDepth" };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " log " << c.sonarLog);
        _userChartSettings.setSonarLogRecord(c.sonarLog);
        // The status is emitted by hand, so no card has to be present.
        emit cartridgeManager()->signalMapStatus(c.status);
        EXPECT_EQ(page->liveControlsEnabled(), c.enabled);
        for (const char *name : liveControls)
            EXPECT_EQ(control<QWidget>(page, name)->isEnabled(), c.enabled) << name;
        // The sonar log box itself always works.
        EXPECT_TRUE(control<QCheckBox>(page, "checkBoxSonarLog")->isEnabled());
    }
    // Switching the log off with its box locks the live controls at once.
    emit cartridgeManager()->signalMapStatus(S::ChartsMounted);
    _userChartSettings.setSonarLogRecord(true);
    // refresh makes the page show the log as on before F5 is pressed on its box.
    page->refresh();
    // F5 on the box clears the log setting, and the live controls lock without another status
    // signal.
    press(control<QCheckBox>(page, "checkBoxSonarLog"), Qt::Key_F5);
    EXPECT_FALSE(_userChartSettings.sonarLogRecord());
    EXPECT_FALSE(mode->isEnabled());
}

TEST_F(MapMenuTest, AdvancedDepthsAreStoredInMetres)
{
    globalSettings().SetDepthUnit(navsdk::eDepthFeet);
    auto menu = shownMenu();
    menu->setCurrentIndex(1);
    AdvancedMapForm *page = menu->advancedPage();
    auto *shallow = control<QSlider>(page, "horizontalSliderShallowWater");
    // In feet the slider has 60 one-foot positions; F6 moves to 1 ft, stored as 0.3048 m and
    // labelled in feet.
    EXPECT_EQ(shallow->maximum(), 60);
    press(shallow, Qt::Key_F6);
    EXPECT_NEAR(_userChartSettings.shallowWater(), 0.3048, 1e-4);
    EXPECT_EQ(control<QLabel>(page, "labelShallowWater")->text(),
              QStringLiteral("Shallow Water 1ft"));
    // The live colour takes keys once a card's charts are mounted.
    auto *liveColor = control<QComboBox>(page, "comboBoxSonarChartLiveColor");
    // Before charts are mounted the key leaves the colour at Black; after the status signal the
    // same key steps it to Red.
    press(liveColor, Qt::Key_F6);
    EXPECT_EQ(_userChartSettings.sonarChartLiveColor(), BasicColors(BasicColors::Black));
    emit cartridgeManager()->signalMapStatus(LCartridgeManager::ChartsMounted);
    press(liveColor, Qt::Key_F6);
    EXPECT_EQ(_userChartSettings.sonarChartLiveColor(), BasicColors(BasicColors::Red));
}

namespace {
GpsProcessor::SatelliteTable sky(std::initializer_list<std::pair<int, int>> numberAndStrength)
{
    // Every slot is first marked empty with nr -1, then satellite n goes in slot n - 1 with its
    // strength.
    GpsProcessor::SatelliteTable table;
    for (GpsProcessor::Satellite &satellite : table)
        satellite.nr = -1;
    for (const auto &[number, strength] : numberAndStrength) {
        table[number - 1].nr = number;
        table[number - 1].snr = strength;
    }
    return table;
}
} // namespace

TEST_F(MapMenuTest, ChannelsAndTheFourBestAverage)
{
    // The average takes the four strongest satellites with strength above zero, rounded. Three
    // gives (40 + 35 + 30) / 3 = 35, and six takes 44, 41, 39 and 36 for 40. 33 and 28 give 30.5,
    // shown as 31, and fourteen takes 41, 40, 39 and 38 for 39.5, shown as 40.
    const struct
    {
        const char *name;
        GpsProcessor::SatelliteTable table;
        QString average;
        std::vector<int> ids; // the channels in order
    } cases[] = {
        { "empty sky", sky({}), "0", {} },
        { "one", sky({ { 7, 31 } }), "31", { 7 } },
        { "three", sky({ { 2, 40 }, { 9, 30 }, { 5, 35 } }), "35", { 2, 5, 9 } },
        // Seen but not tracked: shown, not averaged.
        { "untracked", sky({ { 2, 40 }, { 3, 0 } }), "40", { 2, 3 } },
        { "six",
          sky({ { 1, 10 }, { 2, 44 }, { 3, 41 }, { 4, 20 }, { 5, 39 }, { 6, 36 } }),
          "40",
          { 1, 2, 3, 4, 5, 6 } },
        // SBAS 46 is satellite 133, GLONASS 70 is 6.
        { "constellations", sky({ { 46, 33 }, { 70, 28 } }), "31", { 133, 6 } },
        // Fourteen seen: the two weakest get no channel.
        { "fourteen",
          sky({ { 1, 30 },
                { 2, 31 },
                { 3, 5 },
                { 4, 32 },
                { 5, 33 },
                { 6, 34 },
                { 7, 35 },
                { 8, 36 },
                { 9, 37 },
                { 10, 38 },
                { 11, 6 },
                { 12, 39 },
                { 13, 40 },
                { 14, 41 } }),
          "40",
          { 1, 2, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14 } },
    };
    GpsStatusForm page;
    // Only satellite 2 is flagged as in the fix, so only its bar, wherever it lands, reports
    // usedInFix.
    GpsProcessor::SatelliteFlags inFix {};
    inFix[1] = 1; // satellite 2
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        page.showSatellites(c.table, inFix);
        EXPECT_EQ(control<QLabel>(&page, "labelFourBest")->text(), c.average);
        // Bars hold the satellites in table order, not by strength, with ids converted as 46
        // becomes 133; channels past the list show -1.
        for (int channel = 1; channel <= GpsStatusForm::channels; ++channel) {
            auto *bar = page.findChild<SatInfoBar *>(QStringLiteral("widgetBar_%1").arg(channel));
            ASSERT_NE(bar, nullptr);
            const size_t index = size_t(channel - 1);
            EXPECT_EQ(bar->satelliteId(), index < c.ids.size() ? c.ids[index] : -1) << channel;
            EXPECT_EQ(bar->usedInFix(), index < c.ids.size() && c.ids[index] == 2) << channel;
        }
    }
}

TEST_F(MapMenuTest, StatusPageTextsFollowTheProcessorsSignals)
{
    GpsStatusForm page;
    QLabel *fix = control<QLabel>(&page, "labelFix");
    using G = GpsProcessor;
    const struct
    {
        G::RMC_FixMode mode;
        G::GSA_FixType type;
        G::GGA_FixQuality quality;
        const char *text;
    } fixes[] = {
        { G::NotValid, G::NoFix, G::Invalid, "None" },
        { G::Autonomous, G::Fix2D, G::GpsFix, "2D" },
        { G::Autonomous, G::Fix3D, G::GpsFix, "3D" },
        { G::Differential, G::Fix3D, G::DgpsFix, "3D, WAAS" },
        { G::Autonomous, G::Fix3D, G::DgpsFix, "3D, WAAS" },
    };
    // A DGPS quality gives the WAAS suffix whatever the RMC mode, while 2D or 3D comes from the
    // GSA type.
    for (const auto &c : fixes) {
        emit _gpsProcessor.signalGpsFix(c.mode, c.type, c.quality);
        EXPECT_EQ(fix->text(), QLatin1String(c.text));
    }

    // Dilutions are shown with one decimal, rounded: 1.58 becomes 1.6 and 0.94 becomes 0.9.
    emit _gpsProcessor.signalGpsFixQuality(1.58f, 0.94f, 12.0f);
    EXPECT_EQ(control<QLabel>(&page, "labelPdop")->text(), QStringLiteral("PDOP: 1.6"));
    EXPECT_EQ(control<QLabel>(&page, "labelHdop")->text(), QStringLiteral("HDOP: 0.9"));
    EXPECT_EQ(control<QLabel>(&page, "labelVdop")->text(), QStringLiteral("VDOP: 12.0"));
    emit _gpsProcessor.signalCourseUpdated(271.04f);
    EXPECT_EQ(control<QLabel>(&page, "labelCog")->text(), QStringLiteral("COG: 271.0°"));

    const struct
    {
        Speed::Units units;
        const char *text;
    } speeds[] = { { Speed::Knots, "5.4 Knots" },
                   { Speed::MilesPerHour, "6.2 MPH" },
                   { Speed::KilometersPerHour, "10.0 km/h" } };
    // The speed is sent once, in km/h as the last row shows. Changing the unit setting alone
    // redraws the label: 10 km/h is 5.4 knots and 6.2 mph.
    emit _gpsProcessor.signalSpeedUpdated(10.0f);
    for (const auto &c : speeds) {
        _userSettings.setSpeedUnits(Speed(c.units)); // the page follows the unit
        EXPECT_EQ(control<QLabel>(&page, "labelSpeed")->text(), QLatin1String(c.text));
    }

    // The tm is filled with its own offsets: years count from 1900 and months from 0. The time
    // label uses a 12-hour clock with am or pm.
    tm local {};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 17;
    local.tm_hour = 13;
    local.tm_min = 5;
    local.tm_sec = 9;
    emit _gpsProcessor.signalDateTimeUpdated(local, local);
    EXPECT_EQ(control<QLabel>(&page, "labelDate")->text(), QStringLiteral("Sat, January 17, 2026"));
    EXPECT_EQ(control<QLabel>(&page, "labelTime")->text(), QStringLiteral("1:05:09 pm"));

    // The position is in units of 1e-7 degree. The labels must equal GeoData's own text in the
    // current format and follow a format change without a new position.
    emit _gpsProcessor.signalPositionUpdated(GeoPos2D { 462377413, -937739347 });
    for (GeoData::StringFormat format : { GeoData::DegMinSec, GeoData::Degrees }) {
        _userSettings.setGeoDataStringFormat(format);
        EXPECT_EQ(control<QLabel>(&page, "labelLat")->text(),
                  GeoData::latToString(46.2377413, format));
        EXPECT_EQ(control<QLabel>(&page, "labelLon")->text(),
                  GeoData::lonToString(-93.7739347, format));
    }

    // The receiver falls silent: the fix is lost, and with it speed and DOP.
    emit _gpsProcessor.signalGpsFix(G::NotValid, G::NoFix, G::Invalid);
    // A no-fix signal also resets speed and the dilutions to --.
    EXPECT_EQ(fix->text(), QStringLiteral("None"));
    EXPECT_EQ(control<QLabel>(&page, "labelSpeed")->text(), QStringLiteral("--"));
    EXPECT_EQ(control<QLabel>(&page, "labelPdop")->text(), QStringLiteral("PDOP: --"));
}

TEST_F(MapMenuTest, EveryCaptionFitsItsLabelInBothLanguages)
{
    // The User type adds the details page, so its labels are checked too.
    _userChartSettings.setChartDetailsType(navsdk::eDetailsUser);
    auto menu = shownMenu();
    // A DGPS fix and a three-digit speed fill the status labels with longer texts before widths
    // are measured.
    emit _gpsProcessor.signalGpsFix(GpsProcessor::Differential, GpsProcessor::Fix3D,
                                    GpsProcessor::DgpsFix);
    emit _gpsProcessor.signalSpeedUpdated(88.8f);
    for (Language::Languages language : { Language::English, Language::French }) {
        // processEvents runs the pending events, so the pages show the new language before they
        // are read.
        _mainWindow()->slotLanguage(language);
        QCoreApplication::processEvents();
        EXPECT_EQ(menu->tabText(0),
                  language == Language::French ? QStringLiteral("Réglages")
                                               : QStringLiteral("Settings"));
        for (int page = 0; page < menu->count(); ++page) {
            menu->setCurrentIndex(page);
            // Every non-empty label on each current page must fit its contents rectangle in its
            // own font.
            for (const QLabel *label : menu->widget(page)->findChildren<QLabel *>()) {
                if (label->text().isEmpty())
                    continue;
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                          label->contentsRect().width())
                    << label->objectName().toStdString() << " \"" << label->text().toStdString()
                    << "\" in language " << language;
            }
        }
    }
    // English is restored so that later tests see English captions.
    _mainWindow()->slotLanguage(Language::English);
    QCoreApplication::processEvents();
}
