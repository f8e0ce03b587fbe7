/*
 * Keeps the chart settings in memory, saves them to two QSettings stores and announces each change
 * with its own signal. Every setter goes through change(), which ignores values equal within an
 * epsilon, stores new ones and permits the signal only while not loading. When AppState reaches
 * LoadData, recall_Auto fills every field through apply with m_loading set, so no setter signals;
 * emitAllSignals then sends each value once. save writes one group per topic, and apply reads the
 * same keys back through Reader with a default for each. A key renamed in one of them must be
 * renamed in the other.
 */
#include "userchartsettings.h"

#include "settings/navenums.h"

#include <QSettings>

#include <cmath>

using namespace navsdk;

namespace {
// Floats and doubles count as equal when they differ by less than the class epsilons, so a setter
// given a value that close keeps the old one and signals nothing.
bool same(float a, float b)
{
    return std::fabs(a - b) < UserChartSettings::floatEpsilon;
}
bool same(double a, double b)
{
    return std::fabs(a - b) < UserChartSettings::doubleEpsilon;
}
// Ints, enums, strings, lists and colours compare with ==. The float and double overloads are
// chosen over this template for exact matches.
template<typename T> bool same(const T &a, const T &b)
{
    return a == b;
}

// Reads the keys of one file; a missing or unreadable value gives the
// default, so a damaged file still loads.
class Reader
{
public:
    // settings may be null, and every getter then returns its fallback; loadDefaults relies on
    // this.
    explicit Reader(const QSettings *settings)
        : m_settings(settings)
    {
    }

    // A null store and a missing key look alike here: both give an invalid QVariant.
    QVariant raw(const char *key) const
    {
        return m_settings ? m_settings->value(QLatin1String(key)) : QVariant();
    }
    QString text(const char *key, const QString &fallback) const
    {
        const QVariant v = raw(key);
        // A present value of another type is converted by toString; only a missing key gives the
        // fallback.
        return v.isValid() ? v.toString() : fallback;
    }
    bool flag(const char *key, bool fallback) const
    {
        const QVariant v = raw(key);
        // A stored text reads as false only when it is empty, "0" or "false"; any other text, such
        // as "no", reads as true.
        return v.isValid() ? v.toBool() : fallback;
    }
    // toInt reports failure for a missing key or a text such as "abc", so only a real number
    // replaces the fallback.
    int whole(const char *key, int fallback) const
    {
        bool ok = false;
        const int value = raw(key).toInt(&ok);
        return ok ? value : fallback;
    }
    double real(const char *key, double fallback) const
    {
        bool ok = false;
        const double value = raw(key).toDouble(&ok);
        // NaN and infinity also give the fallback, so a damaged file cannot put them into a
        // coordinate or depth.
        return ok && std::isfinite(value) ? value : fallback;
    }
    float realf(const char *key, float fallback) const
    {
        const double value = real(key, fallback);
        // Values beyond about ±3e38 would overflow a float, so they give the fallback instead:
        // 1e39 in the file reads as the default.
        return std::fabs(value) <= 3.0e38 ? float(value) : fallback;
    }
    QStringList list(const char *key, const QStringList &fallback) const
    {
        const QVariant v = raw(key);
        return v.isValid() ? v.toStringList() : fallback;
    }

private:
    const QSettings *m_settings;
};
} // namespace

UserChartSettings::UserChartSettings()
{
    // Registering these names lets the types travel in QVariant and through queued connections
    // that carry them.
    qRegisterMetaType<ViewRotationMode>("ViewRotationMode");
    qRegisterMetaType<EChartPalette>("navsdk::EChartPalette");
    qRegisterMetaType<EChartDensity>("navsdk::EChartDensity");
    qRegisterMetaType<EChartSymbol>("navsdk::EChartSymbol");
    qRegisterMetaType<EChartDetailsType>("navsdk::EChartDetailsType");
    qRegisterMetaType<EMultiLayerMode>("navsdk::EMultiLayerMode");
    qRegisterMetaType<ESonarChartLiveState>("navsdk::ESonarChartLiveState");
    qRegisterMetaType<BasicColors>("BasicColors");
    // Loading waits for the LoadData state rather than happening here.
    connect(&_AppState, &AppState::signalAppState, this, &UserChartSettings::slotAppState);
}

// Every other run state is ignored, so a load happens each time LoadData is announced.
void UserChartSettings::slotAppState(AppState::RunState state)
{
    if (state != AppState::LoadData)
        return;
    // With m_loading set, change() stores each value but returns false, so recall_Auto raises no
    // per-field signals.
    m_loading = true;
    recall_Auto();
    m_loading = false;
    // One signal per field, changed or not, so each listener gets the full loaded state, even for
    // values equal to those held before.
    emitAllSignals();
}

template<typename T> bool UserChartSettings::change(T &field, const T &value)
{
    if (same(field, value))
        return false;
    field = value;
    // The field is updated in both cases; only the permission to signal depends on m_loading.
    return !m_loading;
}

void UserChartSettings::setLocalTimeOffset(int const &minutes)
{
    if (change(m_localTimeOffset, minutes))
        emit signalLocalTimeOffset(minutes);
}

void UserChartSettings::setChartPalette(EChartPalette palette)
{
    if (change(m_chartPalette, palette))
        emit signalChartPalette(palette);
}

void UserChartSettings::setCommunityEdit(bool enable)
{
    if (change(m_communityEdit, enable))
        emit signalCommunityEdit(enable);
}

void UserChartSettings::setShading2D(bool on)
{
    if (change(m_shading2D, on))
        emit signal2DShading(on);
}

void UserChartSettings::setSonarChartMode(bool on)
{
    if (change(m_sonarChartMode, on))
        emit signalSonarChartMode(on);
}

void UserChartSettings::setEasyViewMode(bool on)
{
    if (change(m_easyViewMode, on))
        emit signalEasyViewMode(on);
}

void UserChartSettings::setShowCourseLine(bool on)
{
    if (change(m_showCourseLine, on))
        emit signalShowCourseLine(on);
}

void UserChartSettings::setShowHeadingLine(bool on)
{
    if (change(m_showHeadingLine, on))
        emit signalShowHeadingLine(on);
}

void UserChartSettings::setShowRangeRing(bool on)
{
    if (change(m_showRangeRing, on))
        emit signalShowRangeRing(on);
}

void UserChartSettings::setDynamicIcons(bool on)
{
    if (change(m_dynamicIcons, on))
        emit signalDynamicIcons(on);
}

void UserChartSettings::setLatitude(double const &latitude)
{
    if (change(m_latitude, latitude))
        emit signalLatitude(latitude);
}

void UserChartSettings::setLongitude(double const &longitude)
{
    if (change(m_longitude, longitude))
        emit signalLongitude(longitude);
}

void UserChartSettings::setAltitude(double const &altitude, bool emitSignal)
{
    // With emitSignal false, the altitude is still stored; only the signal is skipped.
    if (change(m_altitude, altitude) && emitSignal)
        emit signalAltitude(altitude);
}

void UserChartSettings::setPitch3D(double const &pitch)
{
    // Clamping happens before the comparison, so a request that clamps to the current pitch emits
    // nothing, and listeners only ever see the clamped value.
    const double bounded = qBound(minPitch, pitch, maxPitch);
    if (change(m_pitch3D, bounded))
        emit signalPitch(bounded);
}

void UserChartSettings::setYaw(double const &yaw)
{
    if (change(m_yaw, yaw))
        emit signalYaw(yaw);
}

void UserChartSettings::setViewRotationMode(ViewRotationMode mode)
{
    if (change(m_viewRotationMode, mode))
        emit signalViewRotationMode(mode);
}

void UserChartSettings::setShallowWater(float const &meters)
{
    // Depths and ranges are metres, compared within floatEpsilon.
    if (change(m_shallowWater, meters))
        emit signalShallowWater(meters);
}

void UserChartSettings::setMinFishingRange(float const &meters)
{
    if (change(m_minFishingRange, meters))
        emit signalMinFishingRange(meters);
}

void UserChartSettings::setMaxFishingRange(float const &meters)
{
    if (change(m_maxFishingRange, meters))
        emit signalMaxFishingRange(meters);
}

void UserChartSettings::setSonarChartDensity(EChartDensity density)
{
    if (change(m_sonarChartDensity, density))
        emit signalSonarChartDensity(density);
}

void UserChartSettings::setMode2D(bool on)
{
    if (change(m_mode2D, on))
        emit signal2DMode(on);
}

void UserChartSettings::setChartSymbol(EChartSymbol symbol)
{
    if (change(m_chartSymbol, symbol))
        emit signalChartSymbol(symbol);
}

void UserChartSettings::setChartDetails(const QStringList &details)
{
    // Lists compare element by element with ==, so the same details in another order count as a
    // change.
    if (change(m_chartDetails, details))
        emit signalChartDetails(details);
}

void UserChartSettings::setChartDetailsType(EChartDetailsType type)
{
    if (change(m_chartDetailsType, type))
        emit signalChartDetailsType(type);
}

void UserChartSettings::setSaftyDepth(float const &meters)
{
    if (change(m_safetyDepth, meters))
        emit signalSafetyDepth(meters);
}

void UserChartSettings::setDepthContours(float const &meters)
{
    if (change(m_depthContours, meters))
        emit signalDepthContours(meters);
}

void UserChartSettings::setMultiLayerName(const QString &name)
{
    if (change(m_multiLayerName, name))
        emit signalMultiLayerName(name);
}

void UserChartSettings::setMultiLayerTransparency(int alpha)
{
    // Same clamp-then-compare rule as the pitch, with the transparency limits.
    const int bounded = qBound(minTransparency, alpha, maxTransparency);
    if (change(m_multiLayerTransparency, bounded))
        emit signalMultiLayerTransparency(bounded);
}

void UserChartSettings::setMultiLayerMode(EMultiLayerMode mode)
{
    if (change(m_multiLayerMode, mode))
        emit signalMultiLayerMode(mode);
}

void UserChartSettings::setSonarChartLiveState(ESonarChartLiveState state)
{
    if (change(m_sonarChartLiveState, state))
        emit signalSonarChartLiveState(state);
}

void UserChartSettings::setSonarChartLiveColor(const BasicColors &color)
{
    if (change(m_sonarChartLiveColor, color))
        emit signalSonarChartLiveColor(color);
}

void UserChartSettings::setSonarChartLiveTransparency(int alpha)
{
    const int bounded = qBound(minTransparency, alpha, maxTransparency);
    if (change(m_sonarChartLiveTransparency, bounded))
        emit signalSonarChartLiveTransparency(bounded);
}

void UserChartSettings::setSonarChartLiveMinDepth(float const &meters)
{
    if (change(m_sonarChartLiveMinDepth, meters))
        emit signalSonarChartLiveMinDepth(meters);
}

void UserChartSettings::setTideCorrection(bool on)
{
    if (change(m_tideCorrection, on))
        emit signalTideCorrection(on);
}

void UserChartSettings::setSonarLogRecord(bool on)
{
    // Also returns early while loading, so neither signal goes out until emitAllSignals.
    if (!change(m_sonarLogRecord, on))
        return;
    emit signalSonarLogRecord(on);
    // The live state is unchanged but is sent again, so its listeners re-evaluate it against the
    // new log switch.
    emit signalSonarChartLiveState(m_sonarChartLiveState);
}

void UserChartSettings::setVesselLatitude(double const &millimetres)
{
    if (change(m_vesselLatitude, millimetres))
        emit signalVesselLatitude(millimetres);
}

void UserChartSettings::setVesselLongitude(double const &millimetres)
{
    if (change(m_vesselLongitude, millimetres))
        emit signalVesselLongitude(millimetres);
}

void UserChartSettings::loadDefaults()
{
    // A null store makes every Reader getter return its fallback, so each setter receives its
    // default. Outside loading, each changed field signals at once.
    apply(nullptr);
}

bool UserChartSettings::save_Auto()
{
    // organisation and autoApplication name the store that slotAppState loads at start-up.
    QSettings settings { QLatin1String(organisation), QLatin1String(autoApplication) };
    save(settings);
    // sync writes the pending values so that status() reports write or format errors; true means
    // the save succeeded.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void UserChartSettings::recall_Auto()
{
    const QSettings settings { QLatin1String(organisation), QLatin1String(autoApplication) };
    // An empty or missing store still goes through apply, so every field falls back to its
    // default.
    apply(&settings);
}

bool UserChartSettings::save_User()
{
    QSettings settings { QLatin1String(organisation), QLatin1String(userApplication) };
    // Writes the same keys as save_Auto, but into the user store that recall_User reads.
    save(settings);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool UserChartSettings::recall_User()
{
    const QSettings settings { QLatin1String(organisation), QLatin1String(userApplication) };
    // An empty user store returns false and leaves every field as it is, instead of resetting to
    // defaults as recall_Auto would.
    if (settings.allKeys().isEmpty())
        return false;
    apply(&settings);
    return true;
}

// Group and key names must match the "Group/Key" paths that apply reads. Enums are stored as their
// NavEnums texts, and the colour as its name.
void UserChartSettings::save(QSettings &s) const
{
    s.beginGroup(QStringLiteral("GlobalSettings"));
    s.setValue(QStringLiteral("LocalTimeOffset"), m_localTimeOffset);
    s.setValue(QStringLiteral("ChartPalette"), NavEnums::eChartPaletteToString(m_chartPalette));
    s.setValue(QStringLiteral("CommunityEdit"), m_communityEdit);
    s.endGroup();

    s.beginGroup(QStringLiteral("TextureSettings"));
    s.setValue(QStringLiteral("Shading"), m_shading2D);
    s.setValue(QStringLiteral("SonarChartMode"), m_sonarChartMode);
    s.setValue(QStringLiteral("EasyViewMode"), m_easyViewMode);
    s.setValue(QStringLiteral("ShowCourseLine"), m_showCourseLine);
    s.setValue(QStringLiteral("ShowHeadingLine"), m_showHeadingLine);
    s.setValue(QStringLiteral("ShowRangeRing"), m_showRangeRing);
    s.setValue(QStringLiteral("DynamicIcons"), m_dynamicIcons);
    s.endGroup();

    s.beginGroup(QStringLiteral("CameraSettings"));
    s.setValue(QStringLiteral("Latitude"), m_latitude);
    s.setValue(QStringLiteral("Longitude"), m_longitude);
    s.setValue(QStringLiteral("Altitude"), m_altitude);
    s.setValue(QStringLiteral("Pitch"), m_pitch3D);
    s.setValue(QStringLiteral("Yaw"), m_yaw);
    s.setValue(QStringLiteral("ViewRotationMode"),
               NavEnums::viewRotationModeToString(m_viewRotationMode));
    s.endGroup();

    // Floats are written as doubles so that the files stay readable text.
    s.beginGroup(QStringLiteral("FishingSettings"));
    s.setValue(QStringLiteral("ShallowWater"), double(m_shallowWater));
    s.setValue(QStringLiteral("MinFishingRange"), double(m_minFishingRange));
    s.setValue(QStringLiteral("MaxFishingRange"), double(m_maxFishingRange));
    s.setValue(QStringLiteral("SonarChartDensity"),
               NavEnums::eChartDensityToString(m_sonarChartDensity));
    s.endGroup();

    s.beginGroup(QStringLiteral("ChartSettings"));
    s.setValue(QStringLiteral("Mode2D"), m_mode2D);
    s.setValue(QStringLiteral("ChartSymbol"), NavEnums::eChartSymbolToString(m_chartSymbol));
    s.setValue(QStringLiteral("ChartDetails"), m_chartDetails);
    s.setValue(QStringLiteral("ChartDetailsType"),
               NavEnums::eChartDetailsTypeToString(m_chartDetailsType));
    s.setValue(QStringLiteral("SafetyDepth"), double(m_safetyDepth));
    s.setValue(QStringLiteral("DepthContours"), double(m_depthContours));
    s.endGroup();

    s.beginGroup(QStringLiteral("MultiLayerSettings"));
    s.setValue(QStringLiteral("MultiLayerName"), m_multiLayerName);
    s.setValue(QStringLiteral("MultiLayerTransparency"), m_multiLayerTransparency);
    s.setValue(QStringLiteral("MultiLayerMode"),
               NavEnums::eMultiLayerModeToString(m_multiLayerMode));
    s.endGroup();

    s.beginGroup(QStringLiteral("SonarChartLiveSettings"));
    s.setValue(QStringLiteral("SonarChartLiveState"),
               NavEnums::eSonarChartLiveStateToString(m_sonarChartLiveState));
    // Read back through BasicColors::FromString in apply.
    s.setValue(QStringLiteral("SonarChartLiveColor"), m_sonarChartLiveColor.name());
    s.setValue(QStringLiteral("SonarChartLiveTransparency"), m_sonarChartLiveTransparency);
    s.setValue(QStringLiteral("SonarChartLiveMinDepth"), double(m_sonarChartLiveMinDepth));
    s.setValue(QStringLiteral("TideCorrection"), m_tideCorrection);
    s.setValue(QStringLiteral("SonarLogRecord"), m_sonarLogRecord);
    s.endGroup();

    s.beginGroup(QStringLiteral("VesselInfo"));
    s.setValue(QStringLiteral("VesselLatMM"), m_vesselLatitude);
    s.setValue(QStringLiteral("VesselLonMM"), m_vesselLongitude);
    s.endGroup();
}

// Each field is read with its default and passed to its public setter, so the setter's clamping
// and change check apply to loaded values as well.
void UserChartSettings::apply(const QSettings *settings)
{
    const Reader r(settings);
    setLocalTimeOffset(r.whole("GlobalSettings/LocalTimeOffset", -300));
    // No default text is given here: a missing or unknown text reads as the palette table's first
    // entry, ePaletteDay.
    setChartPalette(NavEnums::stringToEChartPalette(r.text("GlobalSettings/ChartPalette", {})));
    setCommunityEdit(r.flag("GlobalSettings/CommunityEdit", false));

    setShading2D(r.flag("TextureSettings/Shading", false));
    setSonarChartMode(r.flag("TextureSettings/SonarChartMode", false));
    setEasyViewMode(r.flag("TextureSettings/EasyViewMode", false));
    setShowCourseLine(r.flag("TextureSettings/ShowCourseLine", false));
    setShowHeadingLine(r.flag("TextureSettings/ShowHeadingLine", false));
    setShowRangeRing(r.flag("TextureSettings/ShowRangeRing", false));
    setDynamicIcons(r.flag("TextureSettings/DynamicIcons", false));

    setLatitude(r.real("CameraSettings/Latitude", 10.0));
    setLongitude(r.real("CameraSettings/Longitude", 40.0));
    // Passing true keeps the altitude signal for loads that happen outside LoadData.
    setAltitude(r.real("CameraSettings/Altitude", 40000.0), true);
    // setPitch3D clamps the value, so a stored pitch beyond the limits loads at the nearest limit.
    setPitch3D(r.real("CameraSettings/Pitch", 50.0));
    setYaw(r.real("CameraSettings/Yaw", 0.0));
    // As with the palette, a missing text reads as the first rotation mode, NorthUp.
    setViewRotationMode(
        NavEnums::stringToViewRotationMode(r.text("CameraSettings/ViewRotationMode", {})));

    setShallowWater(r.realf("FishingSettings/ShallowWater", 0.0f));
    setMinFishingRange(r.realf("FishingSettings/MinFishingRange", 0.0f));
    setMaxFishingRange(r.realf("FishingSettings/MaxFishingRange", 0.0f));
    // The fallback is a text, so a missing key reads as eDensityVeryHigh, while an unknown text
    // reads as the table's first entry, eDensityLow.
    setSonarChartDensity(NavEnums::stringToEChartDensity(
        r.text("FishingSettings/SonarChartDensity", QStringLiteral("VeryHigh"))));

    setMode2D(r.flag("ChartSettings/Mode2D", true));
    setChartSymbol(
        NavEnums::stringToEChartSymbol(r.text("ChartSettings/ChartSymbol", QStringLiteral("USA"))));
    // The list of chart details is the chart engine's; defaults keep it.
    setChartDetails(r.list("ChartSettings/ChartDetails", m_chartDetails));
    setChartDetailsType(NavEnums::stringToEChartDetailsType(
        r.text("ChartSettings/ChartDetailsType", QStringLiteral("All"))));
    setSaftyDepth(r.realf("ChartSettings/SafetyDepth", 0.0f));
    setDepthContours(r.realf("ChartSettings/DepthContours", 255.0f));

    setMultiLayerName(r.text("MultiLayerSettings/MultiLayerName", QStringLiteral("None")));
    // Both the default and a stored value pass through the setter's transparency clamp.
    setMultiLayerTransparency(r.whole("MultiLayerSettings/MultiLayerTransparency", 150));
    setMultiLayerMode(NavEnums::stringToEMultiLayerMode(
        r.text("MultiLayerSettings/MultiLayerMode", QStringLiteral("Land_and_Shallow"))));

    // Live recording never survives a restart: the user starts it anew.
    setSonarChartLiveState(eLiveOff);
    const QVariant color = r.raw("SonarChartLiveSettings/SonarChartLiveColor");
    // A missing colour gives black; a present text is passed to BasicColors::FromString as it
    // stands.
    setSonarChartLiveColor(color.isValid() ? BasicColors::FromString(color.toString())
                                           : BasicColors(BasicColors::Black));
    setSonarChartLiveTransparency(
        r.whole("SonarChartLiveSettings/SonarChartLiveTransparency", 128));
    setSonarChartLiveMinDepth(r.realf("SonarChartLiveSettings/SonarChartLiveMinDepth", 50.0f));
    setTideCorrection(r.flag("SonarChartLiveSettings/TideCorrection", false));
    // Outside loading, a changed value also re-sends the live state, which by then is already
    // eLiveOff.
    setSonarLogRecord(r.flag("SonarChartLiveSettings/SonarLogRecord", true));

    setVesselLatitude(r.real("VesselInfo/VesselLatMM", 0.0));
    setVesselLongitude(r.real("VesselInfo/VesselLonMM", 0.0));
}

void UserChartSettings::emitAllSignals()
{
    // Emits in the group order that save writes, each value taken from its stored field.
    emit signalLocalTimeOffset(m_localTimeOffset);
    emit signalChartPalette(m_chartPalette);
    emit signalCommunityEdit(m_communityEdit);
    emit signal2DShading(m_shading2D);
    emit signalSonarChartMode(m_sonarChartMode);
    emit signalEasyViewMode(m_easyViewMode);
    emit signalShowCourseLine(m_showCourseLine);
    emit signalShowHeadingLine(m_showHeadingLine);
    emit signalShowRangeRing(m_showRangeRing);
    emit signalDynamicIcons(m_dynamicIcons);
    emit signalLatitude(m_latitude);
    emit signalLongitude(m_longitude);
    emit signalAltitude(m_altitude);
    emit signalPitch(m_pitch3D);
    emit signalYaw(m_yaw);
    emit signalViewRotationMode(m_viewRotationMode);
    emit signalShallowWater(m_shallowWater);
    emit signalMinFishingRange(m_minFishingRange);
    emit signalMaxFishingRange(m_maxFishingRange);
    emit signalSonarChartDensity(m_sonarChartDensity);
    emit signal2DMode(m_mode2D);
    emit signalChartSymbol(m_chartSymbol);
    emit signalChartDetails(m_chartDetails);
    emit signalChartDetailsType(m_chartDetailsType);
    emit signalSafetyDepth(m_safetyDepth);
    emit signalDepthContours(m_depthContours);
    emit signalMultiLayerName(m_multiLayerName);
    emit signalMultiLayerTransparency(m_multiLayerTransparency);
    emit signalMultiLayerMode(m_multiLayerMode);
    // The live state depends on the sonar log switch: its listeners get the
    // switch before and after the live block.
    emit signalSonarLogRecord(m_sonarLogRecord);
    emit signalSonarChartLiveState(m_sonarChartLiveState);
    emit signalSonarChartLiveColor(m_sonarChartLiveColor);
    emit signalSonarChartLiveTransparency(m_sonarChartLiveTransparency);
    emit signalSonarChartLiveMinDepth(m_sonarChartLiveMinDepth);
    emit signalTideCorrection(m_tideCorrection);
    emit signalSonarLogRecord(m_sonarLogRecord);
    emit signalVesselLatitude(m_vesselLatitude);
    // The vessel position comes last, so a listener has both coordinates only after this second
    // signal.
    emit signalVesselLongitude(m_vesselLongitude);
}
