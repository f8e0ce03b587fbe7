#include "waypointslayer.h"

#include "settings/usersettings.h"
#include "waypointicon.h"
#include "waypointset.h"

WaypointsLayer::WaypointsLayer()
{
    connect(&_AppState, &AppState::signalAppState, this, &WaypointsLayer::slotAppState);
}

void WaypointsLayer::slotAppState(AppState::RunState state)
{
    if (state == AppState::ConnectSlots)
        connect(&_userSettings, &UserSettings::signalShowSavedWaypoints, this,
                &WaypointsLayer::slotShowSavedWaypoints);
}

void WaypointsLayer::slotWaypointListUpdated(WaypointSet *waypointSet)
{
    m_set = waypointSet;
    updateLayer();
}

void WaypointsLayer::slotShowSavedWaypoints(bool show)
{
    m_show = show;
    updateLayer();
}

void WaypointsLayer::setViewerRunning(bool running)
{
    m_viewerRunning = running;
}

void WaypointsLayer::updateLayer()
{
    if (m_viewerRunning)
        emit signalUpdateView();
}

QVector<WaypointBillboard> WaypointsLayer::GetBillboardObjects(const LayerView &view)
{
    QVector<WaypointBillboard> billboards;
    WaypointSet *set = m_set;
    if (!set)
        return billboards;
    set->performDeletions();
    if (!m_show)
        return billboards;
    const GeoRect extents = view.extents();
    std::lock_guard<std::mutex> lock(set->waypointsLock());
    const Waypoint *records = set->waypoints();
    for (int i = 0; i < set->waypointsCount(); ++i) {
        const Waypoint &record = records[i];
        if (!record.isValid())
            continue;
        const GeoPos2D position = record.position();
        if (!GeoRect(position, position).isWithinRect(extents))
            continue;
        // Names made from the capture time ("~ ...") and empty ones show no label.
        const QString name = record.getName();
        billboards.append(
            { record.iconKey(), position, name.startsWith(QLatin1Char('~')) ? QString() : name });
    }
    return billboards;
}

QImage WaypointsLayer::GetBillboardImage(int key)
{
    return _waypointIcon.getImage(key);
}
