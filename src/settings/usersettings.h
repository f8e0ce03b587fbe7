/*
 * Declares the single settings object, _userSettings, which holds each value the menus change.
 * Each value has an inline getter, a setter and, for numeric ones, a pair of static bounds. The
 * member initialisers below give every field its starting value. The view flags share one array
 * indexed by View, so each named view accessor is a thin wrapper over viewVisible and
 * setViewVisible. Night mode changes what backlightShown, backgroundColorIndex and systemColors
 * report without touching the stored values, so turning it off brings those values back.
 */
#pragma once

#include "app/appstate.h"
#include "display/autorange.h"
#include "display/autozoom.h"
#include "hardware/batterycurve.h"
#include "settings/basiccolors.h"
#include "settings/geodata.h"
#include "settings/language.h"
#include "settings/lcolors.h"
#include "settings/speed.h"
#include "settings/temperature.h"
#include "settings/units.h"
#include "settings/userdisplaysettings.h"
#include "sonar/signalprocessor.h"
#include "sonar/sonarprocess.h"

#include <QColor>
#include <QObject>
#include <QSettings>
#include <QString>

#include <array>

// Every sonar and system setting the user can change from the menus. Each
// setter clamps, applies the value at once (to the sonar, the backlight, the
// layout) and signals a real change. The automatic copy is recalled at start
// and written only at power-off; the user copy only on "Save" / "Restore".
class UserSettings : public QObject
{
    Q_OBJECT
public:
    // Organisation and application names in the form QSettings takes them: two application names
    // under one organisation give two separate stores.
    static constexpr char organisation[] = "Fenwold";
    static constexpr char userApplication[] = "Ordo_GPS";
    static constexpr char autoApplication[] = "Ordo_GPS_Auto";

    // The view-visibility flags, in the order they are stored.
    enum View {
        // Enumerators index m_visible directly and ViewCount sizes it, so ViewCount must stay last
        // and a new view goes just before it; reordering the others changes which stored flag each
        // view reads.
        Flasher = 0,
        VerticalFlasher,
        VerticalFlasherZoom,
        Chart,
        ChartZoom,
        GpsMap,
        GaugePanel,
        WaterTemperature,
        ConeAngleView,
        SonarMapSplit,
        MapOnly,
        ViewCount,
    };
    // Both take a view from Flasher to MapOnly; ViewCount counts the views and names none.
    static const char *viewKey(View view);
    static bool viewDefault(View view);

    // Lower and upper bound of each numeric setting, in pairs; the setters clamp to these, so a
    // value read back can differ from the one passed in.
    static constexpr int minSensitivity = 0;
    static constexpr int maxSensitivity = 25;
    static constexpr int minInterferenceRejection = 0;
    static constexpr int maxInterferenceRejection = 12;
    static constexpr int minTargetAdjust = 0;
    static constexpr int maxTargetAdjust = 10;
    static constexpr int minConeAngle = 0;
    static constexpr int maxConeAngle = 1;
    static constexpr int minGainMode = 0;
    static constexpr int maxGainMode = 1;
    static constexpr int minPingRateIndex = 0;
    static constexpr int maxPingRateIndex = 3;
    static constexpr int minEchoColor = 0;
    static constexpr int maxEchoColor = 3;
    static constexpr int minBackgroundColor = 0;
    static constexpr int maxBackgroundColor = 3;
    // Lies inside 0..3 and equals the stored default, so a fresh unit looks the same by day and by
    // night.
    static constexpr int nightBackgroundColor = 2;
    static constexpr int minBottomEnhance = 0;
    static constexpr int maxBottomEnhance = 15;
    static constexpr int minBacklight = 1;
    static constexpr int maxBacklight = 20;
    // With night mode on, backlightShown reports this instead of the user's level: a level of 12
    // shows as 4.
    static constexpr int nightBacklight = 4;
    // 0: the backlight never dims.
    static constexpr int minBacklightDimMinutes = 0;
    static constexpr int maxBacklightDimMinutes = 60;
    // The battery's rated capacity, and its temperature when not read from
    // the unit's own sensor.
    static constexpr int minBatteryCapacityAh = 1;
    static constexpr int maxBatteryCapacityAh = 200;
    static constexpr int minBatteryCelsius = -30;
    static constexpr int maxBatteryCelsius = 30;
    // Taken from the enumerators themselves, so these bounds follow any renumbering of the
    // Language, Units and Temperature enums.
    static constexpr int minLanguage = Language::English;
    static constexpr int maxLanguage = Language::French;
    static constexpr int minLengthUnits = Units::Feet;
    static constexpr int maxLengthUnits = Units::Meters;
    static constexpr int minTemperatureUnits = Temperature::Fahrenheit;
    static constexpr int maxTemperatureUnits = Temperature::Celsius;

    UserSettings();

    // Sonar.
    int sonarSensitivity() const { return m_sensitivity; }
    void setSonarSensitivity(int value);
    AutoRange::Ranges rangeIndex() const { return m_rangeIndex; }
    void setRangeIndex(AutoRange::Ranges index);
    bool rangeAuto() const { return m_rangeAuto; }
    void setRangeAuto(bool on);
    bool rangeDynamic() const { return m_rangeDynamic; }
    void setRangeDynamic(bool on);
    float dynamicRangeMeters() const { return m_dynamicRangeMeters; }
    void setDynamicRangeMeters(float meters);
    bool zoomDepthAuto() const { return m_zoomDepthAuto; }
    void setZoomDepthAuto(bool on);
    float zoomDepthMeters() const { return m_zoomDepthMeters; }
    void setZoomDepthMeters(float meters);
    AutoZoom::Ranges zoomRangeIndex() const { return m_zoomRangeIndex; }
    void setZoomRangeIndex(AutoZoom::Ranges index);
    int interferenceRejection() const { return m_interferenceRejection; }
    void setInterferenceRejection(int value);
    int targetAdjust() const { return m_targetAdjust; }
    void setTargetAdjust(int value);
    SignalProcessor::ConeAngle coneAngle() const { return m_coneAngle; }
    void setConeAngle(SignalProcessor::ConeAngle angle);
    SignalProcessor::GainMode gainMode() const { return m_gainMode; }
    void setGainMode(SignalProcessor::GainMode mode);
    int maxPingRate() const { return m_maxPingRate; }
    void setMaxPingRate(int rate);

    // Views. With update set, the screen is laid out again.
    bool viewVisible(View view) const { return m_visible[view]; }
    void setViewVisible(View view, bool visible, bool update);
    bool flasherVisible() const { return m_visible[Flasher]; }
    void setFlasherVisible(bool visible, bool update) { setViewVisible(Flasher, visible, update); }
    bool verticalFlasherVisible() const { return m_visible[VerticalFlasher]; }
    void setVerticalFlasherVisible(bool visible, bool update)
    {
        setViewVisible(VerticalFlasher, visible, update);
    }
    bool verticalFlasherZoomVisible() const { return m_visible[VerticalFlasherZoom]; }
    void setVerticalFlasherZoomVisible(bool visible, bool update)
    {
        setViewVisible(VerticalFlasherZoom, visible, update);
    }
    bool chartVisible() const { return m_visible[Chart]; }
    void setChartVisible(bool visible, bool update) { setViewVisible(Chart, visible, update); }
    bool chartZoomVisible() const { return m_visible[ChartZoom]; }
    void setChartZoomVisible(bool visible, bool update)
    {
        setViewVisible(ChartZoom, visible, update);
    }
    bool gpsMapVisible() const { return m_visible[GpsMap]; }
    void setGpsMapVisible(bool visible, bool update) { setViewVisible(GpsMap, visible, update); }
    bool gaugePanelVisible() const { return m_visible[GaugePanel]; }
    void setGaugePanelVisible(bool visible, bool update)
    {
        setViewVisible(GaugePanel, visible, update);
    }
    bool waterTemperatureVisible() const { return m_visible[WaterTemperature]; }
    void setWaterTemperatureVisible(bool visible, bool update)
    {
        setViewVisible(WaterTemperature, visible, update);
    }
    bool coneAngleVisible() const { return m_visible[ConeAngleView]; }
    void setConeAngleVisible(bool visible, bool update)
    {
        setViewVisible(ConeAngleView, visible, update);
    }
    bool sonarMapSplit() const { return m_visible[SonarMapSplit]; }
    void setSonarMapSplit(bool visible, bool update)
    {
        setViewVisible(SonarMapSplit, visible, update);
    }
    bool showMapOnly() const { return m_visible[MapOnly]; }
    void setShowMapOnly(bool visible, bool update) { setViewVisible(MapOnly, visible, update); }

    // Picture.
    int echoColorIndex() const { return m_echoColor; }
    void setEchoColorIndex(int index);
    // Night while night mode is on, whatever is stored.
    int backgroundColorIndex() const;
    void setBackgroundColorIndex(int index);
    int bottomEnhance() const { return m_bottomEnhance; }
    void setBottomEnhance(int value);
    int backlightLevel() const { return m_backlightLevel; }
    void setBacklightLevel(int level);
    // Where the level and night mode go at once: the panel's backlight, set
    // by the application before main() runs.
    using Backlight = void (*)(unsigned level, bool allowOff);
    // Static: one callback serves every instance, and s_backlight stays null until this is called.
    static void setBacklight(Backlight backlight) { s_backlight = backlight; }
    // The level the panel shows now: night mode's or the user's.
    int backlightShown() const { return m_nightMode ? nightBacklight : m_backlightLevel; }
    // Minutes without a key before the backlight dims; 0 never.
    int backlightDimMinutes() const { return m_backlightDimMinutes; }
    void setBacklightDimMinutes(int minutes);
    int userLayout() const { return m_userLayout; }
    // Takes a display mode along with the index; only the index is kept in m_userLayout.
    void setUserLayout(int index, UserDisplaySettings::Mode mode);

    // Routes and waypoints on the map.
    bool showSavedRoute() const { return m_showSavedRoute; }
    void setShowSavedRoute(bool show);
    QString savedRouteName() const { return m_savedRouteName; }
    void setSavedRouteName(const QString &name);
    BasicColors savedRouteColor() const { return m_savedRouteColor; }
    void setSavedRouteColor(const BasicColors &color);
    bool showLiveRoute() const { return m_showLiveRoute; }
    void setShowLiveRoute(bool show);
    BasicColors liveRouteColor() const { return m_liveRouteColor; }
    void setLiveRouteColor(const BasicColors &color);
    bool showSavedWaypoints() const { return m_showSavedWaypoints; }
    void setShowSavedWaypoints(bool show);
    BasicColors goToWaypointColor() const { return m_goToWaypointColor; }
    void setGoToWaypointColor(const BasicColors &color);

    // System.
    Language::Languages language() const { return m_language; }
    void setLanguage(Language::Languages language);
    Units::Length lengthUnits() const { return m_lengthUnits; }
    void setLengthUnits(Units::Length units);
    Temperature::Units temperatureUnits() const { return m_temperatureUnits; }
    void setTemperatureUnits(Temperature::Units units);
    Speed speedUnits() const { return m_speedUnits; }
    void setSpeedUnits(const Speed &units);
    GeoData::StringFormat geoDataStringFormat() const { return m_geoDataStringFormat; }
    void setGeoDataStringFormat(GeoData::StringFormat format);
    float transducerDepthOffsetCentimeters() const { return m_transducerOffsetCm; }
    void setTransducerDepthOffsetCentimeters(float centimeters);
    SonarProcess::Mode sonarMode() const { return m_sonarMode; }
    // Values below 0 give live pings, above 2 the open-water simulator.
    void setSonarMode(SonarProcess::Mode mode);
    // Dark mode while night mode is on, whatever is stored.
    LColors::Colors systemColors() const;
    void setSystemColors(const LColors::Colors &colors);
    bool nightMode() const { return m_nightMode; }
    void setNightMode(bool on);
    bool keypadSound() const { return m_keypadSound; }
    void setKeypadSound(bool on);
    float batteryCutoff() const { return m_batteryCutoff; }
    void setBatteryCutoff(float volts);
    BatteryCurve::Chemistry batteryChemistry() const { return m_batteryChemistry; }
    void setBatteryChemistry(BatteryCurve::Chemistry chemistry);
    int batteryCapacityAh() const { return m_batteryCapacityAh; }
    void setBatteryCapacityAh(int ampHours);
    // "Auto": the temperature inside the unit stands for the battery's.
    bool batteryTemperatureAuto() const { return m_batteryTemperatureAuto; }
    void setBatteryTemperatureAuto(bool on);
    int batteryCelsius() const { return m_batteryCelsius; }
    void setBatteryCelsius(int celsius);

    // False when the file could not be written whole.
    bool save_User();
    bool save_Auto();
    // False, with nothing applied, when the user copy was never saved.
    bool recall_User();
    void recall_Auto();
    // Resets values to their defaults; apply reaches the same result when given a null file.
    void loadDefaults();
    void emitAllSignals();

signals:
    void signalTransducerDepthOffset(float meters);
    void signalTransducerBeamWidth(float degrees);
    void signalShowSavedRoute(bool show);
    void signalSavedRouteName(const QString &name);
    void signalSavedRouteColor(const QColor &color);
    void signalShowLiveRoute(bool show);
    void signalLiveRouteColor(const QColor &color);
    void signalShowSavedWaypoints(bool show);
    void signalGoToWaypointColor(const QColor &color);
    void signalShowMapOnly(bool mapOnly);
    void signalLanguage(Language::Languages languageIndex);
    void signalLengthUnits(Units::Length units);
    // Carries a Temperature, unlike temperatureUnits(), which returns Temperature::Units.
    void signalTemperatureUnits(Temperature units);
    void signalSpeedUnits(const Speed &units);
    void signalGeoDataStringFormat(GeoData::StringFormat format);
    void signalSonarMode(SonarProcess::Mode sonarMode);
    void signalSystemColors(LColors::Colors color);
    void signalNightMode(bool isNightMode);
    void signalKeypadSound(bool isKeypadSound);
    void signalBatteryCutoff(float voltage);
    void signalBatteryChemistry(BatteryCurve::Chemistry chemistry);
    void signalBatteryCapacityAh(int ampHours);
    // One signal for two settings: listeners get the auto flag and the fixed temperature together
    // and must check the flag before using celsius.
    void signalBatteryTemperature(bool automatic, int celsius);
    void signalBacklightDimMinutes(int minutes);
    // The screen must be laid out again (a view was shown or hidden).
    void signalLayoutChanged();

public slots:
    void slotAppState(AppState::RunState state);

private:
    // C++17 inline static: one definition in the header, shared across the whole program.
    static inline Backlight s_backlight = nullptr;

    // Const and writes into a store the caller owns, so one routine can serve both the user and
    // the automatic copy.
    void save(QSettings &settings) const;
    // Applies every key, each missing one as its default; a null file
    // applies the defaults.
    void apply(const QSettings *settings);
    void emitBeamWidth();
    // The sonar pings at its rate only while a sonar picture shows.
    void followSonarPicture();
    // Signals are held back while the automatic copy is being recalled.
    bool signalsAllowed() const { return !m_recalling; }

    // Read only through signalsAllowed; while true, setters still change values but hold back
    // their signals.
    bool m_recalling = false;

    // Default in the middle of the 0..25 sensitivity range.
    int m_sensitivity = 15;
    int m_interferenceRejection = 0;
    int m_targetAdjust = 0;
    bool m_rangeAuto = false;
    bool m_rangeDynamic = false;
    AutoRange::Ranges m_rangeIndex = AutoRange::Range5;
    // 6.096 m is exactly 20 ft, matching the Feet default for length units.
    float m_dynamicRangeMeters = 6.096f;
    bool m_zoomDepthAuto = true;
    // 0 with zoomDepthAuto on, so the zoom depth is worked out automatically rather than taken
    // from this value.
    float m_zoomDepthMeters = 0.0f;
    AutoZoom::Ranges m_zoomRangeIndex = AutoZoom::Zoom1;
    SignalProcessor::ConeAngle m_coneAngle = SignalProcessor::WideBeam;
    SignalProcessor::GainMode m_gainMode = SignalProcessor::GainMode1;
    // Starts at maxPingRateIndex, the top of the 0..3 range.
    int m_maxPingRate = 3;

    // Value-initialised, so every view starts hidden until a recall or loadDefaults sets the
    // flags.
    std::array<bool, ViewCount> m_visible {};

    int m_echoColor = 2;
    // Same index as nightBackgroundColor (2).
    int m_backgroundColor = 2;
    int m_bottomEnhance = 0;
    // Default within 1..20; at this level night mode's 4 is a third as bright by index.
    int m_backlightLevel = 12;
    // 0 is minBacklightDimMinutes: the backlight never dims.
    int m_backlightDimMinutes = 0;
    int m_userLayout = 0;

    bool m_showSavedRoute = false;
    // Starts empty, with showSavedRoute false, so no route is drawn until a name is set.
    QString m_savedRouteName;
    BasicColors m_savedRouteColor;
    bool m_showLiveRoute = false;
    BasicColors m_liveRouteColor;
    bool m_showSavedWaypoints = false;
    BasicColors m_goToWaypointColor;

    Language::Languages m_language = Language::English;
    Units::Length m_lengthUnits = Units::Feet;
    Temperature::Units m_temperatureUnits = Temperature::Fahrenheit;
    Speed m_speedUnits = Speed::MilesPerHour;
    GeoData::StringFormat m_geoDataStringFormat = GeoData::Degrees;
    SonarProcess::Mode m_sonarMode = SonarProcess::SimulatorOff;
    // Kept in centimetres, while signalTransducerDepthOffset carries meters.
    float m_transducerOffsetCm = 0.0f;
    LColors::Colors m_systemColors = LColors::DarkMode;
    bool m_nightMode = false;
    bool m_keypadSound = true;
    // Volts, as passed to signalBatteryCutoff.
    float m_batteryCutoff = 10.0f;
    BatteryCurve::Chemistry m_batteryChemistry = BatteryCurve::SealedLeadAcid;
    // Default within the 1..200 Ah range.
    int m_batteryCapacityAh = 7;
    bool m_batteryTemperatureAuto = true;
    // Used only while m_batteryTemperatureAuto is false; 20 lies within -30..30.
    int m_batteryCelsius = 20;
};

// The one shared instance the rest of the program reads and changes.
extern UserSettings _userSettings;
