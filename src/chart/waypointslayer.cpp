/*
 * Hands the chart engine the waypoints as labelled billboards. The GUI thread sets the set
 * pointer, the show flag and night mode through slots, each followed by a full map update. The
 * engine then calls GetBillboardObjects on its render thread, which reads those atomics and walks
 * the set's records under the set's mutex. Night icons use keys shifted up by
 * WaypointIcon::keyCount, and GetBillboardImage undoes that shift to pick the night or the day
 * image.
 */
#include "waypointslayer.h"

#include "holeslayer.h"
#include "settings/usersettings.h"
#include "waypointicon.h"
#include "waypointset.h"

WaypointsLayer::WaypointsLayer()
    : MapLayer(WaypointLayer, QStringLiteral("Map waypoint"))
{
    connect(&_AppState, &AppState::signalAppState, this, &WaypointsLayer::slotAppState);
}

void WaypointsLayer::slotAppState(AppState::RunState state)
{
    // Every other run state is ignored, so the settings connections are made only when the
    // ConnectSlots state arrives.
    if (state != AppState::ConnectSlots)
        return;
    connect(&_userSettings, &UserSettings::signalShowSavedWaypoints, this,
            &WaypointsLayer::slotShowSavedWaypoints);
    connect(&_userSettings, &UserSettings::signalNightMode, this, &WaypointsLayer::slotNightMode);
    // Read here so the layer starts from the current setting instead of the false default until
    // the first change is signalled.
    m_night = _userSettings.nightMode();
}

void WaypointsLayer::slotWaypointListUpdated(WaypointSet *waypointSet)
{
    // The set pointer arrives with each list update; being atomic, the render thread sees either
    // the old or the new pointer, never a torn one.
    m_set = waypointSet;
    updateLayer();
}

void WaypointsLayer::slotShowSavedWaypoints(bool show)
{
    m_show = show;
    updateLayer();
}

void WaypointsLayer::slotNightMode(bool night)
{
    m_night = night;
    updateLayer();
}

void WaypointsLayer::updateLayer()
{
    fullMapUpdate();
}

std::vector<navsdk::OemBillboard>
WaypointsLayer::GetBillboardObjects(const navsdk::MapContext &context)
{
    std::vector<navsdk::OemBillboard> out;
    for (const WaypointBillboard &b : GetBillboardObjects(layerView(context))) {
        navsdk::OemBillboard billboard;
        billboard.layerType = layerType();
        billboard.iconKey = b.iconKey;
        // The GeoPos2D coordinates are divided by 1e7 before they go into the engine's position.
        billboard.position.Set(b.position.lat / 1e7, b.position.lon / 1e7);
        billboard.label = b.label;
        out.push_back(billboard);
    }
    return out;
}

QVector<WaypointBillboard> WaypointsLayer::GetBillboardObjects(const LayerView &view)
{
    QVector<WaypointBillboard> billboards;
    // Loaded once so the null check and the walk below use the same set even if a slot replaces
    // the pointer meanwhile.
    WaypointSet *set = m_set;
    if (!set || !m_show)
        return billboards;
    const GeoRect extents = view.extents();
    // The engine keeps an icon per key: the night's have keys of their own.
    const int keyOffset = m_night ? WaypointIcon::keyCount : 0;
    // Held for the whole loop, so the GUI thread cannot change the records while they are read.
    std::lock_guard<std::mutex> lock(set->waypointsLock());
    const Waypoint *records = set->waypoints();
    for (int i = 0; i < set->waypointsCount(); ++i) {
        const Waypoint &record = records[i];
        // Invalid records can still sit in the array and are skipped.
        if (!record.isValid())
            continue;
        const GeoPos2D position = record.position();
        // The point becomes a zero-sized rectangle so the rectangle test can check it against the
        // view's extents.
        if (!GeoRect(position, position).isWithinRect(extents))
            continue;
        // Names made from the capture time ("~ ...") and empty ones show no label.
        const QString name = record.getName();
        if (m_holes && m_holes->isHole(name))
            continue;
        billboards.append({ record.iconKey() + keyOffset, position,
                            name.startsWith(QLatin1Char('~')) ? QString() : name });
    }
    return billboards;
}

QImage WaypointsLayer::GetBillboardImage(int key)
{
    // Keys at or above keyCount are night keys: key keyCount + 3 gives night image 3, key 3 gives
    // day image 3.
    return key >= WaypointIcon::keyCount ? _waypointIcon.getNightImage(key - WaypointIcon::keyCount)
                                         : _waypointIcon.getImage(key);
}
