#pragma once

#include "app/appstate.h"
#include "gps/geolocation.h"
#include "layerview.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>

class WaypointSet;

// One waypoint as the chart engine shows it: its icon, position and label.
struct WaypointBillboard
{
    int iconKey = 0;
    GeoPos2D position;
    QString label;
};

// Shows the waypoints on the chart as billboards with labels. The chart
// engine asks for them on its render thread; the set and the show flag are
// set from the GUI thread.
class WaypointsLayer : public QObject
{
    Q_OBJECT
public:
    static constexpr int iconSize = 19;

    WaypointsLayer();

    // Carries out pending deletions, then lists the waypoints inside the
    // view; none when no set is known or showing is off.
    QVector<WaypointBillboard> GetBillboardObjects(const LayerView &view);
    QImage GetBillboardImage(int key);

    bool showSavedWaypoints() const { return m_show; }

signals:
    // The chart redraws its overlays over the whole view.
    void signalUpdateView();

public slots:
    void slotAppState(AppState::RunState state);
    void slotWaypointListUpdated(WaypointSet *waypointSet);
    void slotShowSavedWaypoints(bool show);
    void setViewerRunning(bool running);

private:
    void updateLayer();

    std::atomic<WaypointSet *> m_set { nullptr };
    std::atomic<bool> m_show { false };
    bool m_viewerRunning = false;
};
