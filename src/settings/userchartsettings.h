/*
 * Declares one QObject that keeps each chart-plotter setting as a private field with an in-class
 * default, an inline getter, a setter and a signal of its own. Two QSettings stores hold copies of
 * the settings. They share one organisation name and differ only in application name. save_Auto
 * and recall_Auto work on one store and save_User and recall_User on the other. The private save
 * and apply do the key-by-key work for both, and the private change template is the single place
 * where a setter decides whether a new value counts.
 */
#pragma once

#include "app/appstate.h"
#include "chart/viewrotationmode.h"
#include "settings/basiccolors.h"

#include <navsdk/enums.h>

#include <QObject>
#include <QStringList>

// A forward declaration is enough because the private save and apply take QSettings only by
// reference or pointer; the source file that defines them needs the full header.
class QSettings;

// The chart engine's enumerations travel in these signals, queued too.
Q_DECLARE_METATYPE(navsdk::EChartPalette)
Q_DECLARE_METATYPE(navsdk::EChartDensity)
Q_DECLARE_METATYPE(navsdk::EChartSymbol)
Q_DECLARE_METATYPE(navsdk::EChartDetailsType)
Q_DECLARE_METATYPE(navsdk::EMultiLayerMode)
Q_DECLARE_METATYPE(navsdk::ESonarChartLiveState)

// Every chart-plotter setting, held in memory and announced by a signal on
// each real change. The automatic copy is recalled at start and written at
// power-off; the user copy only on "Save" / "Restore" in the system menu.
class UserChartSettings : public QObject
{
    Q_OBJECT
public:
    // These names are handed to QSettings as organisation and application, so the automatic and
    // user copies are two separate stores under one organisation; renaming either application
    // string orphans the copy already saved under the old name.
    static constexpr char organisation[] = "Fenwold";
    static constexpr char userApplication[] = "Ordo_GPS_Chart";
    static constexpr char autoApplication[] = "Ordo_GPS_Chart_Auto";

    // Bounds for the 3D pitch; the default m_pitch3D of 50 lies inside the 0 to 80 span.
    static constexpr double minPitch = 0.0;
    static constexpr double maxPitch = 80.0;
    // Transparency spans the values of one byte, 0 to 255; both defaults, 150 for the multi-layer
    // and 128 for the live sonar chart, fall inside it.
    static constexpr int minTransparency = 0;
    static constexpr int maxTransparency = 255;
    // Changes smaller than these are no change.
    static constexpr float floatEpsilon = 1e-5f;
    // Two decades finer than floatEpsilon, in step with the greater precision of a double.
    static constexpr double doubleEpsilon = 1e-7;

    UserChartSettings();

    // The offset is signed and in minutes, as the setter's parameter says; negative values such as
    // the default of -300 are ordinary.
    int localTimeOffset() const { return m_localTimeOffset; }
    void setLocalTimeOffset(int const &minutes);
    navsdk::EChartPalette chartPalette() const { return m_chartPalette; }
    void setChartPalette(navsdk::EChartPalette palette);
    bool communityEdit() const { return m_communityEdit; }
    void setCommunityEdit(bool enable);

    bool shading2D() const { return m_shading2D; }
    void setShading2D(bool on);
    bool sonarChartMode() const { return m_sonarChartMode; }
    void setSonarChartMode(bool on);
    bool easyViewMode() const { return m_easyViewMode; }
    void setEasyViewMode(bool on);
    bool showCourseLine() const { return m_showCourseLine; }
    void setShowCourseLine(bool on);
    bool showHeadingLine() const { return m_showHeadingLine; }
    void setShowHeadingLine(bool on);
    bool showRangeRing() const { return m_showRangeRing; }
    void setShowRangeRing(bool on);
    bool dynamicIcons() const { return m_dynamicIcons; }
    void setDynamicIcons(bool on);

    // Camera position over the chart; until a recall the view sits at 10, 40 seen from an altitude
    // of 40000 with a pitch of 50 and no yaw.
    double latitude() const { return m_latitude; }
    void setLatitude(double const &latitude);
    double longitude() const { return m_longitude; }
    void setLongitude(double const &longitude);
    double altitude() const { return m_altitude; }
    // The camera reports its altitude often; it asks for no signal then.
    void setAltitude(double const &altitude, bool emitSignal);
    double pitch3D() const { return m_pitch3D; }
    void setPitch3D(double const &pitch);
    double yaw() const { return m_yaw; }
    void setYaw(double const &yaw);
    ViewRotationMode viewRotationMode() const { return m_viewRotationMode; }
    void setViewRotationMode(ViewRotationMode mode);

    // Depth and range values are floats in metres, going by the setters' parameter names, and all
    // three start at zero.
    float shallowWater() const { return m_shallowWater; }
    void setShallowWater(float const &meters);
    float minFishingRange() const { return m_minFishingRange; }
    void setMinFishingRange(float const &meters);
    float maxFishingRange() const { return m_maxFishingRange; }
    void setMaxFishingRange(float const &meters);
    navsdk::EChartDensity sonarChartDensity() const { return m_sonarChartDensity; }
    void setSonarChartDensity(navsdk::EChartDensity density);

    // Starts true, so the chart opens in 2D until a stored value says otherwise.
    bool mode2D() const { return m_mode2D; }
    void setMode2D(bool on);
    navsdk::EChartSymbol chartSymbol() const { return m_chartSymbol; }
    void setChartSymbol(navsdk::EChartSymbol symbol);
    // Each entry: "1" (on) or another flag character, then the detail's
    // description.
    QStringList chartDetails() const { return m_chartDetails; }
    // The whole list is replaced at once, and signalChartDetails carries the list by const
    // reference; it starts empty.
    void setChartDetails(const QStringList &details);
    navsdk::EChartDetailsType chartDetailsType() const { return m_chartDetailsType; }
    void setChartDetailsType(navsdk::EChartDetailsType type);
    float safetyDepth() const { return m_safetyDepth; }
    // Callers must use this setter spelling, setSaftyDepth, while the getter and signal say
    // safetyDepth.
    void setSaftyDepth(float const &meters);
    float depthContours() const { return m_depthContours; }
    void setDepthContours(float const &meters);

    // The default name is the literal text None, not an empty string, so code that tests for no
    // layer sees that text.
    QString multiLayerName() const { return m_multiLayerName; }
    void setMultiLayerName(const QString &name);
    int multiLayerTransparency() const { return m_multiLayerTransparency; }
    void setMultiLayerTransparency(int alpha);
    navsdk::EMultiLayerMode multiLayerMode() const { return m_multiLayerMode; }
    void setMultiLayerMode(navsdk::EMultiLayerMode mode);

    navsdk::ESonarChartLiveState sonarChartLiveState() const { return m_sonarChartLiveState; }
    void setSonarChartLiveState(navsdk::ESonarChartLiveState state);
    BasicColors sonarChartLiveColor() const { return m_sonarChartLiveColor; }
    void setSonarChartLiveColor(const BasicColors &color);
    int sonarChartLiveTransparency() const { return m_sonarChartLiveTransparency; }
    void setSonarChartLiveTransparency(int alpha);
    float sonarChartLiveMinDepth() const { return m_sonarChartLiveMinDepth; }
    void setSonarChartLiveMinDepth(float const &meters);
    bool tideCorrection() const { return m_tideCorrection; }
    void setTideCorrection(bool on);
    bool sonarLogRecord() const { return m_sonarLogRecord; }
    // Also re-announces the live state, which depends on the sonar log.
    void setSonarLogRecord(bool on);

    // Vessel position values are doubles in the unit the setter parameters name, millimetres, both
    // starting at zero.
    double vesselLatitude() const { return m_vesselLatitude; }
    void setVesselLatitude(double const &millimetres);
    double vesselLongitude() const { return m_vesselLongitude; }
    void setVesselLongitude(double const &millimetres);

    void loadDefaults();
    bool save_Auto();
    void recall_Auto();
    // False when the file could not be written whole.
    bool save_User();
    // False, with nothing applied, when the user copy was never saved.
    bool recall_User();
    void emitAllSignals();

signals:
    // One signal per setting, each carrying the new value; the chart details list and multi-layer
    // name travel by const reference, everything else by value.
    void signalLocalTimeOffset(int minutes);
    void signalChartPalette(navsdk::EChartPalette palette);
    void signalCommunityEdit(bool enable);
    void signal2DShading(bool on);
    void signalSonarChartMode(bool on);
    void signalEasyViewMode(bool on);
    void signalShowCourseLine(bool on);
    void signalShowHeadingLine(bool on);
    void signalShowRangeRing(bool on);
    void signalDynamicIcons(bool on);
    void signalLatitude(double lat);
    void signalLongitude(double lon);
    void signalAltitude(double altitude);
    void signalPitch(double pitch3D);
    void signalYaw(double yaw);
    void signalViewRotationMode(ViewRotationMode mode);
    void signalShallowWater(float meters);
    void signalMinFishingRange(float meters);
    void signalMaxFishingRange(float meters);
    void signalSonarChartDensity(navsdk::EChartDensity density);
    void signal2DMode(bool on);
    void signalChartSymbol(navsdk::EChartSymbol chartSymbol);
    void signalChartDetails(const QStringList &list);
    void signalChartDetailsType(navsdk::EChartDetailsType type);
    void signalSafetyDepth(float meters);
    void signalDepthContours(float meters);
    void signalMultiLayerName(const QString &multiLayerName);
    void signalMultiLayerTransparency(int alpha);
    void signalMultiLayerMode(navsdk::EMultiLayerMode mode);
    void signalSonarChartLiveState(navsdk::ESonarChartLiveState state);
    void signalSonarChartLiveColor(BasicColors color);
    void signalSonarChartLiveTransparency(int alpha);
    void signalSonarChartLiveMinDepth(float meters);
    void signalTideCorrection(bool on);
    void signalSonarLogRecord(bool on);
    void signalVesselLatitude(double millimetres);
    void signalVesselLongitude(double millimetres);

public slots:
    void slotAppState(AppState::RunState state);

private:
    // Stores value; true when it changed and the change may be announced.
    template<typename T> bool change(T &field, const T &value);
    // Const, so writing a file never alters the values held in memory.
    void save(QSettings &settings) const;
    // Applies every key of a file through the setters, a missing or
    // unreadable one as its default; a null file applies the defaults.
    void apply(const QSettings *settings);

    bool m_loading = false;

    // Values the object holds from construction until a store or the defaults are applied.
    int m_localTimeOffset = -300;
    navsdk::EChartPalette m_chartPalette = navsdk::ePaletteDay;
    bool m_communityEdit = false;
    bool m_shading2D = false;
    bool m_sonarChartMode = false;
    bool m_easyViewMode = false;
    bool m_showCourseLine = false;
    bool m_showHeadingLine = false;
    bool m_showRangeRing = false;
    bool m_dynamicIcons = false;
    double m_latitude = 10.0;
    double m_longitude = 40.0;
    double m_altitude = 40000.0;
    double m_pitch3D = 50.0;
    double m_yaw = 0.0;
    ViewRotationMode m_viewRotationMode = NorthUp;
    float m_shallowWater = 0.0f;
    float m_minFishingRange = 0.0f;
    float m_maxFishingRange = 0.0f;
    navsdk::EChartDensity m_sonarChartDensity = navsdk::eDensityVeryHigh;
    bool m_mode2D = true;
    navsdk::EChartSymbol m_chartSymbol = navsdk::eSymbolUSA;
    QStringList m_chartDetails;
    navsdk::EChartDetailsType m_chartDetailsType = navsdk::eDetailsAll;
    float m_safetyDepth = 0.0f;
    float m_depthContours = 255.0f;
    QString m_multiLayerName = QStringLiteral("None");
    int m_multiLayerTransparency = 150;
    navsdk::EMultiLayerMode m_multiLayerMode = navsdk::eLayerLandAndShallow;
    navsdk::ESonarChartLiveState m_sonarChartLiveState = navsdk::eLiveOff;
    BasicColors m_sonarChartLiveColor = BasicColors::Black;
    int m_sonarChartLiveTransparency = 128;
    float m_sonarChartLiveMinDepth = 50.0f;
    bool m_tideCorrection = false;
    // Starts true while the live state starts off, so the two defaults need not agree.
    bool m_sonarLogRecord = true;
    double m_vesselLatitude = 0.0;
    double m_vesselLongitude = 0.0;
};

// The single shared instance through which other code reaches these settings.
extern UserChartSettings _userChartSettings;
