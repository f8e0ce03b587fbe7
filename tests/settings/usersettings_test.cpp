/*
 * Exercises the persistent settings store: its defaults, the clamping in every setter, signals
 * sent only on real changes, and the forwarding of sonar, front-end and backlight values to
 * `_sonarSystem` and to ShellRunner. It also covers night mode and the two QSettings copies, the
 * automatic one and the user one, with their save, load and recall paths. The fixture owns one
 * UserSettings and resolves config paths under the sandbox root, and its helpers write raw file
 * content or read it back to prove that loading leaves a file byte-for-byte unchanged. The helpers
 * expectDefaults, changeEverything and expectEverythingChanged work as a set: the second moves
 * every value off its default, and the third checks what a round trip must restore. Start-up
 * always goes through slotAppState(LoadData).
 */
#include "settings/usersettings.h"

#include "platform/shellrunner.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>

#include <cmath>
#include <functional>

namespace {
// The store runs this line through ShellRunner to set the panel brightness, and %1 receives the
// clamped level. Tests therefore compare recorded commands against arg(level).
const QString backlightCommand
    = QStringLiteral("echo %1 > /sys/class/backlight/backlight/brightness");

class UserSettingsTest : public SandboxTest
{
protected:
    // Builds the ini path under the sandbox root where these tests expect QSettings to keep the
    // file for the given application name.
    QString configFile(const QString &application) const
    {
        return sandbox.root() + QStringLiteral("/config/Fenwold/") + application
            + QStringLiteral(".conf");
    }
    // The directory is created first because opening a QFile for writing does not create missing
    // folders. The ASSERT inside this void helper leaves only the helper, not the calling test.
    void writeConfig(const QString &application, const QByteArray &content) const
    {
        QDir().mkpath(sandbox.root() + QStringLiteral("/config/Fenwold"));
        QFile file(configFile(application));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A missing file reads back as an empty array, so a missing file and an empty file compare
    // equal.
    QByteArray readConfig(const QString &application) const
    {
        QFile file(configFile(application));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The start-up step of the store: recall the automatic copy.
    static void loadData(UserSettings &settings) { settings.slotAppState(AppState::LoadData); }

    // Rebuilt for every test. Until loadData or loadDefaults runs it holds the constructor's
    // values, which in places differ from the defaults.
    UserSettings settings;
};

// Every value of the Default column, as the getters report it.
void expectDefaults(const UserSettings &s)
{
    EXPECT_EQ(s.sonarSensitivity(), 15);
    EXPECT_EQ(s.rangeIndex(), AutoRange::Range2);
    EXPECT_TRUE(s.rangeAuto());
    EXPECT_FALSE(s.rangeDynamic());
    EXPECT_FLOAT_EQ(s.dynamicRangeMeters(), 6.096f);
    EXPECT_TRUE(s.zoomDepthAuto());
    EXPECT_FLOAT_EQ(s.zoomDepthMeters(), 10.0f);
    EXPECT_EQ(s.zoomRangeIndex(), AutoZoom::Zoom1);
    EXPECT_EQ(s.interferenceRejection(), 0);
    EXPECT_EQ(s.targetAdjust(), 0);
    EXPECT_EQ(s.coneAngle(), 1);
    EXPECT_EQ(s.gainMode(), 0);
    EXPECT_EQ(s.maxPingRate(), 3);
    // Same order and values as the default arrangement the layout slot tests use. Streaming
    // viewKey makes a failure name the view that is wrong.
    const bool views[] = { true, true, false, false, false, true, true, false, true, true, false };
    for (int v = 0; v < UserSettings::ViewCount; ++v)
        EXPECT_EQ(s.viewVisible(UserSettings::View(v)), views[v])
            << UserSettings::viewKey(UserSettings::View(v));
    EXPECT_EQ(s.echoColorIndex(), 2);
    EXPECT_EQ(s.backgroundColorIndex(), 2);
    EXPECT_EQ(s.bottomEnhance(), 0);
    // Default brightness level, which also appears as the first-start shell command arg(12).
    EXPECT_EQ(s.backlightLevel(), 12);
    EXPECT_EQ(s.userLayout(), 0);
    EXPECT_FALSE(s.showSavedRoute());
    EXPECT_TRUE(s.savedRouteName().isEmpty());
    EXPECT_EQ(s.savedRouteColor(), BasicColors(BasicColors::Black));
    EXPECT_TRUE(s.showLiveRoute());
    EXPECT_EQ(s.liveRouteColor(), BasicColors(BasicColors::Black));
    EXPECT_TRUE(s.showSavedWaypoints());
    EXPECT_EQ(s.goToWaypointColor(), BasicColors(BasicColors::Black));
    EXPECT_EQ(s.language(), Language::English);
    EXPECT_EQ(s.lengthUnits(), Units::Feet);
    EXPECT_EQ(s.temperatureUnits(), Temperature::Fahrenheit);
    EXPECT_EQ(s.speedUnits(), Speed(Speed::MilesPerHour));
    EXPECT_EQ(s.geoDataStringFormat(), GeoData::Degrees);
    EXPECT_FLOAT_EQ(s.transducerDepthOffsetCentimeters(), 0.0f);
    EXPECT_EQ(s.sonarMode(), SonarProcess::SimulatorOff);
    EXPECT_EQ(s.systemColors(), LColors::DarkMode);
    EXPECT_FALSE(s.nightMode());
    EXPECT_TRUE(s.keypadSound());
    EXPECT_FLOAT_EQ(s.batteryCutoff(), 9.0f);
    EXPECT_EQ(s.batteryChemistry(), BatteryCurve::SealedLeadAcid);
    EXPECT_EQ(s.batteryCapacityAh(), 7);
    EXPECT_TRUE(s.batteryTemperatureAuto());
    EXPECT_EQ(s.batteryCelsius(), 20);
    EXPECT_EQ(s.backlightDimMinutes(), 0) << "the backlight does not dim unless asked";
}

// Moves every setting away from its default.
void changeEverything(UserSettings &s)
{
    s.setSonarSensitivity(20);
    s.setRangeIndex(AutoRange::Range6);
    s.setRangeAuto(false);
    s.setRangeDynamic(true);
    s.setDynamicRangeMeters(30.48f);
    s.setZoomDepthAuto(false);
    s.setZoomDepthMeters(4.5f);
    s.setZoomRangeIndex(AutoZoom::Zoom3);
    s.setInterferenceRejection(7);
    s.setTargetAdjust(4);
    s.setConeAngle(SignalProcessor::NarrowBeam);
    s.setGainMode(SignalProcessor::GainMode1);
    s.setMaxPingRate(1);
    // Each view is flipped against its own default, so the change holds whichever views start
    // visible. False skips the relayout for each flag.
    for (int v = 0; v < UserSettings::ViewCount; ++v) {
        const auto view = UserSettings::View(v);
        s.setViewVisible(view, !UserSettings::viewDefault(view), false);
    }
    s.setEchoColorIndex(0);
    s.setBackgroundColorIndex(3);
    s.setBottomEnhance(9);
    s.setBacklightLevel(17);
    // SelectOnly stores only the index. A Recall here would overwrite the view flags set just
    // above.
    s.setUserLayout(3, UserDisplaySettings::SelectOnly);
    s.setShowSavedRoute(true);
    s.setSavedRouteName(QStringLiteral("Pike bay"));
    s.setSavedRouteColor(BasicColors::Fushia);
    s.setShowLiveRoute(false);
    s.setLiveRouteColor(BasicColors::Teal);
    s.setShowSavedWaypoints(false);
    s.setGoToWaypointColor(BasicColors::Red);
    s.setLanguage(Language::French);
    s.setTemperatureUnits(Temperature::Celsius);
    s.setSpeedUnits(Speed::KilometersPerHour);
    s.setGeoDataStringFormat(GeoData::DegSec);
    // 120 cm lies under both offset limits, 304.8 cm in feet and 300 cm in metres, so the later
    // switch to metres keeps it.
    s.setTransducerDepthOffsetCentimeters(120.0f);
    s.setSonarMode(SonarProcess::SimulatorOpenWater);
    s.setSystemColors(LColors::Light);
    s.setKeypadSound(false);
    s.setBatteryCutoff(10.5f);
    s.setBatteryChemistry(BatteryCurve::LithiumIronPhosphate);
    s.setBatteryCapacityAh(12);
    s.setBatteryTemperatureAuto(false);
    s.setBatteryCelsius(-10);
    s.setBacklightDimMinutes(5);
    // Last: the unit also limits the offset and the dynamic range.
    s.setLengthUnits(Units::Meters);
}

void expectEverythingChanged(const UserSettings &s)
{
    EXPECT_EQ(s.sonarSensitivity(), 20);
    EXPECT_EQ(s.rangeIndex(), AutoRange::Range6);
    EXPECT_FALSE(s.rangeAuto());
    EXPECT_TRUE(s.rangeDynamic());
    EXPECT_FLOAT_EQ(s.dynamicRangeMeters(), 30.48f);
    EXPECT_FALSE(s.zoomDepthAuto());
    EXPECT_FLOAT_EQ(s.zoomDepthMeters(), 4.5f);
    EXPECT_EQ(s.zoomRangeIndex(), AutoZoom::Zoom3);
    EXPECT_EQ(s.interferenceRejection(), 7);
    EXPECT_EQ(s.targetAdjust(), 4);
    // NarrowBeam reads back as 0 and GainMode1 as 1 through the int getters.
    EXPECT_EQ(s.coneAngle(), 0);
    EXPECT_EQ(s.gainMode(), 1);
    EXPECT_EQ(s.maxPingRate(), 1);
    for (int v = 0; v < UserSettings::ViewCount; ++v) {
        const auto view = UserSettings::View(v);
        EXPECT_EQ(s.viewVisible(view), !UserSettings::viewDefault(view))
            << UserSettings::viewKey(view);
    }
    EXPECT_EQ(s.echoColorIndex(), 0);
    EXPECT_EQ(s.backgroundColorIndex(), 3);
    EXPECT_EQ(s.bottomEnhance(), 9);
    EXPECT_EQ(s.backlightLevel(), 17);
    EXPECT_EQ(s.userLayout(), 3);
    EXPECT_TRUE(s.showSavedRoute());
    EXPECT_EQ(s.savedRouteName(), QStringLiteral("Pike bay"));
    EXPECT_EQ(s.savedRouteColor(), BasicColors(BasicColors::Fushia));
    EXPECT_FALSE(s.showLiveRoute());
    EXPECT_EQ(s.liveRouteColor(), BasicColors(BasicColors::Teal));
    EXPECT_FALSE(s.showSavedWaypoints());
    EXPECT_EQ(s.goToWaypointColor(), BasicColors(BasicColors::Red));
    EXPECT_EQ(s.language(), Language::French);
    EXPECT_EQ(s.lengthUnits(), Units::Meters);
    EXPECT_EQ(s.temperatureUnits(), Temperature::Celsius);
    EXPECT_EQ(s.speedUnits(), Speed(Speed::KilometersPerHour));
    EXPECT_EQ(s.geoDataStringFormat(), GeoData::DegSec);
    EXPECT_FLOAT_EQ(s.transducerDepthOffsetCentimeters(), 120.0f);
    EXPECT_EQ(s.sonarMode(), SonarProcess::SimulatorOpenWater);
    EXPECT_EQ(s.systemColors(), LColors::Light);
    // changeEverything never turns night mode on, so it stays off after the round trip.
    EXPECT_FALSE(s.nightMode());
    EXPECT_FALSE(s.keypadSound());
    EXPECT_FLOAT_EQ(s.batteryCutoff(), 10.5f);
    EXPECT_EQ(s.batteryChemistry(), BatteryCurve::LithiumIronPhosphate);
    EXPECT_EQ(s.batteryCapacityAh(), 12);
    EXPECT_FALSE(s.batteryTemperatureAuto());
    EXPECT_EQ(s.batteryCelsius(), -10);
    EXPECT_EQ(s.backlightDimMinutes(), 5);
}
} // namespace

TEST_F(UserSettingsTest, FirstStartWithoutFileGivesTheDefaultsAndWritesNothing)
{
    // The sonar and the front end are first loaded with non-default values, so that loadData is
    // seen to push every default to them.
    _sonarSystem.setPingRate(0);
    _sonarSystem.setInterferenceRejection(5);
    _sonarSystem.setMode(SonarProcess::SimulatorIceFishing);
    SignalProcessor &frontEnd = *_sonarSystem.signalProcessor();
    frontEnd.setSensitivity(3);
    frontEnd.setConeAngle(SignalProcessor::NarrowBeam);
    frontEnd.setGainMode(SignalProcessor::GainMode1);
    frontEnd.setRangeMode(SignalProcessor::ManualRange);
    frontEnd.setCorrelationCount(4);
    // The constructor's values differ from the defaults in several places.
    EXPECT_EQ(settings.rangeIndex(), AutoRange::Range5);
    EXPECT_EQ(settings.gainMode(), 1);
    EXPECT_FLOAT_EQ(settings.batteryCutoff(), 10.0f);

    // No config file exists in the sandbox, so loading falls back to the defaults and applies
    // them.
    loadData(settings);

    expectDefaults(settings);
    EXPECT_EQ(_sonarSystem.pingRate(), 3);
    EXPECT_EQ(_sonarSystem.interferenceRejection(), 0);
    EXPECT_EQ(_sonarSystem.mode(), SonarProcess::SimulatorOff);
    EXPECT_EQ(frontEnd.sensitivity(), 15);
    EXPECT_EQ(frontEnd.coneAngle(), SignalProcessor::WideBeam);
    EXPECT_EQ(frontEnd.gainMode(), SignalProcessor::GainMode0);
    EXPECT_EQ(frontEnd.rangeMode(), SignalProcessor::AutomaticRange);
    EXPECT_EQ(frontEnd.correlationCount(), 0);
    // The default level 12 is sent to the panel as a shell command.
    EXPECT_TRUE(ShellRunner::recorded().contains(backlightCommand.arg(12)));
    // Defaults are applied without being saved, so neither copy is created.
    EXPECT_FALSE(QFile::exists(configFile(UserSettings::autoApplication)));
    EXPECT_FALSE(QFile::exists(configFile(UserSettings::userApplication)));
}

TEST_F(UserSettingsTest, SettersClampIntoTheirRanges)
{
    // The getter returns float so that ints, enums and floats all compare through one
    // EXPECT_FLOAT_EQ.
    struct Case
    {
        const char *what;
        std::function<void(UserSettings &)> set;
        std::function<float(const UserSettings &)> get;
        float expected;
    };
    // Worked limits: 200 m of dynamic range stops at 91.44 m (300 ft) in feet and at 100 m in
    // metres, with 3.048 m (10 ft) as the floor. A NaN cut-off ends at the upper limit. Some cases
    // first set another value, so the expected number can come only from clamping: NarrowBeam
    // reads 0, so cone angle 5 ending at 1 proves a clamp to the top.
    const Case cases[] = {
        { "sensitivity 40", [](UserSettings &s) { s.setSonarSensitivity(40); },
          [](const UserSettings &s) { return s.sonarSensitivity(); }, 25 },
        { "sensitivity -3", [](UserSettings &s) { s.setSonarSensitivity(-3); },
          [](const UserSettings &s) { return s.sonarSensitivity(); }, 0 },
        { "range index 12", [](UserSettings &s) { s.setRangeIndex(AutoRange::Ranges(12)); },
          [](const UserSettings &s) { return s.rangeIndex(); }, 8 },
        { "range index -1", [](UserSettings &s) { s.setRangeIndex(AutoRange::Ranges(-1)); },
          [](const UserSettings &s) { return s.rangeIndex(); }, 0 },
        { "dynamic range 200 ft", [](UserSettings &s) { s.setDynamicRangeMeters(200); },
          [](const UserSettings &s) { return s.dynamicRangeMeters(); }, 91.44f },
        { "dynamic range 200 m",
          [](UserSettings &s) {
              s.setLengthUnits(Units::Meters);
              s.setDynamicRangeMeters(200);
          },
          [](const UserSettings &s) { return s.dynamicRangeMeters(); }, 100 },
        { "dynamic range 1 ft", [](UserSettings &s) { s.setDynamicRangeMeters(1); },
          [](const UserSettings &s) { return s.dynamicRangeMeters(); }, 3.048f },
        { "zoom depth 150", [](UserSettings &s) { s.setZoomDepthMeters(150); },
          [](const UserSettings &s) { return s.zoomDepthMeters(); }, 100 },
        { "zoom depth -5", [](UserSettings &s) { s.setZoomDepthMeters(-5); },
          [](const UserSettings &s) { return s.zoomDepthMeters(); }, 0 },
        { "zoom range 4", [](UserSettings &s) { s.setZoomRangeIndex(AutoZoom::Ranges(4)); },
          [](const UserSettings &s) { return s.zoomRangeIndex(); }, 3 },
        { "interference 20", [](UserSettings &s) { s.setInterferenceRejection(20); },
          [](const UserSettings &s) { return s.interferenceRejection(); }, 12 },
        { "battery cut-off -1 V", [](UserSettings &s) { s.setBatteryCutoff(-1); },
          [](const UserSettings &s) { return s.batteryCutoff(); }, AppState::minBatteryCutoff },
        { "battery cut-off NaN", [](UserSettings &s) { s.setBatteryCutoff(NAN); },
          [](const UserSettings &s) { return s.batteryCutoff(); }, AppState::maxBatteryCutoff },
        { "target -2", [](UserSettings &s) { s.setTargetAdjust(-2); },
          [](const UserSettings &s) { return s.targetAdjust(); }, 0 },
        { "target 11", [](UserSettings &s) { s.setTargetAdjust(11); },
          [](const UserSettings &s) { return s.targetAdjust(); }, 10 },
        { "cone angle 5",
          [](UserSettings &s) {
              s.setConeAngle(SignalProcessor::NarrowBeam);
              s.setConeAngle(SignalProcessor::ConeAngle(5));
          },
          [](const UserSettings &s) { return s.coneAngle(); }, 1 },
        { "cone angle -1", [](UserSettings &s) { s.setConeAngle(SignalProcessor::ConeAngle(-1)); },
          [](const UserSettings &s) { return s.coneAngle(); }, 0 },
        { "gain mode 2", [](UserSettings &s) { s.setGainMode(SignalProcessor::GainMode(2)); },
          [](const UserSettings &s) { return s.gainMode(); }, 1 },
        { "ping rate 7", [](UserSettings &s) { s.setMaxPingRate(7); },
          [](const UserSettings &s) { return s.maxPingRate(); }, 3 },
        { "ping rate -1", [](UserSettings &s) { s.setMaxPingRate(-1); },
          [](const UserSettings &s) { return s.maxPingRate(); }, 0 },
        { "echo palette 9", [](UserSettings &s) { s.setEchoColorIndex(9); },
          [](const UserSettings &s) { return s.echoColorIndex(); }, 3 },
        { "background -1", [](UserSettings &s) { s.setBackgroundColorIndex(-1); },
          [](const UserSettings &s) { return s.backgroundColorIndex(); }, 0 },
        { "background 4", [](UserSettings &s) { s.setBackgroundColorIndex(4); },
          [](const UserSettings &s) { return s.backgroundColorIndex(); }, 3 },
        { "bottom enhance 16", [](UserSettings &s) { s.setBottomEnhance(16); },
          [](const UserSettings &s) { return s.bottomEnhance(); }, 15 },
        { "backlight 0", [](UserSettings &s) { s.setBacklightLevel(0); },
          [](const UserSettings &s) { return s.backlightLevel(); }, 1 },
        { "backlight 25", [](UserSettings &s) { s.setBacklightLevel(25); },
          [](const UserSettings &s) { return s.backlightLevel(); }, 20 },
        { "language 7", [](UserSettings &s) { s.setLanguage(Language::Languages(7)); },
          [](const UserSettings &s) { return s.language(); }, 1 },
        { "length units 2", [](UserSettings &s) { s.setLengthUnits(Units::Length(2)); },
          [](const UserSettings &s) { return s.lengthUnits(); }, 1 },
        { "temperature units 5",
          [](UserSettings &s) { s.setTemperatureUnits(Temperature::Units(5)); },
          [](const UserSettings &s) { return s.temperatureUnits(); }, 1 },
        { "temperature units -1",
          [](UserSettings &s) {
              s.setTemperatureUnits(Temperature::Celsius);
              s.setTemperatureUnits(Temperature::Units(-1));
          },
          [](const UserSettings &s) { return s.temperatureUnits(); }, 0 },
        { "speed units 9", [](UserSettings &s) { s.setSpeedUnits(Speed(Speed::Units(9))); },
          [](const UserSettings &s) { return s.speedUnits().units(); }, 2 },
        { "position format -3",
          [](UserSettings &s) { s.setGeoDataStringFormat(GeoData::StringFormat(-3)); },
          [](const UserSettings &s) { return s.geoDataStringFormat(); }, 0 },
        { "position format 1",
          [](UserSettings &s) { s.setGeoDataStringFormat(GeoData::StringFormat(1)); },
          [](const UserSettings &s) { return s.geoDataStringFormat(); }, 1 },
        { "position format 7",
          [](UserSettings &s) {
              s.setGeoDataStringFormat(GeoData::StringFormat(0));
              s.setGeoDataStringFormat(GeoData::StringFormat(7));
          },
          [](const UserSettings &s) { return s.geoDataStringFormat(); }, 2 },
        { "sonar mode 7", [](UserSettings &s) { s.setSonarMode(SonarProcess::Mode(7)); },
          [](const UserSettings &s) { return s.sonarMode(); }, 2 },
        { "sonar mode -1",
          [](UserSettings &s) {
              s.setSonarMode(SonarProcess::SimulatorIceFishing);
              s.setSonarMode(SonarProcess::Mode(-1));
          },
          [](const UserSettings &s) { return s.sonarMode(); }, 0 },
        { "menu colours 3",
          [](UserSettings &s) {
              s.setSystemColors(LColors::Light);
              s.setSystemColors(LColors::Colors(3));
          },
          [](const UserSettings &s) { return s.systemColors(); }, 1 },
        { "offset 500 cm in feet",
          [](UserSettings &s) { s.setTransducerDepthOffsetCentimeters(500); },
          [](const UserSettings &s) { return s.transducerDepthOffsetCentimeters(); }, 304.8f },
        { "offset 500 cm in metres",
          [](UserSettings &s) {
              s.setLengthUnits(Units::Meters);
              s.setTransducerDepthOffsetCentimeters(500);
          },
          [](const UserSettings &s) { return s.transducerDepthOffsetCentimeters(); }, 300 },
        { "offset -20 cm", [](UserSettings &s) { s.setTransducerDepthOffsetCentimeters(-20); },
          [](const UserSettings &s) { return s.transducerDepthOffsetCentimeters(); }, 0 },
        { "battery cut-off 14 V", [](UserSettings &s) { s.setBatteryCutoff(14.0f); },
          [](const UserSettings &s) { return s.batteryCutoff(); }, AppState::maxBatteryCutoff },
        { "chemistry 5",
          [](UserSettings &s) { s.setBatteryChemistry(BatteryCurve::Chemistry(5)); },
          [](const UserSettings &s) { return s.batteryChemistry(); },
          BatteryCurve::LithiumIronPhosphate },
        { "chemistry -1",
          [](UserSettings &s) { s.setBatteryChemistry(BatteryCurve::Chemistry(-1)); },
          [](const UserSettings &s) { return s.batteryChemistry(); }, BatteryCurve::SealedLeadAcid },
        { "capacity 0 Ah", [](UserSettings &s) { s.setBatteryCapacityAh(0); },
          [](const UserSettings &s) { return s.batteryCapacityAh(); },
          UserSettings::minBatteryCapacityAh },
        { "capacity 500 Ah", [](UserSettings &s) { s.setBatteryCapacityAh(500); },
          [](const UserSettings &s) { return s.batteryCapacityAh(); },
          UserSettings::maxBatteryCapacityAh },
        { "battery at -40 C", [](UserSettings &s) { s.setBatteryCelsius(-40); },
          [](const UserSettings &s) { return s.batteryCelsius(); },
          UserSettings::minBatteryCelsius },
        { "dim after 90 min", [](UserSettings &s) { s.setBacklightDimMinutes(90); },
          [](const UserSettings &s) { return s.backlightDimMinutes(); },
          UserSettings::maxBacklightDimMinutes },
        { "dim after -3 min", [](UserSettings &s) { s.setBacklightDimMinutes(-3); },
          [](const UserSettings &s) { return s.backlightDimMinutes(); }, 0 },
    };
    // A fresh store per case keeps one case's value or length unit, such as Meters, from affecting
    // the next case.
    for (const Case &c : cases) {
        UserSettings s;
        c.set(s);
        EXPECT_FLOAT_EQ(c.get(s), c.expected) << c.what;
    }
}

TEST_F(UserSettingsTest, ChangeSignalsOnlyOnARealChange)
{
    struct Case
    {
        // Signals are named by SIGNAL() strings, so the spy's validity check catches a signature
        // that does not exist.
        const char *signal;
        std::function<void(UserSettings &)> change;
        QVariant argument;
    };
    // Each change moves a value off its constructor value. Some arguments are converted on the way
    // out: an offset of 45 cm is announced as 0.45 m, NarrowBeam is announced as a beam width of
    // 8, and the battery temperature signal carries the auto flag first.
    const Case cases[] = {
        { SIGNAL(signalShowSavedRoute(bool)), [](UserSettings &s) { s.setShowSavedRoute(true); },
          true },
        { SIGNAL(signalSavedRouteName(QString)),
          [](UserSettings &s) { s.setSavedRouteName(QStringLiteral("Home")); },
          QStringLiteral("Home") },
        { SIGNAL(signalSavedRouteColor(QColor)),
          [](UserSettings &s) { s.setSavedRouteColor(BasicColors::Navy); }, QColor(0, 0, 128) },
        { SIGNAL(signalShowLiveRoute(bool)), [](UserSettings &s) { s.setShowLiveRoute(true); },
          true },
        { SIGNAL(signalLiveRouteColor(QColor)),
          [](UserSettings &s) { s.setLiveRouteColor(BasicColors::Lime); }, QColor(0, 255, 0) },
        { SIGNAL(signalShowSavedWaypoints(bool)),
          [](UserSettings &s) { s.setShowSavedWaypoints(true); }, true },
        { SIGNAL(signalGoToWaypointColor(QColor)),
          [](UserSettings &s) { s.setGoToWaypointColor(BasicColors::Yellow); },
          QColor(255, 255, 0) },
        { SIGNAL(signalLanguage(Language::Languages)),
          [](UserSettings &s) { s.setLanguage(Language::French); },
          QVariant::fromValue(Language::French) },
        { SIGNAL(signalLengthUnits(Units::Length)),
          [](UserSettings &s) { s.setLengthUnits(Units::Meters); },
          QVariant::fromValue(Units::Meters) },
        { SIGNAL(signalGeoDataStringFormat(GeoData::StringFormat)),
          [](UserSettings &s) { s.setGeoDataStringFormat(GeoData::DegMinSec); },
          QVariant::fromValue(GeoData::DegMinSec) },
        { SIGNAL(signalSystemColors(LColors::Colors)),
          [](UserSettings &s) { s.setSystemColors(LColors::Light); },
          QVariant::fromValue(LColors::Light) },
        { SIGNAL(signalNightMode(bool)), [](UserSettings &s) { s.setNightMode(true); }, true },
        { SIGNAL(signalKeypadSound(bool)), [](UserSettings &s) { s.setKeypadSound(false); },
          false },
        { SIGNAL(signalBatteryCutoff(float)), [](UserSettings &s) { s.setBatteryCutoff(11.5f); },
          11.5f },
        { SIGNAL(signalBatteryChemistry(BatteryCurve::Chemistry)),
          [](UserSettings &s) { s.setBatteryChemistry(BatteryCurve::LithiumIronPhosphate); },
          QVariant::fromValue(BatteryCurve::LithiumIronPhosphate) },
        { SIGNAL(signalBacklightDimMinutes(int)),
          [](UserSettings &s) { s.setBacklightDimMinutes(2); }, 2 },
        { SIGNAL(signalBatteryCapacityAh(int)),
          [](UserSettings &s) { s.setBatteryCapacityAh(12); }, 12 },
        { SIGNAL(signalBatteryTemperature(bool,int)),
          [](UserSettings &s) { s.setBatteryTemperatureAuto(false); }, false },
        { SIGNAL(signalTransducerDepthOffset(float)),
          [](UserSettings &s) { s.setTransducerDepthOffsetCentimeters(45.0f); }, 0.45f },
        { SIGNAL(signalTransducerBeamWidth(float)),
          [](UserSettings &s) { s.setConeAngle(SignalProcessor::NarrowBeam); }, 8.0f },
    };
    for (const Case &c : cases) {
        UserSettings s;
        QSignalSpy spy(&s, c.signal);
        ASSERT_TRUE(spy.isValid()) << c.signal;
        // Applying the same change twice and then expecting exactly one emission shows that the
        // second, equal call stays silent.
        c.change(s);
        c.change(s);
        ASSERT_EQ(spy.count(), 1) << c.signal;
        EXPECT_EQ(spy.at(0).at(0), c.argument) << c.signal;
    }
}

// The sonar pings at its rate only while some sonar picture shows.
TEST_F(UserSettingsTest, PingsOnlyForTheReadoutWhileNoSonarPictureShows)
{
    // Starting from defaults means some sonar picture is visible, so the sonar pings at its own
    // rate.
    settings.loadDefaults();
    EXPECT_FALSE(_sonarSystem.readoutOnly());
    settings.setShowMapOnly(true, false);
    EXPECT_TRUE(_sonarSystem.readoutOnly());
    settings.setShowMapOnly(false, false);
    EXPECT_FALSE(_sonarSystem.readoutOnly());

    // The five views that draw sonar data. With all of them hidden, only the map and the gauges
    // remain, and the sonar drops to readout-only pinging.
    const UserSettings::View pictures[]
        = { UserSettings::Flasher, UserSettings::VerticalFlasher,
            UserSettings::VerticalFlasherZoom, UserSettings::Chart, UserSettings::ChartZoom };
    for (UserSettings::View view : pictures)
        settings.setViewVisible(view, false, false);
    EXPECT_TRUE(_sonarSystem.readoutOnly()) << "the map and the gauges alone";
    settings.setViewVisible(UserSettings::VerticalFlasher, true, false);
    EXPECT_FALSE(_sonarSystem.readoutOnly());

    // A recall writes the views without their setter.
    settings.setShowMapOnly(true, false);
    // The user copy is saved with map-only on and then recalled after map-only was turned off.
    // readoutOnly must follow the recalled value even though no view setter ran.
    settings.save_User();
    settings.setShowMapOnly(false, false);
    ASSERT_TRUE(settings.recall_User());
    EXPECT_TRUE(_sonarSystem.readoutOnly());
    // loadDefaults also recomputes readoutOnly from the default views.
    settings.loadDefaults();
    EXPECT_FALSE(_sonarSystem.readoutOnly());
}

TEST_F(UserSettingsTest, SmallChangesBelowTheTolerancesAreIgnored)
{
    QSignalSpy cutoff(&settings, &UserSettings::signalBatteryCutoff);
    // The constructor's cut-off is 10 V, and 10.0005 V differs from it by less than the tolerance.
    // The value stays at 10, and only the later change to 9.5 V signals.
    settings.setBatteryCutoff(10.0005f);
    EXPECT_FLOAT_EQ(settings.batteryCutoff(), 10.0f);
    settings.setBatteryCutoff(9.5f);
    EXPECT_EQ(cutoff.count(), 1);

    QSignalSpy offset(&settings, &UserSettings::signalTransducerDepthOffset);
    // 0.00005 cm from the current offset of 0 is below the tolerance, so nothing changes and
    // nothing is announced.
    settings.setTransducerDepthOffsetCentimeters(0.00005f);
    EXPECT_FLOAT_EQ(settings.transducerDepthOffsetCentimeters(), 0.0f);
    EXPECT_EQ(offset.count(), 0);
}

TEST_F(UserSettingsTest, TransducerOffsetIsClampedPerUnitAndAnnouncedInMetres)
{
    QSignalSpy offset(&settings, &UserSettings::signalTransducerDepthOffset);
    // In feet, 500 cm clamps to 304.8 cm. In metres, the cap is 300 cm.
    settings.setTransducerDepthOffsetCentimeters(500.0f);
    settings.setLengthUnits(Units::Meters);
    settings.setTransducerDepthOffsetCentimeters(501.0f);
    // Two announcements in all, both in metres: 304.8 cm as 3.048 and then the metres limit of 300
    // cm as 3.0.
    ASSERT_EQ(offset.count(), 2);
    EXPECT_FLOAT_EQ(offset.at(0).at(0).toFloat(), 3.048f);
    EXPECT_FLOAT_EQ(offset.at(1).at(0).toFloat(), 3.0f);
}

TEST_F(UserSettingsTest, ConeAngleSignalsTheBeamWidthOnlyWhenChanged)
{
    QSignalSpy width(&settings, &UserSettings::signalTransducerBeamWidth);
    // WideBeam is already the current angle, so there is no signal. Narrow then announces 8, and
    // angle 3 clamps to WideBeam and announces 20.
    settings.setConeAngle(SignalProcessor::WideBeam);
    EXPECT_EQ(width.count(), 0);
    settings.setConeAngle(SignalProcessor::NarrowBeam);
    settings.setConeAngle(SignalProcessor::ConeAngle(3));
    ASSERT_EQ(width.count(), 2);
    EXPECT_FLOAT_EQ(width.at(0).at(0).toFloat(), 8.0f);
    EXPECT_FLOAT_EQ(width.at(1).at(0).toFloat(), 20.0f);
}

TEST_F(UserSettingsTest, SonarModeReachesTheSonarEveryTimeButSignalsOnlyChanges)
{
    QList<SonarProcess::Mode> signalled;
    QObject::connect(&settings, &UserSettings::signalSonarMode,
                     [&signalled](SonarProcess::Mode mode) { signalled << mode; });
    // -4 clamps to SimulatorOff, the current mode, and does not signal. 5 clamps to
    // SimulatorOpenWater and signals. 2 repeats that mode silently. 1 moves to SimulatorIceFishing
    // and signals.
    const std::pair<int, SonarProcess::Mode> cases[] = {
        { -4, SonarProcess::SimulatorOff },
        { 5, SonarProcess::SimulatorOpenWater },
        { 2, SonarProcess::SimulatorOpenWater },
        { 1, SonarProcess::SimulatorIceFishing },
    };
    for (const auto &[value, mode] : cases) {
        // The sonar may have been switched behind the store's back.
        _sonarSystem.setMode(SonarProcess::Mode((mode + 1) % 3));
        settings.setSonarMode(SonarProcess::Mode(value));
        EXPECT_EQ(settings.sonarMode(), mode) << value;
        EXPECT_EQ(_sonarSystem.mode(), mode) << value;
    }
    EXPECT_EQ(signalled,
              (QList<SonarProcess::Mode> { SonarProcess::SimulatorOpenWater,
                                           SonarProcess::SimulatorIceFishing }));
}

TEST_F(UserSettingsTest, FrontEndFollowsEverySonarSetting)
{
    SignalProcessor &frontEnd = *_sonarSystem.signalProcessor();
    // Traced rows: rejection 7 gives count 3, rejection 20 is held at 12 and gives 6, and 1 gives
    // 0. Sensitivity 40 is sent as 25 and -2 as 0, while 11 passes through.
    const std::tuple<int, int, int, int, int> cases[] = {
        // interference, correlation count, target, sensitivity, sent sensitivity
        { 7, 3, 4, 40, 25 },
        { 20, 6, 12, -2, 0 },
        { 1, 0, 0, 11, 11 },
    };
    for (const auto &[rejection, count, target, sensitivity, sent] : cases) {
        settings.setInterferenceRejection(rejection);
        settings.setTargetAdjust(target);
        settings.setSonarSensitivity(sensitivity);
        EXPECT_EQ(frontEnd.correlationCount(), count) << rejection;
        // Compared with the store's clamped target rather than the raw input, because 12 is held
        // at 10.
        EXPECT_EQ(frontEnd.txLengthAdjust(), settings.targetAdjust()) << target;
        EXPECT_EQ(frontEnd.sensitivity(), sent) << sensitivity;
    }
    settings.setRangeAuto(false);
    EXPECT_EQ(frontEnd.rangeMode(), SignalProcessor::ManualRange);
    // Gain mode 9 reaches the front end clamped to GainMode1.
    settings.setGainMode(SignalProcessor::GainMode(9));
    EXPECT_EQ(frontEnd.gainMode(), SignalProcessor::GainMode1);

    // An unchanged cone angle is passed on all the same, without a signal.
    QSignalSpy width(&settings, &UserSettings::signalTransducerBeamWidth);
    // The front end is set to NarrowBeam directly, so it differs from the store's unchanged
    // WideBeam. Only a push from the setter can move it back.
    frontEnd.setConeAngle(SignalProcessor::NarrowBeam);
    settings.setConeAngle(SignalProcessor::WideBeam);
    EXPECT_EQ(frontEnd.coneAngle(), SignalProcessor::WideBeam);
    EXPECT_EQ(width.count(), 0);
}

TEST_F(UserSettingsTest, PingRateAndInterferenceRejectionReachTheSonarClamped)
{
    // Columns are rate, rejection, rate sent and rejection sent. Rates are held within 0 to 3 and
    // rejections within 0 to 12.
    const std::tuple<int, int, int, int> cases[] = {
        { 7, 20, 3, 12 },
        { -1, -5, 0, 0 },
        { 2, 6, 2, 6 },
    };
    for (const auto &[rate, rejection, sentRate, sentRejection] : cases) {
        settings.setMaxPingRate(rate);
        settings.setInterferenceRejection(rejection);
        EXPECT_EQ(_sonarSystem.pingRate(), sentRate) << rate;
        EXPECT_EQ(_sonarSystem.interferenceRejection(), sentRejection) << rejection;
    }
}

TEST_F(UserSettingsTest, BacklightLevelsReachThePanelClamped)
{
    for (const auto &[level, sent] : { std::pair(0, 1), std::pair(25, 20), std::pair(7, 7) }) {
        // Clearing before each call leaves exactly the one command that the call sent.
        ShellRunner::clearRecorded();
        settings.setBacklightLevel(level);
        EXPECT_EQ(ShellRunner::recorded(), QStringList { backlightCommand.arg(sent) }) << level;
    }
}

TEST_F(UserSettingsTest, NightModeDimsAndDarkensWithoutLosingTheUsersChoices)
{
    settings.setSystemColors(LColors::Light);
    settings.setBackgroundColorIndex(3);
    settings.setBacklightLevel(15);
    QSignalSpy night(&settings, &UserSettings::signalNightMode);
    QSignalSpy colors(&settings, &UserSettings::signalSystemColors);
    // The earlier setup calls recorded their own backlight commands. Clearing here leaves only
    // what night mode sends.
    ShellRunner::clearRecorded();

    // Night mode overrides what is shown: the menus go dark, the background index goes to 2 and
    // the panel level goes to 4. The user's Light, 3 and 15 are kept underneath.
    settings.setNightMode(true);
    EXPECT_EQ(settings.systemColors(), LColors::DarkMode);
    EXPECT_EQ(settings.backgroundColorIndex(), 2);
    EXPECT_EQ(ShellRunner::recorded(), QStringList { backlightCommand.arg(4) });
    // A choice made in night mode shows once it ends.
    settings.setBackgroundColorIndex(1);
    EXPECT_EQ(settings.backgroundColorIndex(), 2);

    // Leaving night mode restores the Light scheme, the background chosen during the night and
    // level 15.
    settings.setNightMode(false);
    EXPECT_EQ(settings.systemColors(), LColors::Light);
    EXPECT_EQ(settings.backgroundColorIndex(), 1);
    EXPECT_EQ(ShellRunner::recorded().last(), backlightCommand.arg(15));

    ASSERT_EQ(night.count(), 2);
    EXPECT_TRUE(night.at(0).at(0).toBool());
    EXPECT_FALSE(night.at(1).at(0).toBool());
    // The menus follow into the dark scheme and back.
    ASSERT_EQ(colors.count(), 2);
    EXPECT_EQ(colors.at(0).at(0).value<LColors::Colors>(), LColors::DarkMode);
    EXPECT_EQ(colors.at(1).at(0).value<LColors::Colors>(), LColors::Light);
}

TEST_F(UserSettingsTest, SaveInNightModeWritesDarkColoursAndNightBackground)
{
    settings.setSystemColors(LColors::Light);
    settings.setBackgroundColorIndex(0);
    settings.setNightMode(true);
    // The save happens while night mode is active, so the displayed values are written.
    settings.save_User();

    const QSettings file(UserSettings::organisation, UserSettings::userApplication);
    // 1 is what DarkMode reads as and 2 is the night background, not the user's Light scheme and
    // 0.
    EXPECT_EQ(file.value(QStringLiteral("menu_colors")).toInt(), 1);
    EXPECT_EQ(file.value(QStringLiteral("background_color")).toInt(), 2);
    EXPECT_TRUE(file.value(QStringLiteral("night_mode")).toBool());
}

TEST_F(UserSettingsTest, AutomaticCopyRoundTripsEveryKey)
{
    changeEverything(settings);
    // The automatic copy is written on its own. A fresh store then restores every value from it
    // through the start-up step.
    settings.save_Auto();
    EXPECT_FALSE(QFile::exists(configFile(UserSettings::userApplication)));

    UserSettings restarted;
    loadData(restarted);
    expectEverythingChanged(restarted);
}

TEST_F(UserSettingsTest, FileHoldsEveryKeyWithItsType)
{
    settings.save_Auto();
    const QSettings file(UserSettings::organisation, UserSettings::autoApplication);
    // Counting the keys makes any added or dropped key show up.
    EXPECT_EQ(file.allKeys().size(), 13 + UserSettings::ViewCount + 6 + 7 + 15);
    EXPECT_EQ(file.value(QStringLiteral("saved_route_name")).userType(), QMetaType::QString);
    // 10 is the constructor's cut-off, not the default of 9, because nothing loaded the defaults
    // before this save.
    EXPECT_FLOAT_EQ(file.value(QStringLiteral("battery_cutoff")).toFloat(), 10.0f);
    EXPECT_EQ(file.value(QStringLiteral("battery_chemistry")).toInt(), BatteryCurve::SealedLeadAcid);
    EXPECT_EQ(file.value(QStringLiteral("backlight_dim_minutes")).toInt(), 0);
    EXPECT_EQ(file.value(QStringLiteral("battery_capacity_ah")).toInt(), 7);
    // Booleans are stored as the text "true" or "false".
    EXPECT_EQ(file.value(QStringLiteral("battery_temperature_auto")).toString(), QStringLiteral("true"));
    EXPECT_EQ(file.value(QStringLiteral("battery_celsius")).toInt(), 20);
    EXPECT_EQ(file.value(QStringLiteral("show_map_only")).toString(), QStringLiteral("false"));
}

TEST_F(UserSettingsTest, StartUpRecallHoldsSignalsBackThenEmitsAllInOrder)
{
    changeEverything(settings);
    settings.setShowMapOnly(true, false);
    settings.save_Auto();

    UserSettings restarted;
    QStringList log;
    // Each recorder appends a name when its signal fires, so the log keeps emission order, not
    // connection order.
    const auto record = [&](auto signal, const char *name) {
        QObject::connect(&restarted, signal, [&log, name] { log << QLatin1String(name); });
    };
    record(&UserSettings::signalTransducerDepthOffset, "offset");
    record(&UserSettings::signalTransducerBeamWidth, "beam");
    record(&UserSettings::signalShowSavedRoute, "showSavedRoute");
    record(&UserSettings::signalSavedRouteName, "savedRouteName");
    record(&UserSettings::signalSavedRouteColor, "savedRouteColor");
    record(&UserSettings::signalShowLiveRoute, "showLiveRoute");
    record(&UserSettings::signalLiveRouteColor, "liveRouteColor");
    record(&UserSettings::signalShowSavedWaypoints, "showSavedWaypoints");
    record(&UserSettings::signalGoToWaypointColor, "goToWaypointColor");
    record(&UserSettings::signalShowMapOnly, "mapOnly");
    record(&UserSettings::signalLanguage, "language");
    record(&UserSettings::signalLengthUnits, "lengthUnits");
    record(&UserSettings::signalTemperatureUnits, "temperatureUnits");
    record(&UserSettings::signalSpeedUnits, "speedUnits");
    record(&UserSettings::signalGeoDataStringFormat, "geoFormat");
    record(&UserSettings::signalSonarMode, "sonarMode");
    record(&UserSettings::signalSystemColors, "systemColors");
    record(&UserSettings::signalNightMode, "nightMode");
    record(&UserSettings::signalKeypadSound, "keypadSound");
    record(&UserSettings::signalBatteryCutoff, "batteryCutoff");
    record(&UserSettings::signalBatteryChemistry, "batteryChemistry");
    record(&UserSettings::signalBacklightDimMinutes, "backlightDim");
    record(&UserSettings::signalLayoutChanged, "layout");
    QSignalSpy language(&restarted, &UserSettings::signalLanguage);
    QSignalSpy offset(&restarted, &UserSettings::signalTransducerDepthOffset);

    loadData(restarted);

    // The beam width comes before the offset. The layout and map-only signals are recorded but
    // never appear, yet map-only is restored.
    const QStringList expected { "beam",
                                 "offset",
                                 "showSavedRoute",
                                 "savedRouteName",
                                 "savedRouteColor",
                                 "showLiveRoute",
                                 "liveRouteColor",
                                 "showSavedWaypoints",
                                 "goToWaypointColor",
                                 "language",
                                 "lengthUnits",
                                 "temperatureUnits",
                                 "speedUnits",
                                 "geoFormat",
                                 "sonarMode",
                                 "systemColors",
                                 "nightMode",
                                 "keypadSound",
                                 "batteryCutoff",
                                 "batteryChemistry",
                                 "backlightDim" };
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(restarted.showMapOnly());
    // The language signal arrives once, so holding signals back during the recall does not
    // duplicate them.
    ASSERT_EQ(language.count(), 1);
    EXPECT_EQ(language.at(0).at(0).value<Language::Languages>(), Language::French);
    // The saved 120 cm offset is announced in metres as 1.2.
    EXPECT_FLOAT_EQ(offset.at(0).at(0).toFloat(), 1.2f);
}

TEST_F(UserSettingsTest, WrongTypesAndOutOfRangeNumbersAreClampedNeverRejected)
{
    // Text where a number belongs, numbers outside their range and a bad boolean all go into the
    // automatic copy.
    const QByteArray content = "[General]\n"
                               "sensitivity=lots\n"
                               "range_index=99\n"
                               "dynamic_range_meters=deep\n"
                               "zoom_depth_meters=-40\n"
                               "interference_rejection=-7\n"
                               "max_ping_rate=12\n"
                               "cone_angle=9\n"
                               "flasher_visible=maybe\n"
                               "chart_visible=0\n"
                               "backlight_level=-5\n"
                               "saved_route_color=300\n"
                               "language=fr\n"
                               "speed_units=-1\n"
                               "temperature_units=-3\n"
                               "simulator=7\n"
                               "transducer_offset=9999\n"
                               "menu_colors=5\n"
                               "battery_cutoff=high\n";
    writeConfig(UserSettings::autoApplication, content);

    loadData(settings);

    // Traced outcomes: "lots" reads as 0, which is within range. "deep" ends at the 3.048 m floor
    // and "high" ends at the lowest cut-off. 9999 cm, with length units left at feet, stops at
    // 304.8. "fr" is not a valid language number, so the language stays English.
    EXPECT_EQ(settings.sonarSensitivity(), 0);
    EXPECT_EQ(settings.rangeIndex(), AutoRange::Range8);
    EXPECT_FLOAT_EQ(settings.dynamicRangeMeters(), 3.048f);
    EXPECT_FLOAT_EQ(settings.zoomDepthMeters(), 0.0f);
    EXPECT_EQ(settings.interferenceRejection(), 0);
    EXPECT_EQ(settings.maxPingRate(), 3);
    EXPECT_EQ(settings.coneAngle(), 1);
    EXPECT_TRUE(settings.flasherVisible());
    EXPECT_FALSE(settings.chartVisible());
    EXPECT_EQ(settings.backlightLevel(), 1);
    EXPECT_FALSE(settings.savedRouteColor().toQColor().isValid());
    EXPECT_EQ(settings.language(), Language::English);
    EXPECT_EQ(settings.speedUnits(), Speed(Speed::KilometersPerHour));
    EXPECT_EQ(settings.temperatureUnits(), Temperature::Fahrenheit);
    EXPECT_EQ(settings.sonarMode(), 2);
    EXPECT_FLOAT_EQ(settings.transducerDepthOffsetCentimeters(), 304.8f);
    EXPECT_EQ(settings.systemColors(), LColors::DarkMode);
    EXPECT_FLOAT_EQ(settings.batteryCutoff(), AppState::minBatteryCutoff);
    // Loading only reads, so the damaged file is left exactly as written.
    EXPECT_EQ(readConfig(UserSettings::autoApplication), content);
}

TEST_F(UserSettingsTest, DamagedFilesStartWithDefaultsAndStayUntouched)
{
    UserSettings saved;
    changeEverything(saved);
    saved.save_Auto();
    const QByteArray complete = readConfig(UserSettings::autoApplication);
    // 4096 bytes filled by a fixed formula, so the same content is used on every run.
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 256);
    // One case is a valid file cut in half, the other is bytes that are not a settings file at
    // all.
    const QByteArray contents[] = { complete.left(complete.size() / 2), garbage };

    for (const QByteArray &content : contents) {
        writeConfig(UserSettings::autoApplication, content);
        UserSettings s;
        loadData(s);
        // Which keys survive is not fixed, so only the documented ranges are checked.
        EXPECT_GE(s.sonarSensitivity(), UserSettings::minSensitivity);
        EXPECT_LE(s.sonarSensitivity(), UserSettings::maxSensitivity);
        EXPECT_GE(s.backlightLevel(), UserSettings::minBacklight);
        EXPECT_LE(s.maxPingRate(), UserSettings::maxPingRateIndex);
        EXPECT_GE(s.dynamicRangeMeters(), AutoRange::minRangeMeters());
        EXPECT_EQ(readConfig(UserSettings::autoApplication), content);
    }
}

TEST_F(UserSettingsTest, RestoreReportsFailureWhenNothingWasEverSaved)
{
    settings.setSonarSensitivity(21);
    // With no user copy, the recall reports failure. An empty file counts as no copy and also
    // fails.
    EXPECT_FALSE(settings.recall_User());
    writeConfig(UserSettings::userApplication, QByteArray());
    EXPECT_FALSE(settings.recall_User());
    // Nothing was applied: the current settings stay.
    EXPECT_EQ(settings.sonarSensitivity(), 21);
}

TEST_F(UserSettingsTest, RestoreAppliesTheSavedCopyWithSignals)
{
    changeEverything(settings);
    settings.save_User();
    UserSettings other;
    // The spies are attached before the recall, so they count the signals the recall sends.
    QSignalSpy language(&other, &UserSettings::signalLanguage);
    QSignalSpy route(&other, &UserSettings::signalSavedRouteName);

    EXPECT_TRUE(other.recall_User());

    expectEverythingChanged(other);
    // Each changed value announces itself exactly once during the recall.
    EXPECT_EQ(language.count(), 1);
    EXPECT_EQ(route.count(), 1);
}

TEST_F(UserSettingsTest, RestoreOfAPartialCopyUsesDefaultsForMissingKeys)
{
    writeConfig(UserSettings::userApplication, "[General]\nsensitivity=4\n");
    // Everything is moved off its default first, so any default seen later can only come from the
    // recall.
    changeEverything(settings);
    EXPECT_TRUE(settings.recall_User());
    EXPECT_EQ(settings.sonarSensitivity(), 4);
    // Only sensitivity was in the file. Resetting it to 15 lets the whole-store default check run.
    settings.setSonarSensitivity(15);
    expectDefaults(settings);
}

TEST_F(UserSettingsTest, LoadDefaultsAppliesTheDefaultColumn)
{
    changeEverything(settings);
    // Night mode on, then loadDefaults: the defaults turn night mode back off and restore
    // DarkMode.
    settings.setNightMode(true);
    settings.loadDefaults();
    expectDefaults(settings);
}

TEST_F(UserSettingsTest, ViewFlagsRelayTheScreenOnlyWhenAsked)
{
    QSignalSpy layout(&settings, &UserSettings::signalLayoutChanged);
    QSignalSpy mapOnly(&settings, &UserSettings::signalShowMapOnly);
    // False keeps the screen as it is, so no layout signal is sent.
    settings.setChartVisible(true, false);
    EXPECT_EQ(layout.count(), 0);
    // Passing true asks for a relayout even though the flag already holds true.
    settings.setChartVisible(true, true);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(mapOnly.count(), 0);
    // Map only is announced on every call, changed or not.
    settings.setShowMapOnly(false, false);
    settings.setShowMapOnly(false, false);
    EXPECT_EQ(mapOnly.count(), 2);
}
