#pragma once

#include "app/appstate.h"
#include "goview.h"
#include "holemarker.h"
#include "holeslayer.h"
#include "holestore.h"
#include "maparrow.h"
#include "mapcursor.h"
#include "maproutelayer.h"
#include "mapstatusbar.h"
#include "northarrow.h"
#include "routemanager.h"
#include "waypointset.h"
#include "waypointslayer.h"

#include <navsdk/depthinfocollection.h>
#include <navsdk/geo.h>

#include <QObject>
#include <QPointer>

#include <ctime>
#include <memory>
#include <vector>

class LCartridgeManager;
class LDepthInfoCollection;
class MultilayerInterface;
class LChartViewer;
class MapLayerManager;
class QWidget;

// Everything of the chart plotter: the cartridges and the card monitor, the
// chart viewer with its camera, the overlay layers, the route manager and the
// waypoints. The main window makes one and reaches its parts through it.
class MapSystem : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *resourcesPath = "/home/root/NavResources";
    static constexpr const char *worldMapFolder = "/WorldMap";
    static constexpr const char *chartletsFolder = "/Chartlets";
    // How long the message about a refused chart card shows.
    static constexpr int cardRefusedMs = 4000;

    explicit MapSystem(QObject *parent = nullptr);
    ~MapSystem() override;

    // Builds the chart side with parentWindow (the main window) as the
    // viewer's parent.
    void initialize(QWidget *parentWindow);

    MapRouteLayer *routeLayer() { return &m_routeLayer; }
    RouteManager *routeManager() { return &m_routeManager; }
    WaypointSet *waypointManager() { return &m_waypointSet; }
    WaypointsLayer *waypointsLayer() { return &m_waypointsLayer; }
    // The holes beside the waypoints: what the depth map takes (position and
    // depth of each, and changed() whenever they change).
    HoleStore *holeStore() { return &m_holeStore; }
    HoleMarker *holeMarker() { return &m_holeMarker; }
    HolesLayer *holesLayer() { return &m_holesLayer; }
    LCartridgeManager *cartridgeManager() const { return m_cartridgeManager.get(); }
    LDepthInfoCollection *depthInfoCollection() const { return m_depthInfoCollection.get(); }
    MapLayerManager *layerManager() const { return m_layerManager.get(); }
    LChartViewer *chartViewer() const { return m_chartViewer; }
    MultilayerInterface *chartViewMultiLayer() const { return m_multilayer.get(); }
    MapCursor *mapCursor() const { return m_mapCursor.get(); }
    MapArrow *mapArrow() const { return m_mapArrow; }
    MapStatusBar *mapStatusBar() const { return m_mapStatusBar; }
    NorthArrow *northArrow() const { return m_northArrow; }
    GoView *goView() const { return m_goView; }
    navsdk::GeographicPosition cursorLocation() const { return m_cursorLocation; }
    void setCursorLocation(const navsdk::GeographicPosition &pos) { m_cursorLocation = pos; }

    // The card state of the map system, 0 (no card) when there is none.
    static int getMapStatus();

    // The waypoint key: a waypoint at the boat, or at the map cursor while
    // it is active, shown in the edit dialog and stored when it closes with
    // OK. During a replay "the boat" is the unit's live fix, never the
    // replayed one; without a live fix the capture is refused with
    // noLiveFixMessage().
    void captureWaypoint();
    static QString noLiveFixMessage();
    // The dialog that shows a captured waypoint and stores it on OK (the
    // waypoint form's, set by the application before main() runs).
    using WaypointDialog = void (*)(WaypointSet &set, const Waypoint &waypoint);
    static void setWaypointDialog(WaypointDialog dialog) { s_waypointDialog = dialog; }
    // A captured waypoint's name: "~ yyyy-MM-dd hh:mm:ss" once the GPS knows
    // the local time (localTime), else "Waypoint " and the waypoint count;
    // made free with a number when the set already holds it.
    static QString captureName(const WaypointSet &set, const tm *localTime);
    bool isCursorActive() const { return m_cursorActive; }
    // The holes drilled, each with its depth: the depth layer draws a map
    // between them. Replaces the holes given before.
    void setHoleDepths(std::vector<navsdk::HoleDepth> holes);

    // The hole key: marks a hole where the unit stands, or ends the
    // position's average of the one being marked.
    void markHole();
    // The holes' own error at a waypoint's position (0 for a plain waypoint).
    double holeErrorAt(const GeoPos2D &position) const;

public slots:
    void slotAppState(AppState::RunState state);
    // Follows the map cursor's signalCursorActive.
    void slotCursorActive(bool active) { m_cursorActive = active; }

private:
    static inline WaypointDialog s_waypointDialog = nullptr;

    // The cursor, the arrows and the status bar follow the GPS, the
    // settings, the layout and the viewer.
    void connectOverlays();
    // The hole marker follows the GPS, the sonar and the water temperature;
    // the chart follows the hole store.
    void connectHoles();
    void showHoles();
    // The holes' locked depths into the depth map.
    void mapHoleDepths();

    static QString resourceDirectory();

    // The overlay windows end up owned by their containers in the viewer.
    QPointer<MapArrow> m_mapArrow;
    QPointer<MapStatusBar> m_mapStatusBar;
    QPointer<NorthArrow> m_northArrow;
    QPointer<GoView> m_goView;
    RouteManager m_routeManager;
    MapRouteLayer m_routeLayer;
    WaypointSet m_waypointSet;
    WaypointsLayer m_waypointsLayer;
    HoleStore m_holeStore;
    HoleMarker m_holeMarker { m_waypointSet, m_holeStore };
    HolesLayer m_holesLayer;
    std::unique_ptr<LCartridgeManager> m_cartridgeManager;
    std::unique_ptr<LDepthInfoCollection> m_depthInfoCollection;
    std::unique_ptr<MapLayerManager> m_layerManager;
    LChartViewer *m_chartViewer = nullptr; // a child of the main window
    std::unique_ptr<MultilayerInterface> m_multilayer;
    std::unique_ptr<MapCursor> m_mapCursor;
    navsdk::GeographicPosition m_cursorLocation;
    bool m_cursorActive = false;
    std::vector<navsdk::HoleDepth> m_holesBeforeStart; // given before initialize
};
