#pragma once

#include "app/appstate.h"
#include "gps/geolocation.h"
#include "maplayer.h"

#include <QImage>
#include <QString>
#include <QVector>

#include <atomic>

class HolesLayer;
class WaypointSet;

// One waypoint as the chart engine shows it: its icon, position and label.
struct WaypointBillboard
{
    int iconKey = 0;
    GeoPos2D position;
    QString label;
};

// Shows the waypoints on the chart as billboards with labels, their icons
// dimmed at night. The chart engine asks for them on its render thread; the
// set and the flags are set from the GUI thread.
class WaypointsLayer : public MapLayer
{
    Q_OBJECT
public:
    static constexpr int iconSize = 19;

    WaypointsLayer();

    std::vector<navsdk::OemBillboard>
    GetBillboardObjects(const navsdk::MapContext &context) override;
    // Carries out pending deletions, then lists the waypoints inside the
    // view; none when no set is known or showing is off.
    QVector<WaypointBillboard> GetBillboardObjects(const LayerView &view);
    QImage GetBillboardImage(int key) override;

    bool showSavedWaypoints() const { return m_show; }
    // Holes have a layer of their own: their waypoints are left out here.
    void setHolesLayer(const HolesLayer *holes) { m_holes = holes; }

public slots:
    void slotAppState(AppState::RunState state);
    void slotWaypointListUpdated(WaypointSet *waypointSet);
    void slotShowSavedWaypoints(bool show);
    void slotNightMode(bool night);

private:
    void updateLayer();

    std::atomic<WaypointSet *> m_set { nullptr };
    std::atomic<bool> m_show { false };
    const HolesLayer *m_holes = nullptr;
    std::atomic<bool> m_night { false };
};
