/*
 * Implements the sonar, display and system settings. Numeric and enumerated inputs are bounded or
 * mapped into range before they are stored. Sonar values then go straight to the front end or
 * sonar system, while display and system values emit a signal only when they really changed and
 * signals are allowed. Two QSettings stores, user and automatic, are written by save and read back
 * by apply, which routes every key through its setter. At the LoadData run state the automatic
 * store is recalled with m_recalling held true, and then emitAllSignals announces the result in
 * one pass.
 */
#include "usersettings.h"

#include "display/transduceroffset.h"

#include <QtGlobal>

#include <cmath>

namespace {
// One view's settings key and the visibility it has when no store holds that key.
struct ViewEntry
{
    const char *key;
    bool visible;
};

// Indexed directly by UserSettings::View, so the rows must stay in the order of that enumeration;
// the layout slots use the same keys and defaults.
constexpr ViewEntry views[UserSettings::ViewCount] = {
    { "flasher_visible", true },        { "vuzadode_visible", true },
    { "vuzadode_zoom_visible", false }, { "chart_visible", false },
    { "chart_zoom_visible", false },    { "gps_map_visible", true },
    { "gauges_visible", true },         { "water_temperature_visible", false },
    { "cone_angle_visible", true },     { "sonar_map_split", true },
    { "show_map_only", false },
};

// Values 0 and below, 1, and anything else: the mapping of the three-way
// choices (sonar mode, position format).
int threeWay(int value)
{
    // -3 and 0 give 0, 1 gives 1, 2 and 7 give 2, so a damaged stored value can only yield one of
    // three modes.
    return value <= 0 ? 0 : value == 1 ? 1 : 2;
}

// The sonar front-end link: its settings take effect with the next ping.
SignalProcessor &frontEnd()
{
    // Dereferenced without a check: the signal processor must exist before any sonar setter runs,
    // including those apply calls.
    return *_sonarSystem.signalProcessor();
}
} // namespace

const char *UserSettings::viewKey(View view)
{
    // No bounds check: view must be below ViewCount.
    return views[view].key;
}

bool UserSettings::viewDefault(View view)
{
    return views[view].visible;
}

UserSettings::UserSettings()
{
    // Registered so these types can travel through queued signals; SonarProcess::Mode is
    // registered under its spelled-out name as well, for string-based connections.
    qRegisterMetaType<Language::Languages>();
    qRegisterMetaType<Units::Length>();
    qRegisterMetaType<Temperature>();
    qRegisterMetaType<BatteryCurve::Chemistry>();
    qRegisterMetaType<Speed>();
    qRegisterMetaType<GeoData::StringFormat>();
    qRegisterMetaType<LColors::Colors>();
    qRegisterMetaType<SonarProcess::Mode>("SonarProcess::Mode");
    // The flags start from the table defaults, so they are valid before any store is read.
    for (int view = 0; view < ViewCount; ++view)
        m_visible[view] = views[view].visible;
    // No store is read in the constructor; the automatic copy arrives only when the application
    // reports LoadData.
    connect(&_AppState, &AppState::signalAppState, this, &UserSettings::slotAppState);
}

void UserSettings::slotAppState(AppState::RunState state)
{
    if (state != AppState::LoadData)
        return;
    // m_recalling is true for the whole of recall_Auto and false again before emitAllSignals,
    // which then sends every announced value once, so listeners get the full recalled state even
    // where setters stayed silent.
    m_recalling = true;
    recall_Auto();
    m_recalling = false;
    emitAllSignals();
}

// Sonar.

void UserSettings::setSonarSensitivity(int value)
{
    // Clamped before storing, so the front end only ever receives a value within the sensitivity
    // bounds.
    m_sensitivity = qBound(minSensitivity, value, maxSensitivity);
    frontEnd().setSensitivity(m_sensitivity);
}

void UserSettings::setRangeIndex(AutoRange::Ranges index)
{
    // qBound<int> compares the enumeration as an int and casts back, so a stored index outside the
    // table lands on the first or last range.
    m_rangeIndex
        = AutoRange::Ranges(qBound<int>(AutoRange::minRangeIndex, index, AutoRange::maxRangeIndex));
}

void UserSettings::setRangeAuto(bool on)
{
    m_rangeAuto = on;
    // The sonar settings in this group emit no signal; the front end is their only listener.
    frontEnd().setRangeMode(on ? SignalProcessor::AutomaticRange : SignalProcessor::ManualRange);
}

void UserSettings::setRangeDynamic(bool on)
{
    m_rangeDynamic = on;
}

void UserSettings::setDynamicRangeMeters(float meters)
{
    // The bounds depend on the length units, which is why apply sets the units first; a later
    // change of units does not re-clamp the range already stored.
    m_dynamicRangeMeters = qBound(AutoRange::minRangeMeters(m_lengthUnits), meters,
                                  AutoRange::maxRangeMeters(m_lengthUnits));
}

void UserSettings::setZoomDepthAuto(bool on)
{
    m_zoomDepthAuto = on;
}

void UserSettings::setZoomDepthMeters(float meters)
{
    // AutoZoom::boundedDepth does the clamping; no depth bounds are kept here.
    m_zoomDepthMeters = AutoZoom::boundedDepth(meters);
}

void UserSettings::setZoomRangeIndex(AutoZoom::Ranges index)
{
    m_zoomRangeIndex
        = AutoZoom::Ranges(qBound<int>(AutoZoom::minRangeIndex, index, AutoZoom::maxRangeIndex));
}

void UserSettings::setInterferenceRejection(int value)
{
    m_interferenceRejection = qBound(minInterferenceRejection, value, maxInterferenceRejection);
    // A cell must repeat in half as many pings as the rejection level.
    frontEnd().setCorrelationCount(
        static_cast<unsigned char>(uint8_t(m_interferenceRejection) / 2));
    // The sonar system gets the full level while the front end gets half of it by integer
    // division: a level of 5 gives a correlation count of 2.
    _sonarSystem.setInterferenceRejection(m_interferenceRejection);
}

void UserSettings::setTargetAdjust(int value)
{
    m_targetAdjust = qBound(minTargetAdjust, value, maxTargetAdjust);
    frontEnd().setTxLengthAdjust(m_targetAdjust);
}

void UserSettings::setConeAngle(SignalProcessor::ConeAngle angle)
{
    // The beam width is announced only on a real change, but the front end is told the angle every
    // time, so a recall re-sends it even when unchanged.
    const auto clamped = SignalProcessor::ConeAngle(qBound<int>(minConeAngle, angle, maxConeAngle));
    if (clamped != m_coneAngle) {
        m_coneAngle = clamped;
        if (signalsAllowed())
            emitBeamWidth();
    }
    frontEnd().setConeAngle(m_coneAngle);
}

void UserSettings::emitBeamWidth()
{
    emit signalTransducerBeamWidth(SignalProcessor::ConeAngleToDegrees(m_coneAngle));
}

void UserSettings::setGainMode(SignalProcessor::GainMode mode)
{
    m_gainMode = SignalProcessor::GainMode(qBound<int>(minGainMode, mode, maxGainMode));
    frontEnd().setGainMode(m_gainMode);
}

void UserSettings::setMaxPingRate(int rate)
{
    m_maxPingRate = qBound(minPingRateIndex, rate, maxPingRateIndex);
    // The ping rate goes to the sonar system, not to the front end.
    _sonarSystem.setPingRate(m_maxPingRate);
}

// Views.

void UserSettings::setViewVisible(View view, bool visible, bool update)
{
    // No bounds check on view; the sonar picture is re-evaluated on every call, whatever the
    // update flag.
    m_visible[view] = visible;
    followSonarPicture();
    if (update)
        emit signalLayoutChanged();
    // The display menu follows map-only even through a recall.
    if (view == MapOnly)
        emit signalShowMapOnly(visible);
}

void UserSettings::followSonarPicture()
{
    // Readout-only results when map-only is set or none of the five sonar views is shown: a
    // flasher with map-only off keeps the picture, while gauges alone give readout-only.
    const bool picture = !m_visible[MapOnly]
        && (m_visible[Flasher] || m_visible[VerticalFlasher] || m_visible[VerticalFlasherZoom]
            || m_visible[Chart] || m_visible[ChartZoom]);
    _sonarSystem.setReadoutOnly(!picture);
}

// Picture.

void UserSettings::setEchoColorIndex(int index)
{
    m_echoColor = qBound(minEchoColor, index, maxEchoColor);
}

int UserSettings::backgroundColorIndex() const
{
    // The stored choice survives night mode and shows again when it ends.
    return m_nightMode ? nightBackgroundColor : m_backgroundColor;
}

void UserSettings::setBackgroundColorIndex(int index)
{
    m_backgroundColor = qBound(minBackgroundColor, index, maxBackgroundColor);
}

void UserSettings::setBottomEnhance(int value)
{
    m_bottomEnhance = qBound(minBottomEnhance, value, maxBottomEnhance);
}

void UserSettings::setBacklightLevel(int level)
{
    m_backlightLevel = qBound(minBacklight, level, maxBacklight);
    // s_backlight may be unset; the level is stored either way and applied only when a handler
    // exists.
    if (s_backlight)
        s_backlight(unsigned(m_backlightLevel), false);
}

void UserSettings::setBacklightDimMinutes(int minutes)
{
    minutes = qBound(minBacklightDimMinutes, minutes, maxBacklightDimMinutes);
    // The comparison comes after clamping, so an input beyond a bound that equals the stored bound
    // causes no signal.
    if (minutes == m_backlightDimMinutes)
        return;
    m_backlightDimMinutes = minutes;
    if (signalsAllowed())
        emit signalBacklightDimMinutes(minutes);
}

void UserSettings::setUserLayout(int index, UserDisplaySettings::Mode mode)
{
    // The index is stored as given; the slot functions map any out-of-range index to slot 0
    // themselves.
    m_userLayout = index;
    switch (mode) {
    case UserDisplaySettings::Save:
        _userDisplaySettings.save(unsigned(index));
        break;
    case UserDisplaySettings::Recall:
        // The recall sets the views without per-view signals, then one layout signal lets the
        // screen be laid out once.
        _userDisplaySettings.recall(unsigned(index));
        emit signalLayoutChanged();
        break;
    // SelectOnly stores the index only; apply relies on this so that reading a store never touches
    // a layout slot.
    default:
        break;
    }
}

// Routes and waypoints.

void UserSettings::setShowSavedRoute(bool show)
{
    // All route and waypoint setters follow one pattern: return on an equal value, store, emit
    // only when signals are allowed; colours go out as QColor.
    if (show == m_showSavedRoute)
        return;
    m_showSavedRoute = show;
    if (signalsAllowed())
        emit signalShowSavedRoute(show);
}

void UserSettings::setSavedRouteName(const QString &name)
{
    if (name == m_savedRouteName)
        return;
    m_savedRouteName = name;
    if (signalsAllowed())
        emit signalSavedRouteName(name);
}

void UserSettings::setSavedRouteColor(const BasicColors &color)
{
    if (color == m_savedRouteColor)
        return;
    m_savedRouteColor = color;
    if (signalsAllowed())
        emit signalSavedRouteColor(color.toQColor());
}

void UserSettings::setShowLiveRoute(bool show)
{
    if (show == m_showLiveRoute)
        return;
    m_showLiveRoute = show;
    if (signalsAllowed())
        emit signalShowLiveRoute(show);
}

void UserSettings::setLiveRouteColor(const BasicColors &color)
{
    if (color == m_liveRouteColor)
        return;
    m_liveRouteColor = color;
    if (signalsAllowed())
        emit signalLiveRouteColor(color.toQColor());
}

void UserSettings::setShowSavedWaypoints(bool show)
{
    if (show == m_showSavedWaypoints)
        return;
    m_showSavedWaypoints = show;
    if (signalsAllowed())
        emit signalShowSavedWaypoints(show);
}

void UserSettings::setGoToWaypointColor(const BasicColors &color)
{
    if (color == m_goToWaypointColor)
        return;
    m_goToWaypointColor = color;
    if (signalsAllowed())
        emit signalGoToWaypointColor(color.toQColor());
}

// System.

void UserSettings::setLanguage(Language::Languages language)
{
    // Clamped before the comparison, so an out-of-range value equal to the bound already stored is
    // no change.
    const auto clamped = Language::Languages(qBound<int>(minLanguage, language, maxLanguage));
    if (clamped == m_language)
        return;
    m_language = clamped;
    if (signalsAllowed())
        emit signalLanguage(clamped);
}

void UserSettings::setLengthUnits(Units::Length units)
{
    const auto clamped = Units::Length(qBound<int>(minLengthUnits, units, maxLengthUnits));
    if (clamped == m_lengthUnits)
        return;
    m_lengthUnits = clamped;
    if (signalsAllowed())
        emit signalLengthUnits(clamped);
}

void UserSettings::setTemperatureUnits(Temperature::Units units)
{
    // A negative number from a damaged file must not reach the readouts'
    // unit tables either.
    const auto clamped
        = Temperature::Units(qBound<int>(minTemperatureUnits, units, maxTemperatureUnits));
    if (clamped == m_temperatureUnits)
        return;
    m_temperatureUnits = clamped;
    if (signalsAllowed())
        emit signalTemperatureUnits(Temperature(float(clamped)));
}

void UserSettings::setSpeedUnits(const Speed &units)
{
    // Out-of-table units from a damaged file would index past the label
    // tables of the map status bar.
    const Speed clamped(Speed::Units(qBound<int>(Speed::minUnits, units.units(), Speed::maxUnits)));
    if (clamped == m_speedUnits)
        return;
    m_speedUnits = clamped;
    if (signalsAllowed())
        emit signalSpeedUnits(clamped);
}

void UserSettings::setGeoDataStringFormat(GeoData::StringFormat format)
{
    // threeWay maps a format of 5 to 2 and -1 to 0 before the comparison.
    const auto mapped = GeoData::StringFormat(threeWay(format));
    if (mapped == m_geoDataStringFormat)
        return;
    m_geoDataStringFormat = mapped;
    if (signalsAllowed())
        emit signalGeoDataStringFormat(mapped);
}

void UserSettings::setTransducerDepthOffsetCentimeters(float centimeters)
{
    // The tolerance test uses the raw input before clamping. The value is kept in centimetres and
    // announced in hundredths of it, so 25 cm goes out as 0.25.
    if (qAbs(centimeters - m_transducerOffsetCm) < 0.0001f)
        return;
    m_transducerOffsetCm = qBound(TransducerOffset::cmMin(m_lengthUnits), centimeters,
                                  TransducerOffset::cmMax(m_lengthUnits));
    if (signalsAllowed())
        emit signalTransducerDepthOffset(m_transducerOffsetCm / 100.0f);
}

void UserSettings::setSonarMode(SonarProcess::Mode mode)
{
    const auto mapped = SonarProcess::Mode(threeWay(mode));
    // The sonar system is told the mode before the equality check, so it receives it even when
    // nothing changed.
    _sonarSystem.setMode(mapped);
    if (mapped == m_sonarMode)
        return;
    m_sonarMode = mapped;
    if (signalsAllowed())
        emit signalSonarMode(mapped);
}

LColors::Colors UserSettings::systemColors() const
{
    // Night mode forces the dark scheme without losing the stored choice.
    return m_nightMode ? LColors::DarkMode : m_systemColors;
}

void UserSettings::setSystemColors(const LColors::Colors &colors)
{
    const auto clamped
        = LColors::Colors(qBound<int>(LColors::minColors, colors, LColors::maxColors));
    if (clamped == m_systemColors)
        return;
    m_systemColors = clamped;
    // Night mode keeps the dark scheme; the new choice shows when it ends.
    if (signalsAllowed())
        emit signalSystemColors(systemColors());
}

void UserSettings::setNightMode(bool on)
{
    if (on == m_nightMode)
        return;
    // The effective scheme is taken before the flag flips: night mode over a light choice changes
    // the visible scheme and is announced, while over a choice that is already dark it is not.
    const LColors::Colors colorsBefore = systemColors();
    m_nightMode = on;
    // The backlight follows even when signals are held back: the night level on entry,
    // m_backlightLevel again on exit.
    if (s_backlight)
        s_backlight(unsigned(on ? nightBacklight : m_backlightLevel), false);
    if (!signalsAllowed())
        return;
    emit signalNightMode(on);
    // The menus follow night mode into and out of the dark scheme.
    if (systemColors() != colorsBefore)
        emit signalSystemColors(systemColors());
}

void UserSettings::setKeypadSound(bool on)
{
    if (on == m_keypadSound)
        return;
    m_keypadSound = on;
    if (signalsAllowed())
        emit signalKeypadSound(on);
}

void UserSettings::setBatteryCutoff(float volts)
{
    // NaN goes to the top: the safer end for the battery.
    volts = std::isnan(volts)
        ? AppState::maxBatteryCutoff
        : qBound(AppState::minBatteryCutoff, volts, AppState::maxBatteryCutoff);
    // Written as "not greater" so that any value within 0.001 V is ignored: 12.0005 against a
    // stored 12.0 is no change.
    if (!(qAbs(volts - m_batteryCutoff) > 0.001f))
        return;
    m_batteryCutoff = volts;
    if (signalsAllowed())
        emit signalBatteryCutoff(volts);
}

void UserSettings::setBatteryChemistry(BatteryCurve::Chemistry chemistry)
{
    const auto clamped = BatteryCurve::Chemistry(
        qBound<int>(BatteryCurve::minChemistry, chemistry, BatteryCurve::maxChemistry));
    if (clamped == m_batteryChemistry)
        return;
    m_batteryChemistry = clamped;
    if (signalsAllowed())
        emit signalBatteryChemistry(clamped);
}

void UserSettings::setBatteryCapacityAh(int ampHours)
{
    ampHours = qBound(minBatteryCapacityAh, ampHours, maxBatteryCapacityAh);
    if (ampHours == m_batteryCapacityAh)
        return;
    m_batteryCapacityAh = ampHours;
    if (signalsAllowed())
        emit signalBatteryCapacityAh(ampHours);
}

void UserSettings::setBatteryTemperatureAuto(bool on)
{
    if (on == m_batteryTemperatureAuto)
        return;
    m_batteryTemperatureAuto = on;
    // Both battery temperature setters send the flag and the Celsius value together, so a listener
    // always receives the pair.
    if (signalsAllowed())
        emit signalBatteryTemperature(on, m_batteryCelsius);
}

void UserSettings::setBatteryCelsius(int celsius)
{
    celsius = qBound(minBatteryCelsius, celsius, maxBatteryCelsius);
    if (celsius == m_batteryCelsius)
        return;
    m_batteryCelsius = celsius;
    if (signalsAllowed())
        emit signalBatteryTemperature(m_batteryTemperatureAuto, celsius);
}

// Files.

bool UserSettings::save_User()
{
    // A fresh QSettings for each call; sync pushes the write out now, and the status tells whether
    // it reached storage.
    QSettings settings { QLatin1String(organisation), QLatin1String(userApplication) };
    save(settings);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool UserSettings::save_Auto()
{
    QSettings settings { QLatin1String(organisation), QLatin1String(autoApplication) };
    save(settings);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool UserSettings::recall_User()
{
    const QSettings settings { QLatin1String(organisation), QLatin1String(userApplication) };
    // A user store with no keys counts as never saved, and nothing is applied.
    if (settings.allKeys().isEmpty())
        return false;
    apply(&settings);
    return true;
}

void UserSettings::recall_Auto()
{
    // Nothing is tested here: a missing automatic store makes every key fall back to its default
    // in apply.
    const QSettings settings { QLatin1String(organisation), QLatin1String(autoApplication) };
    apply(&settings);
}

void UserSettings::loadDefaults()
{
    // With a null store read returns each fallback, so apply is the one place the defaults live.
    apply(nullptr);
}

void UserSettings::save(QSettings &s) const
{
    s.setValue(QStringLiteral("sensitivity"), m_sensitivity);
    s.setValue(QStringLiteral("range_index"), int(m_rangeIndex));
    s.setValue(QStringLiteral("range_auto"), m_rangeAuto);
    s.setValue(QStringLiteral("range_dynamic"), m_rangeDynamic);
    s.setValue(QStringLiteral("dynamic_range_meters"), m_dynamicRangeMeters);
    s.setValue(QStringLiteral("zoom_depth_auto"), m_zoomDepthAuto);
    s.setValue(QStringLiteral("zoom_depth_meters"), m_zoomDepthMeters);
    s.setValue(QStringLiteral("zoom_range_index"), int(m_zoomRangeIndex));
    s.setValue(QStringLiteral("interference_rejection"), m_interferenceRejection);
    s.setValue(QStringLiteral("target"), m_targetAdjust);
    s.setValue(QStringLiteral("cone_angle"), int(m_coneAngle));
    s.setValue(QStringLiteral("gain_mode"), int(m_gainMode));
    s.setValue(QStringLiteral("max_ping_rate"), m_maxPingRate);
    for (int view = 0; view < ViewCount; ++view)
        s.setValue(QLatin1String(views[view].key), m_visible[view]);
    s.setValue(QStringLiteral("echo_color_palette"), m_echoColor);
    // The effective index is written, so a save in night mode stores the night background in place
    // of the day choice.
    s.setValue(QStringLiteral("background_color"), backgroundColorIndex());
    s.setValue(QStringLiteral("bottom_enhance"), m_bottomEnhance);
    s.setValue(QStringLiteral("backlight_level"), m_backlightLevel);
    s.setValue(QStringLiteral("backlight_dim_minutes"), m_backlightDimMinutes);
    s.setValue(QStringLiteral("user_layout_index"), m_userLayout);
    s.setValue(QStringLiteral("show_saved_route"), m_showSavedRoute);
    s.setValue(QStringLiteral("saved_route_name"), m_savedRouteName);
    s.setValue(QStringLiteral("saved_route_color"), int(m_savedRouteColor.index()));
    s.setValue(QStringLiteral("show_live_route"), m_showLiveRoute);
    s.setValue(QStringLiteral("live_route_color"), int(m_liveRouteColor.index()));
    s.setValue(QStringLiteral("show_saved_waypoints"), m_showSavedWaypoints);
    s.setValue(QStringLiteral("go_to_waypoint_color"), int(m_goToWaypointColor.index()));
    s.setValue(QStringLiteral("language"), int(m_language));
    s.setValue(QStringLiteral("length_units"), int(m_lengthUnits));
    s.setValue(QStringLiteral("temperature_units"), int(m_temperatureUnits));
    s.setValue(QStringLiteral("speed_units"), int(m_speedUnits.units()));
    s.setValue(QStringLiteral("geo_data_str_format"), int(m_geoDataStringFormat));
    s.setValue(QStringLiteral("transducer_offset"), m_transducerOffsetCm);
    s.setValue(QStringLiteral("simulator"), int(m_sonarMode));
    // Like the background, this writes the effective scheme, so a save in night mode stores the
    // dark scheme as the menu choice.
    s.setValue(QStringLiteral("menu_colors"), int(systemColors()));
    s.setValue(QStringLiteral("night_mode"), m_nightMode);
    s.setValue(QStringLiteral("keypad_sounds"), m_keypadSound);
    s.setValue(QStringLiteral("battery_cutoff"), m_batteryCutoff);
    s.setValue(QStringLiteral("battery_chemistry"), int(m_batteryChemistry));
    s.setValue(QStringLiteral("battery_capacity_ah"), m_batteryCapacityAh);
    s.setValue(QStringLiteral("battery_temperature_auto"), m_batteryTemperatureAuto);
    s.setValue(QStringLiteral("battery_celsius"), m_batteryCelsius);
    // The callers sync again and then read the status.
    s.sync();
}

void UserSettings::apply(const QSettings *s)
{
    // read yields the stored value, or the fallback when the key is missing or the store is null;
    // toInt, toFloat and toBool turn an unreadable value into zero or false.
    const auto read = [s](const char *key, const QVariant &fallback) {
        return s ? s->value(QLatin1String(key), fallback) : fallback;
    };
    // The unit first: the dynamic range and transducer offset are clamped to
    // its limits.
    setLengthUnits(Units::Length(read("length_units", 0).toInt()));

    setSonarSensitivity(read("sensitivity", 15).toInt());
    setRangeIndex(AutoRange::Ranges(read("range_index", 2).toInt()));
    setRangeAuto(read("range_auto", true).toBool());
    setRangeDynamic(read("range_dynamic", false).toBool());
    setDynamicRangeMeters(read("dynamic_range_meters", 6.096f).toFloat());
    setZoomDepthAuto(read("zoom_depth_auto", true).toBool());
    setZoomDepthMeters(read("zoom_depth_meters", 10.0f).toFloat());
    setZoomRangeIndex(AutoZoom::Ranges(read("zoom_range_index", 1).toInt()));
    setInterferenceRejection(read("interference_rejection", 0).toInt());
    setTargetAdjust(read("target", 0).toInt());
    setConeAngle(SignalProcessor::ConeAngle(read("cone_angle", 1).toInt()));
    // The empty QVariant fallback converts to 0, so a missing gain_mode gives mode 0 before
    // clamping.
    setGainMode(SignalProcessor::GainMode(read("gain_mode", QVariant()).toInt()));
    setMaxPingRate(read("max_ping_rate", 3).toInt());
    // Written directly: the caller lays out the screen once at the end.
    for (int view = 0; view < ViewCount; ++view)
        m_visible[view] = read(views[view].key, views[view].visible).toBool();
    // Called once after all the flags are written, since the direct writes skipped setViewVisible.
    followSonarPicture();
    setEchoColorIndex(read("echo_color_palette", 2).toInt());
    setBackgroundColorIndex(read("background_color", 2).toInt());
    setBottomEnhance(read("bottom_enhance", 0).toInt());
    // Restored before night mode, so that leaving night mode later returns the backlight to this
    // recalled level.
    setBacklightLevel(read("backlight_level", 12).toInt());
    setBacklightDimMinutes(read("backlight_dim_minutes", 0).toInt());
    setUserLayout(read("user_layout_index", 0).toInt(), UserDisplaySettings::SelectOnly);
    setShowSavedRoute(read("show_saved_route", false).toBool());
    setSavedRouteName(read("saved_route_name", QString()).toString());
    setSavedRouteColor(
        BasicColors(uint8_t(read("saved_route_color", int(BasicColors::Black)).toInt())));
    setShowLiveRoute(read("show_live_route", true).toBool());
    setLiveRouteColor(
        BasicColors(uint8_t(read("live_route_color", int(BasicColors::Black)).toInt())));
    setShowSavedWaypoints(read("show_saved_waypoints", true).toBool());
    setGoToWaypointColor(
        BasicColors(uint8_t(read("go_to_waypoint_color", int(BasicColors::Black)).toInt())));
    setLanguage(Language::Languages(read("language", 0).toInt()));
    setTemperatureUnits(Temperature::Units(read("temperature_units", 0).toInt()));
    // The unit number is cast to a byte, then clamped by setSpeedUnits to the table range.
    setSpeedUnits(Speed(Speed::Units(uint8_t(read("speed_units", 1).toInt()))));
    setGeoDataStringFormat(GeoData::StringFormat(read("geo_data_str_format", 2).toInt()));
    setTransducerDepthOffsetCentimeters(read("transducer_offset", 0.0f).toFloat());
    setSonarMode(SonarProcess::Mode(read("simulator", 0).toInt()));
    // Set before night mode, so setNightMode compares the dark scheme against the recalled choice.
    setSystemColors(LColors::Colors(read("menu_colors", 1).toInt()));
    setNightMode(read("night_mode", false).toBool());
    setKeypadSound(read("keypad_sounds", true).toBool());
    setBatteryCutoff(read("battery_cutoff", 9.0f).toFloat());
    setBatteryChemistry(
        BatteryCurve::Chemistry(read("battery_chemistry", int(BatteryCurve::SealedLeadAcid)).toInt()));
    setBatteryCapacityAh(read("battery_capacity_ah", 7).toInt());
    setBatteryTemperatureAuto(read("battery_temperature_auto", true).toBool());
    setBatteryCelsius(read("battery_celsius", 20).toInt());
}

void UserSettings::emitAllSignals()
{
    // Every signal here goes out regardless of change or of signals being allowed; the layout and
    // map-only signals are not part of this pass, and beam width is the only sonar value
    // announced.
    emitBeamWidth();
    emit signalTransducerDepthOffset(m_transducerOffsetCm / 100.0f);
    emit signalShowSavedRoute(m_showSavedRoute);
    emit signalSavedRouteName(m_savedRouteName);
    emit signalSavedRouteColor(m_savedRouteColor.toQColor());
    emit signalShowLiveRoute(m_showLiveRoute);
    emit signalLiveRouteColor(m_liveRouteColor.toQColor());
    emit signalShowSavedWaypoints(m_showSavedWaypoints);
    emit signalGoToWaypointColor(m_goToWaypointColor.toQColor());
    emit signalLanguage(m_language);
    emit signalLengthUnits(m_lengthUnits);
    emit signalTemperatureUnits(Temperature(float(m_temperatureUnits)));
    emit signalSpeedUnits(m_speedUnits);
    emit signalGeoDataStringFormat(m_geoDataStringFormat);
    emit signalSonarMode(m_sonarMode);
    emit signalSystemColors(systemColors());
    emit signalNightMode(m_nightMode);
    emit signalKeypadSound(m_keypadSound);
    emit signalBatteryCutoff(m_batteryCutoff);
    emit signalBatteryChemistry(m_batteryChemistry);
    emit signalBatteryCapacityAh(m_batteryCapacityAh);
    emit signalBatteryTemperature(m_batteryTemperatureAuto, m_batteryCelsius);
    emit signalBacklightDimMinutes(m_backlightDimMinutes);
}
