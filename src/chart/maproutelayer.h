#pragma once

#include "app/appstate.h"
#include "maplayer.h"
#include "route.h"

#include <QColor>

#include <QPointF>

#include <atomic>
#include <mutex>
#include <vector>

class QPainter;
class ReplayTrack;
class RouteManager;

// Draws the live route, the chosen saved route (or the user route being
// recorded), a replay's track (dashed, in its own colour, whatever routes are
// shown) and the go-to line on the chart. Render runs on the chart
// engine's render thread; everything else on the GUI thread. Colours and
// show flags are atomics, the saved route name, the go-to destination and
// the last view have mutexes.
class MapRouteLayer : public MapLayer
{
    Q_OBJECT
public:
    static constexpr int tickIntervalMs = 100;
    static constexpr int ticksPerSavedRouteCheck = 10;
    // A replay's track: unlike any colour the settings offer a route.
    static constexpr QRgb replayTrackColor = 0xffff8c00;

    MapRouteLayer();

    // The routes to draw; the layer follows the manager's logged points.
    void setRouteManager(RouteManager *manager);

    bool Render(const navsdk::MapContext &context, QPainter &painter) override;
    // True when anything was drawn.
    bool Render(const LayerView &view, QPainter &painter);
    // Segments of at least two points that overlap the view, as lines.
    static bool renderRoute(const LayerView &view, QPainter &painter, Route &route,
                            const QColor &color);
    // The replay track's points in the view, as one dashed line.
    bool renderReplayTrack(const LayerView &view, QPainter &painter, const ReplayTrack &track);

    void setShowGoToWaypointRoute(bool show);
    bool showGoToWaypointRoute() const { return m_showGoTo; }
    void setGoToWaypointDestination(GeoPos2D destination);
    Route &savedRoute() { return m_savedRoute; }
    // One tick of the 100 ms timer: once a second the chosen saved route is
    // loaded when it changed.
    void tick();

signals:
    // The layer asked the chart to redraw it over an area.
    void signalUpdateArea(const GeoRect &area);
    // The go-to line was shown or hidden, or its destination changed.
    void signalGoTo(bool shown, const GeoPos2D &destination);

public slots:
    void slotAppState(AppState::RunState state);
    void slotDataLogged(GeoPos2D prevPos, GeoPos2D curPos, bool isRecordingUserRoute);
    void slotReplayTrackGrew(GeoPos2D from, GeoPos2D to);
    void slotCursorActive(bool active);
    void slotLiveRouteColor(const QColor &color);
    void slotSavedRouteColor(const QColor &color);
    void slotGoToWaypointColor(const QColor &color);
    void slotShowLiveRoute(bool show);
    void slotShowSavedRoute(bool show);
    void slotSavedRouteName(const QString &name);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void setColor(std::atomic<QRgb> &color, const QColor &value);
    void setFlag(std::atomic<bool> &flag, bool value);
    // Redraws what lies of the box low-high in the last view, if any.
    void refreshBox(GeoPos2D low, GeoPos2D high, std::unique_lock<std::mutex> &lock);

    RouteManager *m_routeManager = nullptr;
    Route m_savedRoute;
    std::atomic<QRgb> m_liveRouteColor { qRgb(0, 0, 0) };
    std::atomic<QRgb> m_savedRouteColor { qRgb(0, 0, 0) };
    std::atomic<QRgb> m_goToColor { qRgb(0, 0, 0) };
    std::atomic<bool> m_showLiveRoute { false };
    std::atomic<bool> m_showSavedRoute { false };
    std::atomic<bool> m_showGoTo { false };
    bool m_cursorActive = false;
    int m_timerId = -1;
    int m_ticks = 0;

    std::mutex m_nameMutex;
    QString m_savedRouteName;

    std::mutex m_mutex; // the go-to destination, the boat, the replay's end and the last view
    GeoPos2D m_destination;
    GeoPos2D m_boat;
    GeoPos2D m_lastDrawnBoat;
    bool m_hasBoat = false;
    GeoPos2D m_lastDrawnReplay;
    bool m_hasReplay = false;
    LayerView m_lastView;
    std::vector<QPointF> m_replayPixels; // render thread only; kept between frames
};
