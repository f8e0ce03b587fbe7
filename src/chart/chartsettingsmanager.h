#pragma once

#include "app/appstate.h"
#include "settings/basiccolors.h"

#include <navsdk/chartsettings.h>
#include <navsdk/enums.h>
#include <navsdk/mapcontext.h>

#include <QObject>
#include <QStringList>

#include <optional>

class LCartridgeManager;
class LChartViewer;

// Pushes every chart setting into the engine as it changes: depths in the
// user's unit, rounded; the live sonar chart only where it can work. When the
// viewer starts, all settings are announced again so the engine has them all.
class ChartSettingsManager : public QObject
{
    Q_OBJECT
public:
    ChartSettingsManager(LCartridgeManager *cartridgeManager, LChartViewer *viewer);

    navsdk::ChartSettings *getChartSettings() const;
    // Metres in the engine's depth unit, rounded to a whole number (halves up).
    static int convertDepth(float meters, navsdk::EDepthUnit unit);
    // transparency << 24 | red << 16 | green << 8 | blue; none for a colour
    // outside the table.
    static std::optional<uint32_t> packLiveColor(BasicColors color, int transparency);

public slots:
    void slotAppState(AppState::RunState state);
    void slotViewerState(bool running);
    void slotDepthUnits(navsdk::EDepthUnit unit);
    void slot2DMode(bool on);
    void slot2DShading(bool on);
    void slotSonarChartMode(bool on);
    void slotEasyViewMode(bool on);
    void slotShowCourseLine(bool on);
    void slotShowHeadingLine(bool on);
    void slotShowRangeRing(bool on);
    void slotDynamicIcons(bool on);
    void slotShallowWater(float meters);
    void slotMinFishingRange(float meters);
    void slotMaxFishingRange(float meters);
    void slotSafetyDepth(float meters);
    void slotDepthContours(float meters);
    void slotSonarChartDensity(navsdk::EChartDensity density);
    void slotChartSymbol(navsdk::EChartSymbol symbol);
    void slotChartDetailsType(navsdk::EChartDetailsType type);
    void slotChartDetails(const QStringList &details);
    void slotSonarChartLiveState(navsdk::ESonarChartLiveState state);
    void slotSonarChartLiveColor();
    void slotSonarChartLiveMinDepth(float meters);

private:
    void connectSlots();
    int depth(float meters) const { return convertDepth(meters, m_depthUnit); }

    LCartridgeManager *m_cartridgeManager;
    LChartViewer *m_viewer;
    bool m_viewerRunning = false;
    navsdk::EDepthUnit m_depthUnit;
    navsdk::MapContext m_mapContext;
};
