/*
 * Draws the live route, the saved or recording user route, the replay track and the go-to line,
 * and keeps the chart's redraws small. Settings and the route manager feed colours, show flags,
 * the saved route name and boat or replay positions in through slots. A change of colour or flag
 * triggers a full map update. A moving boat or a growing replay redraws only the box between the
 * last drawn and the new position, clipped to the view that Render last stored under m_mutex. A
 * timer, started once the app runs, polls for a changed saved route name.
 */
#include "maproutelayer.h"

#include "routemanager.h"
#include "settings/usersettings.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

MapRouteLayer::MapRouteLayer()
    : MapLayer(RouteLayer, QStringLiteral("Route"))
{
    // Registered so GeoRect can travel through queued signal connections, such as
    // signalUpdateArea's.
    qRegisterMetaType<GeoRect>();
    connect(&_AppState, &AppState::signalAppState, this, &MapRouteLayer::slotAppState);
}

void MapRouteLayer::slotAppState(AppState::RunState state)
{
    // Settings are hooked up only at the ConnectSlots stage; the timer waits for Running.
    if (state == AppState::ConnectSlots) {
        connect(&_userSettings, &UserSettings::signalLiveRouteColor, this,
                &MapRouteLayer::slotLiveRouteColor);
        connect(&_userSettings, &UserSettings::signalSavedRouteColor, this,
                &MapRouteLayer::slotSavedRouteColor);
        connect(&_userSettings, &UserSettings::signalGoToWaypointColor, this,
                &MapRouteLayer::slotGoToWaypointColor);
        connect(&_userSettings, &UserSettings::signalShowLiveRoute, this,
                &MapRouteLayer::slotShowLiveRoute);
        connect(&_userSettings, &UserSettings::signalShowSavedRoute, this,
                &MapRouteLayer::slotShowSavedRoute);
        connect(&_userSettings, &UserSettings::signalSavedRouteName, this,
                &MapRouteLayer::slotSavedRouteName);
    } else if (state == AppState::Running && m_timerId < 0) {
        // The m_timerId check keeps a repeated Running state from starting a second timer.
        m_timerId = startTimer(tickIntervalMs);
    }
}

void MapRouteLayer::setRouteManager(RouteManager *manager)
{
    // Every connection from the old manager to this layer goes, so a switch or a null manager
    // leaves no stale slot behind. With no manager, Render draws neither the live route nor a
    // replay.
    if (m_routeManager)
        disconnect(m_routeManager, nullptr, this, nullptr);
    m_routeManager = manager;
    if (!manager)
        return;
    connect(manager, &RouteManager::signalDataLogged, this, &MapRouteLayer::slotDataLogged);
    connect(manager, &RouteManager::signalReplayTrackGrew, this,
            &MapRouteLayer::slotReplayTrackGrew);
    // Clearing m_hasReplay makes the next growth start from its own "from" point; the full update
    // erases the old track.
    connect(manager, &RouteManager::signalReplayTrackCleared, this, [this] {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_hasReplay = false;
        }
        if (isViewerRunning())
            fullMapUpdate();
    });
}

void MapRouteLayer::timerEvent(QTimerEvent *event)
{
    // Timers other than the layer's own are ignored.
    if (event->timerId() == m_timerId)
        tick();
}

void MapRouteLayer::tick()
{
    // With 100 ms ticks and a check every 10th, the name is compared about once a second; m_ticks
    // then restarts from 0.
    if (++m_ticks < ticksPerSavedRouteCheck)
        return;
    m_ticks = 0;
    std::unique_lock<std::mutex> lock(m_nameMutex);
    // Nothing is loaded while the saved route is hidden or the loaded route already has the chosen
    // name. The name mutex stays held through the load, so slotSavedRouteName cannot change the
    // name mid-load, and is released before the redraw.
    if (!m_showSavedRoute || m_savedRoute.name() == m_savedRouteName)
        return;
    m_savedRoute.load(Route::UserRoute, m_savedRouteName);
    lock.unlock();
    fullMapUpdate();
}

void MapRouteLayer::setColor(std::atomic<QRgb> &color, const QColor &value)
{
    // exchange stores the new colour and returns the old one, so the same colour sent twice
    // redraws only the first time.
    if (color.exchange(value.rgb()) != value.rgb())
        fullMapUpdate();
}

void MapRouteLayer::setFlag(std::atomic<bool> &flag, bool value)
{
    // As with colours: only a real change of the flag redraws.
    if (flag.exchange(value) != value)
        fullMapUpdate();
}

void MapRouteLayer::slotLiveRouteColor(const QColor &color)
{
    setColor(m_liveRouteColor, color);
}

void MapRouteLayer::slotSavedRouteColor(const QColor &color)
{
    setColor(m_savedRouteColor, color);
}

void MapRouteLayer::slotGoToWaypointColor(const QColor &color)
{
    setColor(m_goToColor, color);
}

void MapRouteLayer::slotShowLiveRoute(bool show)
{
    setFlag(m_showLiveRoute, show);
}

void MapRouteLayer::slotShowSavedRoute(bool show)
{
    setFlag(m_showSavedRoute, show);
}

void MapRouteLayer::slotSavedRouteName(const QString &name)
{
    std::unique_lock<std::mutex> lock(m_nameMutex);
    m_savedRouteName = name;
}

void MapRouteLayer::slotCursorActive(bool active)
{
    // Only the step from active to inactive redraws; activating the cursor does not.
    const bool wentAway = m_cursorActive && !active;
    m_cursorActive = active;
    if (wentAway)
        fullMapUpdate();
}

void MapRouteLayer::setShowGoToWaypointRoute(bool show)
{
    m_showGoTo = show;
    fullMapUpdate();
    // Listeners get the current destination with the new visibility.
    emit signalGoTo(show, m_destination);
}

void MapRouteLayer::setGoToWaypointDestination(GeoPos2D destination)
{
    {
        // The destination is shared with Render, which reads it under the same mutex.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_destination = destination;
    }
    fullMapUpdate();
    emit signalGoTo(m_showGoTo, destination);
}

bool MapRouteLayer::renderRoute(const LayerView &view, QPainter &painter, Route &route,
                                const QColor &color)
{
    // Segments are walked by index until lockSegment returns null; each locked segment is unlocked
    // once drawn or skipped. A segment is drawn only with at least two points and bounds that pass
    // isWithinRect against the view's extents. The pixel buffer is sized for the largest segment
    // allowed.
    const GeoRect extents = view.extents();
    painter.setPen(QPen(color, 1));
    bool drawn = false;
    QPointF pixels[RouteSegment::maxNumPositions()];
    for (int i = 0;; ++i) {
        const RouteSegment *segment = route.lockSegment(i);
        if (!segment)
            break;
        const int count = segment->pointCount();
        if (count >= 2 && segment->bounds().isWithinRect(extents)) {
            for (int p = 0; p < count; ++p)
                pixels[p] = view.pixel(segment->points[p].position());
            painter.drawPolyline(pixels, count);
            drawn = true;
        }
        route.unlockSegment();
    }
    return drawn;
}

bool MapRouteLayer::renderReplayTrack(const LayerView &view, QPainter &painter,
                                      const ReplayTrack &track)
{
    bool drawn = false;
    // The track hands over runs of points; a run of fewer than two points cannot make a line.
    // m_replayPixels grows to the largest run and is reused between calls.
    track.draw([&](const std::vector<GeoPos2D> &points) {
        if (points.size() < 2)
            return;
        m_replayPixels.resize(points.size());
        for (size_t i = 0; i < points.size(); ++i)
            m_replayPixels[i] = view.pixel(points[i]);
        QPen pen(overlayColor(replayTrackColor), 2, Qt::DashLine);
        painter.setPen(pen);
        painter.drawPolyline(m_replayPixels.data(), int(m_replayPixels.size()));
        drawn = true;
    });
    return drawn;
}

bool MapRouteLayer::Render(const navsdk::MapContext &context, QPainter &painter)
{
    return Render(layerView(context), painter);
}

bool MapRouteLayer::Render(const LayerView &view, QPainter &painter)
{
    GeoPos2D boat;
    GeoPos2D destination;
    {
        // The view is stored so the GUI-thread slots can turn positions into pixels; boat and
        // destination are copied while the lock is held.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_lastView = view;
        boat = m_boat;
        destination = m_destination;
    }
    bool drawn = false;
    if (m_showLiveRoute && m_routeManager)
        drawn |= renderRoute(view, painter, m_routeManager->liveRoute(),
                             overlayColor(m_liveRouteColor));
    if (m_showSavedRoute) {
        // While a user route is being recorded, it is drawn in place of the loaded saved route, in
        // the saved route's colour.
        Route &route = m_routeManager && m_routeManager->isRecordingUserRoute()
            ? m_routeManager->userRoute()
            : m_savedRoute;
        drawn |= renderRoute(view, painter, route, overlayColor(m_savedRouteColor));
    }
    if (m_routeManager)
        drawn |= renderReplayTrack(view, painter, m_routeManager->replayTrack());
    // The go-to line is drawn last, over the routes, from the boat to the destination.
    if (m_showGoTo) {
        painter.setPen(QPen(overlayColor(m_goToColor), 2));
        painter.drawLine(view.pixel(boat), view.pixel(destination));
        drawn = true;
    }
    return drawn;
}

void MapRouteLayer::slotDataLogged(GeoPos2D, GeoPos2D curPos, bool isRecordingUserRoute)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The boat is updated even when nothing is drawn, so a later go-to line starts from where the
    // boat is.
    m_boat = curPos;
    const bool shown = m_showLiveRoute || (m_showSavedRoute && isRecordingUserRoute) || m_showGoTo;
    if (!isViewerRunning() || !shown)
        return;
    // The first point, or a view that has never been rendered, gives no earlier pixel to compare
    // with, so the whole map is redrawn.
    if (!m_hasBoat || !m_lastView.isValid()) {
        m_hasBoat = true;
        m_lastDrawnBoat = curPos;
        lock.unlock();
        fullMapUpdate();
        return;
    }
    // Movement within the same rounded pixel is skipped and m_lastDrawnBoat is kept, so the next
    // box spans all the steps since the last redraw. E.g. (100.4, 50.2) and (100.3, 49.8) both
    // round to (100, 50): no redraw.
    if (m_lastView.pixel(m_lastDrawnBoat).toPoint() == m_lastView.pixel(curPos).toPoint())
        return;
    // Only the stretch between the last drawn and the new position changed.
    GeoPos2D low { std::min(m_lastDrawnBoat.lat, curPos.lat),
                   std::min(m_lastDrawnBoat.lon, curPos.lon) };
    GeoPos2D high { std::max(m_lastDrawnBoat.lat, curPos.lat),
                    std::max(m_lastDrawnBoat.lon, curPos.lon) };
    // The go-to line moves with the boat, so the box is widened to take in the destination too.
    if (m_showGoTo) {
        low = { std::min(low.lat, m_destination.lat), std::min(low.lon, m_destination.lon) };
        high = { std::max(high.lat, m_destination.lat), std::max(high.lon, m_destination.lon) };
    }
    m_lastDrawnBoat = curPos;
    refreshBox(low, high, lock);
}

void MapRouteLayer::slotReplayTrackGrew(GeoPos2D from, GeoPos2D to)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!isViewerRunning())
        return;
    // The first growth after a clear sets the starting point from "from".
    if (!m_hasReplay) {
        m_hasReplay = true;
        m_lastDrawnReplay = from;
    }
    if (!m_lastView.isValid()) {
        lock.unlock();
        fullMapUpdate();
        return;
    }
    // Steps within a pixel are drawn together, once they leave it.
    const GeoPos2D drawn = m_lastDrawnReplay;
    // Steps that stay within the last drawn pixel wait; m_lastDrawnReplay only moves once a redraw
    // is asked for.
    if (m_lastView.pixel(drawn).toPoint() == m_lastView.pixel(to).toPoint())
        return;
    m_lastDrawnReplay = to;
    refreshBox({ std::min(drawn.lat, to.lat), std::min(drawn.lon, to.lon) },
               { std::max(drawn.lat, to.lat), std::max(drawn.lon, to.lon) }, lock);
}

void MapRouteLayer::refreshBox(GeoPos2D low, GeoPos2D high, std::unique_lock<std::mutex> &lock)
{
    // Must be called with m_mutex held through lock; the lock is released before the signal and
    // the refresh. A box that does not fall within the last view asks for nothing.
    const GeoRect visible = m_lastView.extents();
    const GeoRect changed(low, high);
    if (!changed.isWithinRect(visible))
        return;
    // The box is clipped to the view: with the view's latitudes 10 to 20 and a box from 15 to 25,
    // the area runs from 15 to 20.
    const GeoRect area(
        { std::max(low.lat, visible.getLL().lat), std::max(low.lon, visible.getLL().lon) },
        { std::min(high.lat, visible.getUR().lat), std::min(high.lon, visible.getUR().lon) });
    // Released first, so a directly connected receiver or the refresh can take m_mutex.
    lock.unlock();
    emit signalUpdateArea(area);
    refreshArea(area);
}
