/*
 * Relays the user's chart settings into the chart engine's settings object. The constructor
 * listens only to the run state. At ConnectSlots every settings signal is wired to a slot, which
 * fetches the engine settings through the viewer, converts the value where needed and applies it,
 * and does nothing while there are no settings. Depths go through convertDepth in the unit the
 * cartridge manager last reported, and a unit change re-sends every depth. When the viewer starts
 * or a card's charts mount, the settings are emitted again, so each slot reapplies its value;
 * powering off clears the live state and the logging.
 */
#include "chartsettingsmanager.h"

#include "lcartridgemanager.h"
#include "lchartviewer.h"
#include "settings/userchartsettings.h"
#include "settings/usersettings.h"

#include <navsdk/converter.h>

#include <QColor>

#include <cmath>

// The viewer is the Qt parent, so this object is deleted with it. The depth unit starts from the
// user's length units and is replaced by each signalDepthUnits.
ChartSettingsManager::ChartSettingsManager(LCartridgeManager *cartridgeManager,
                                           LChartViewer *viewer)
    : QObject(viewer)
    , m_cartridgeManager(cartridgeManager)
    , m_viewer(viewer)
    , m_depthUnit(LCartridgeManager::sdkDepthUnit(_userSettings.lengthUnits()))
{
    // Only the run state is connected here, so a settings change before ConnectSlots reaches no
    // slot.
    connect(&_AppState, &AppState::signalAppState, this, &ChartSettingsManager::slotAppState);
}

navsdk::ChartSettings *ChartSettingsManager::getChartSettings() const
{
    // Null while there is no viewer; every slot tests the result and drops the change then.
    return m_viewer ? m_viewer->GetChartSettings() : nullptr;
}

int ChartSettingsManager::convertDepth(float meters, navsdk::EDepthUnit unit)
{
    // A settings file may hold any float: bounded (far beyond any water) so
    // that the conversion to int stays defined.
    constexpr double deepest = 1e6;
    // Example: 3.3 m is about 10.83 ft, and floor(10.83 + 0.5) gives 11; 2.5 rounds to 3 and -2.5
    // to -2.
    const double depth = navsdk::Converter::ConvertDepth(meters, navsdk::eDepthMeters, unit);
    // NaN and negative infinity both give 0, and positive infinity gives 1e6.
    if (!std::isfinite(depth))
        return depth > 0 ? int(deepest) : 0;
    return int(std::floor(qBound(-deepest, depth, deepest) + 0.5));
}

std::optional<uint32_t> ChartSettingsManager::packLiveColor(BasicColors color, int transparency)
{
    // A colour that does not turn into a valid QColor yields no value at all.
    const QColor rgb = color.toQColor();
    if (!rgb.isValid())
        return std::nullopt;
    // Transparency is clamped to 0..255 so it fits the top byte: rgb (10, 20, 30) with
    // transparency 300 packs as 0xFF0A141E.
    return uint32_t(qBound(0, transparency, 255)) << 24 | uint32_t(rgb.red()) << 16
        | uint32_t(rgb.green()) << 8 | uint32_t(rgb.blue());
}

void ChartSettingsManager::slotAppState(AppState::RunState state)
{
    // ConnectSlots wires every settings slot, PoweringOff resets two stored values, and any other
    // state is ignored.
    switch (state) {
    case AppState::ConnectSlots:
        connectSlots();
        break;
    case AppState::PoweringOff:
        // Neither may survive a power cycle: the next start has no
        // validated live state and must not log without being asked.
        _userChartSettings.setSonarChartLiveState(navsdk::eLiveOff);
        _userChartSettings.setSonarLogRecord(false);
        break;
    default:
        break;
    }
}

void ChartSettingsManager::connectSlots()
{
    using S = UserChartSettings;
    using M = ChartSettingsManager;
    // Const pointer to the global chart settings, used only as the signal sender.
    const UserChartSettings *s = &_userChartSettings;
    connect(m_viewer, &LChartViewer::viewerState, this, &M::slotViewerState);
    connect(m_cartridgeManager, &LCartridgeManager::signalDepthUnits, this, &M::slotDepthUnits);
    // A card's charts just mounted: every setting applies to them too.
    connect(m_cartridgeManager, &LCartridgeManager::signalMapStatus, this,
            [](LCartridgeManager::MapStatus status) {
                // Only the chart settings are emitted again here, not the user settings; the
                // lambda is tied to this object, so the connection ends with it.
                if (status == LCartridgeManager::ChartsMounted)
                    _userChartSettings.emitAllSignals();
            });
    connect(s, &S::signal2DMode, this, &M::slot2DMode);
    connect(s, &S::signal2DShading, this, &M::slot2DShading);
    connect(s, &S::signalSonarChartMode, this, &M::slotSonarChartMode);
    connect(s, &S::signalEasyViewMode, this, &M::slotEasyViewMode);
    connect(s, &S::signalShowCourseLine, this, &M::slotShowCourseLine);
    connect(s, &S::signalShowHeadingLine, this, &M::slotShowHeadingLine);
    connect(s, &S::signalShowRangeRing, this, &M::slotShowRangeRing);
    connect(s, &S::signalDynamicIcons, this, &M::slotDynamicIcons);
    connect(s, &S::signalShallowWater, this, &M::slotShallowWater);
    connect(s, &S::signalMinFishingRange, this, &M::slotMinFishingRange);
    connect(s, &S::signalMaxFishingRange, this, &M::slotMaxFishingRange);
    connect(s, &S::signalSafetyDepth, this, &M::slotSafetyDepth);
    connect(s, &S::signalDepthContours, this, &M::slotDepthContours);
    connect(s, &S::signalSonarChartDensity, this, &M::slotSonarChartDensity);
    connect(s, &S::signalChartSymbol, this, &M::slotChartSymbol);
    connect(s, &S::signalChartDetailsType, this, &M::slotChartDetailsType);
    connect(s, &S::signalChartDetails, this, &M::slotChartDetails);
    connect(s, &S::signalSonarChartLiveState, this, &M::slotSonarChartLiveState);
    // Colour and transparency share one slot without arguments, which rereads both from the
    // settings, so a change to either repacks the pair.
    connect(s, &S::signalSonarChartLiveColor, this, &M::slotSonarChartLiveColor);
    connect(s, &S::signalSonarChartLiveTransparency, this, &M::slotSonarChartLiveColor);
    connect(s, &S::signalSonarChartLiveMinDepth, this, &M::slotSonarChartLiveMinDepth);
}

void ChartSettingsManager::slotViewerState(bool running)
{
    // On a stop only the flag changes. On a start both settings stores emit again, and each
    // connected slot reapplies its value to the running engine.
    m_viewerRunning = running;
    if (!running)
        return;
    _userSettings.emitAllSignals();
    _userChartSettings.emitAllSignals();
}

void ChartSettingsManager::slotDepthUnits(navsdk::EDepthUnit unit)
{
    // The unit is stored first so that depth() converts with it in each slot below; all six depth
    // settings are pushed again from their stored metre values.
    m_depthUnit = unit;
    const UserChartSettings &s = _userChartSettings;
    slotShallowWater(s.shallowWater());
    slotMinFishingRange(s.minFishingRange());
    slotMaxFishingRange(s.maxFishingRange());
    slotSafetyDepth(s.safetyDepth());
    slotDepthContours(s.depthContours());
    slotSonarChartLiveMinDepth(s.sonarChartLiveMinDepth());
}

void ChartSettingsManager::slot2DMode(bool on)
{
    if (auto *settings = getChartSettings())
        settings->Show2DChart(on);
}

void ChartSettingsManager::slot2DShading(bool on)
{
    if (auto *settings = getChartSettings())
        settings->Enable2dShading(on);
}

void ChartSettingsManager::slotSonarChartMode(bool on)
{
    if (auto *settings = getChartSettings())
        settings->SetSonarChartMode(on);
}

void ChartSettingsManager::slotEasyViewMode(bool on)
{
    if (auto *settings = getChartSettings())
        settings->SetEasyViewMode(m_mapContext, on);
}

void ChartSettingsManager::slotShowCourseLine(bool on)
{
    if (auto *settings = getChartSettings())
        settings->ShowCourseLine(on);
}

void ChartSettingsManager::slotShowHeadingLine(bool on)
{
    // The heading-line setting drives the engine's ShowVesselOnMap.
    if (auto *settings = getChartSettings())
        settings->ShowVesselOnMap(on);
}

void ChartSettingsManager::slotShowRangeRing(bool on)
{
    if (auto *settings = getChartSettings())
        settings->ShowRangeRing(on);
}

void ChartSettingsManager::slotDynamicIcons(bool on)
{
    if (auto *settings = getChartSettings())
        settings->SetDynamicIcons(on);
}

void ChartSettingsManager::slotShallowWater(float meters)
{
    if (auto *settings = getChartSettings())
        settings->SetShallowWater(depth(meters));
}

void ChartSettingsManager::slotMinFishingRange(float meters)
{
    if (auto *settings = getChartSettings())
        settings->SetMinFishingRange(depth(meters));
}

void ChartSettingsManager::slotMaxFishingRange(float meters)
{
    if (auto *settings = getChartSettings())
        settings->SetMaxFishingRange(depth(meters));
}

void ChartSettingsManager::slotSafetyDepth(float meters)
{
    if (auto *settings = getChartSettings())
        settings->SetSafetyDepth(depth(meters));
}

void ChartSettingsManager::slotDepthContours(float meters)
{
    if (auto *settings = getChartSettings()) {
        settings->SetDepthContour(depth(meters));
        // After the contour is set, the engine's current density is written back to it, so the
        // density is applied again with the new contour.
        settings->SetSonarChartDensity(settings->GetSonarChartDensity());
    }
}

void ChartSettingsManager::slotSonarChartDensity(navsdk::EChartDensity density)
{
    if (auto *settings = getChartSettings())
        settings->SetSonarChartDensity(density);
}

void ChartSettingsManager::slotChartSymbol(navsdk::EChartSymbol symbol)
{
    if (auto *settings = getChartSettings())
        settings->SetPresentationMode(symbol);
}

void ChartSettingsManager::slotChartDetailsType(navsdk::EChartDetailsType type)
{
    if (auto *settings = getChartSettings())
        settings->SetChartDetailsType(type);
}

void ChartSettingsManager::slotChartDetails(const QStringList &details)
{
    auto *settings = getChartSettings();
    if (!settings)
        return;
    // Each entry is a flag ('1' shown) followed by the detail's description.
    std::vector<navsdk::ChartDetail> standard = settings->GetStandardChartDetails();
    for (const QString &entry : details) {
        // Empty entries are skipped so that at(0) is valid.
        if (entry.isEmpty())
            continue;
        const QString description = entry.mid(1);
        for (navsdk::ChartDetail &detail : standard) {
            if (detail.GetDescription() == description)
                detail.SetState(entry.at(0) == QLatin1Char('1'));
        }
    }
    // The whole list is applied in one call after every entry has been matched.
    settings->ApplyChartDetails(standard);
}

void ChartSettingsManager::slotSonarChartLiveState(navsdk::ESonarChartLiveState state)
{
    auto *settings = getChartSettings();
    if (!settings)
        return;
    // The requested state is checked against the cartridge manager, and the engine gets the
    // result, not the request.
    const navsdk::ESonarChartLiveState valid
        = LCartridgeManager::validateSonarChartLiveState(m_cartridgeManager, state);
    settings->SetSonarChartLiveState(valid);
    // Colour and minimum depth are pushed only when the live mode ends up on.
    if (valid == navsdk::eLiveOff)
        return;
    slotSonarChartLiveColor();
    slotSonarChartLiveMinDepth(_userChartSettings.sonarChartLiveMinDepth());
}

void ChartSettingsManager::slotSonarChartLiveColor()
{
    // Packed before the settings are checked; with no engine settings or no valid colour, nothing
    // is sent.
    const std::optional<uint32_t> color = packLiveColor(
        _userChartSettings.sonarChartLiveColor(), _userChartSettings.sonarChartLiveTransparency());
    auto *settings = getChartSettings();
    if (settings && color)
        settings->SetSonarChartLiveColor(*color);
}

void ChartSettingsManager::slotSonarChartLiveMinDepth(float meters)
{
    // Converted like the other depths, in the current engine unit.
    if (auto *settings = getChartSettings())
        settings->SetSonarChartLiveMinDepth(depth(meters));
}
