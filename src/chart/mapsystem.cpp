/*
 * Owns and wires together the chart: the cartridge manager, depth data, layer manager, viewer,
 * cursor, route, waypoint and hole layers, and the overlay windows. The constructor creates the
 * overlays. initialize builds the chart objects in dependency order and adds the layers. At the
 * ConnectSlots stage, connectOverlays and connectHoles hook them to GPS, sonar, settings and each
 * other. A file-scope pointer to the last constructed instance serves the static getMapStatus.
 * Waypoint capture and hole marking start here, with captureName keeping each new waypoint's name
 * unique within the set.
 */
#include "mapsystem.h"

#include "display/layoutmanager.h"
#include "forms/infobox.h"
#include "gps/gpsprocessor.h"
#include "hardware/adc.h"
#include "hardware/beeper.h"
#include "lcartridgemanager.h"
#include "lchartviewcamera.h"
#include "lchartviewer.h"
#include "ldepthinfocollection.h"
#include "maplayermanager.h"
#include "multilayerinterface.h"
#include "platform/systempaths.h"
#include "settings/userchartsettings.h"
#include "settings/usersettings.h"
#include "sonar/sonarprocess.h"
#include "widgets/ldialoghost.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {
// Set by the constructor; the destructor clears it only while it still points at that object.
MapSystem *s_mapSystem = nullptr;
}

MapSystem::MapSystem(QObject *parent)
    : QObject(parent)
    , m_mapArrow(new MapArrow)
    , m_mapStatusBar(new MapStatusBar)
    , m_northArrow(new NorthArrow)
    , m_goView(new GoView(_beeper))
{
    s_mapSystem = this;
    m_waypointsLayer.setHolesLayer(&m_holesLayer);
    // Hole wiring waits for ConnectSlots, when the GPS, sonar and settings objects it connects to
    // are ready.
    connect(&_AppState, &AppState::signalAppState, this, [this](AppState::RunState state) {
        if (state == AppState::ConnectSlots)
            connectHoles();
    });
}

MapSystem::~MapSystem()
{
    if (s_mapSystem == this)
        s_mapSystem = nullptr;
    // The render thread calls into the layers and the cartridges: the viewer
    // goes first, and with it the thread.
    m_multilayer.reset();
    // The cursor and multilayer interface take the viewer's pointer, so they go before it.
    m_mapCursor.reset();
    delete m_chartViewer;
    m_chartViewer = nullptr;
    // Overlay windows never embedded in the viewer are still ours.
    delete m_mapArrow;
    delete m_mapStatusBar;
    delete m_northArrow;
    delete m_goView;
    // Torn down in reverse order of creation: the depth collection was built on the cartridge
    // manager, so that manager goes last.
    m_layerManager.reset();
    m_depthInfoCollection.reset();
    m_cartridgeManager.reset();
}

int MapSystem::getMapStatus()
{
    // Before initialize, or with no instance, the answer is NoCard.
    return s_mapSystem && s_mapSystem->m_cartridgeManager
        ? s_mapSystem->m_cartridgeManager->mapStatus()
        : LCartridgeManager::NoCard;
}

QString MapSystem::resourceDirectory()
{
    const QString dir = SystemPaths::resolve(QString::fromLatin1(resourcesPath));
#if !defined(ORDO_DEVICE_BUILD) && defined(ORDO_HOST_NAV_RESOURCES)
    // A desktop unit finds the charts of the source tree in its sandbox.
    if (!QFileInfo::exists(dir)) {
        // The parent directory must exist before the link can be made in it.
        QDir().mkpath(QFileInfo(dir).path());
        QFile::link(QStringLiteral(ORDO_HOST_NAV_RESOURCES), dir);
    }
#endif
    return dir;
}

void MapSystem::initialize(QWidget *parentWindow)
{
    const QString resources = resourceDirectory();
    // The cartridge manager comes first: the depth collection and the viewer are built with its
    // pointer.
    m_cartridgeManager = std::make_unique<LCartridgeManager>();
    m_cartridgeManager->InitResources(resources);
    const QString id(20, QLatin1Char('0'));
    m_cartridgeManager->AddCartridge(resources + QLatin1String(worldMapFolder),
                                     navsdk::eLocationWorldMap, id);
    m_cartridgeManager->AddCartridge(resources + QLatin1String(chartletsFolder),
                                     navsdk::eLocationChartlets, id);
    m_cartridgeManager->SetSystemInformation(QStringLiteral("Ordo GPS"), QStringLiteral("Ordo GPS"),
                                             QStringLiteral("21.01.18.15.00"),
                                             QStringLiteral("Korvane"));
    m_cartridgeManager->SetSystemMode(0);

    m_depthInfoCollection = std::make_unique<LDepthInfoCollection>(m_cartridgeManager.get());
    // Hole depths computed before initialize were kept in m_holesBeforeStart and are handed over
    // now.
    if (!m_holesBeforeStart.empty())
        m_depthInfoCollection->setHoleDepths(std::move(m_holesBeforeStart));
    m_layerManager = std::make_unique<MapLayerManager>();
    m_chartViewer = new LChartViewer(m_cartridgeManager.get(), m_layerManager.get(), parentWindow);
    m_multilayer = std::make_unique<MultilayerInterface>(m_chartViewer);
    m_mapCursor = std::make_unique<MapCursor>(m_chartViewer);
    m_mapStatusBar->setViewer(m_chartViewer);

    m_routeLayer.setViewer(m_chartViewer);
    // The layer follows the route manager's logged points and replay track from here on.
    m_routeLayer.setRouteManager(&m_routeManager);
    m_routeLayer.setEnabled(true);
    m_layerManager->AddLayer(&m_routeLayer, MapLayer::RouteLayer);
    m_waypointsLayer.setViewer(m_chartViewer);
    m_layerManager->AddLayer(&m_waypointsLayer, MapLayer::WaypointLayer);
    connect(&m_waypointSet, &WaypointSet::signalWaypointListUpdated, &m_waypointsLayer,
            &WaypointsLayer::slotWaypointListUpdated);
    m_holesLayer.setViewer(m_chartViewer);
    m_layerManager->AddLayer(&m_holesLayer, MapLayer::HoleLayer);
    MapLayerManager *layers = m_layerManager.get();
    // The lambda captures the layer manager, not this, and passes the viewer's running state on to
    // every layer it holds.
    connect(m_chartViewer, &LChartViewer::viewerState, this,
            [layers](bool isRunning) { layers->OnStateChanged(isRunning); });
    m_mapArrow->setViewer(m_chartViewer);
    m_northArrow->setViewer(m_chartViewer);
    m_goView->setViewer(m_chartViewer);
    // connectOverlays runs only through this connection, so initialize must come before the
    // ConnectSlots stage.
    connect(&_AppState, &AppState::signalAppState, this, &MapSystem::slotAppState);
}

void MapSystem::slotAppState(AppState::RunState state)
{
    if (state == AppState::ConnectSlots)
        connectOverlays();
}

void MapSystem::connectOverlays()
{
    LChartViewer *viewer = m_chartViewer;
    MapCursor *cursor = m_mapCursor.get();
    connect(&_layout, &LayoutManager::signalLayout, cursor, &MapCursor::slotLayout);
    connect(viewer, &LChartViewer::signalViewerFrameUpdated, cursor,
            &MapCursor::slotViewerFrameUpdated);
    connect(viewer, &LChartViewer::signalViewerAnimationFinished, cursor,
            &MapCursor::slotViewerAnimationFinished);
    // Cursor activity goes to the camera, this object, the arrow and the status bar.
    connect(cursor, &MapCursor::signalCursorActive, viewer->camera(),
            &LChartViewCamera::slotCursorActive);
    connect(cursor, &MapCursor::signalCursorActive, this, &MapSystem::slotCursorActive);
    connect(cursor, &MapCursor::signalCursorPositionUpdated, this,
            [this](const navsdk::GeographicPosition &position) { m_cursorLocation = position; });

    MapArrow *arrow = m_mapArrow;
    connect(&_gpsProcessor, &GpsProcessor::signalPositionUpdated, arrow,
            &MapArrow::slotPositionUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalCourseUpdated, arrow,
            &MapArrow::slotCourseUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalGpsFix, arrow, &MapArrow::slotGpsFix);
    connect(&_userChartSettings, &UserChartSettings::signalViewRotationMode, arrow,
            &MapArrow::slotViewRotationMode);
    connect(&_userSettings, &UserSettings::signalLiveRouteColor, arrow,
            &MapArrow::slotLiveRouteColor);
    connect(&_layout, &LayoutManager::signalLayout, arrow, &MapArrow::slotLayout);
    connect(viewer, &LChartViewer::signalViewerFrameUpdated, arrow,
            &MapArrow::slotViewerFrameUpdated);
    connect(cursor, &MapCursor::signalCursorActive, arrow, &MapArrow::slotCursorActive);
    connect(&_userSettings, &UserSettings::signalNightMode, arrow, &MapArrow::slotNightMode);
    // Applied at once, so the arrow starts in the current palette without waiting for a setting
    // signal.
    arrow->slotNightMode(_userSettings.nightMode());

    NorthArrow *north = m_northArrow;
    connect(viewer, &LChartViewer::signalViewerFrameUpdated, north,
            &NorthArrow::slotViewerFrameUpdated);
    connect(&_layout, &LayoutManager::signalLayout, north, &NorthArrow::slotLayout);
    connect(&_userSettings, &UserSettings::signalNightMode, north, &NorthArrow::slotNightMode);
    north->slotNightMode(_userSettings.nightMode());

    GoView *go = m_goView;
    // The spot error is set before slotGoTo, so the view has it when the destination arrives. Only
    // a hole at exactly that position gives an error; any other destination gives 0.
    connect(&m_routeLayer, &MapRouteLayer::signalGoTo, go,
            [this, go](bool shown, const GeoPos2D &destination) {
                go->slotSpotError(holeErrorAt(destination));
                go->slotGoTo(shown, destination);
            });
    connect(&_gpsProcessor, &GpsProcessor::signalPositionUpdated, go,
            &GoView::slotPositionUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalCourseUpdated, go, &GoView::slotCourseUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalSpeedUpdated, go, &GoView::slotSpeedUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalGpsFix, go, &GoView::slotGpsFix);
    connect(viewer, &LChartViewer::signalViewerGeometryUpdated, go,
            &GoView::slotGeometryUpdated);
    connect(&_userSettings, &UserSettings::signalNightMode, go, &GoView::slotNightMode);
    connect(&_userSettings, &UserSettings::signalLengthUnits, go, &GoView::slotTextsChanged);
    go->slotNightMode(_userSettings.nightMode());
    // The view reports the area it covers to the viewer as the panel area.
    connect(go, &GoView::signalArea, viewer,
            [viewer](const QRect &area) { viewer->SetPanelArea(area); });

    MapStatusBar *bar = m_mapStatusBar;
    connect(cursor, &MapCursor::signalCursorActive, bar, &MapStatusBar::slotCursorActive);
    connect(cursor, &MapCursor::signalCursorPositionUpdated, bar,
            &MapStatusBar::slotCursorPositionUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalPositionUpdated, bar,
            &MapStatusBar::slotPositionUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalSpeedUpdated, bar,
            &MapStatusBar::slotSpeedUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalCourseUpdated, bar,
            &MapStatusBar::slotCourseUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalGpsFix, bar, &MapStatusBar::slotGpsFix);
    connect(&_userSettings, &UserSettings::signalGeoDataStringFormat, bar,
            &MapStatusBar::slotGeoDataStringFormat);
    connect(&_userSettings, &UserSettings::signalSpeedUnits, bar, &MapStatusBar::slotSpeedUnits);
    connect(&_userSettings, &UserSettings::signalNightMode, bar, &MapStatusBar::slotNightMode);
    connect(&_sonarSystem, &SonarProcess::signalDepthUpdated, bar, &MapStatusBar::slotDepthUpdated);
    // The bar gets the chart's depth at a position; a failed lookup gives NaN, which the bar
    // treats as no map depth.
    bar->setMapDepth([charts = m_cartridgeManager.get()](const navsdk::GeographicPosition &at) {
        double depthM;
        return charts->GetMapDepth(at, depthM) ? float(depthM) : NAN;
    });
    bar->slotNightMode(_userSettings.nightMode());
    connect(viewer, &LChartViewer::signalViewerGeometryUpdated, bar,
            &MapStatusBar::slotGeometryUpdated);
    connect(m_cartridgeManager.get(), &LCartridgeManager::signalMapStatus, bar,
            &MapStatusBar::slotShowMapStatus);
    connect(m_cartridgeManager.get(), &LCartridgeManager::signalCardRefused, this,
            [](const QString &message) {
                // A refused card is shown in an info box for cardRefusedMs rather than in the
                // status bar.
                InfoBox::showMessage(message, InfoBox::messagePosition, cardRefusedMs);
            });
    connect(&m_routeManager, &RouteManager::signalTrackNotStored, bar,
            &MapStatusBar::slotTrackNotStored);
}

void MapSystem::connectHoles()
{
    HoleMarker *marker = &m_holeMarker;
    connect(&_gpsProcessor, &GpsProcessor::signalPositionUpdated, marker,
            &HoleMarker::slotPositionUpdated);
    connect(&_sonarSystem, &SonarProcess::signalDepthUpdated, marker,
            &HoleMarker::slotDepthUpdated);
    connect(&_adc, &Adc::signalWaterTempUpdated, marker,
            [marker](Temperature t, bool valid) { marker->slotWaterTemperature(t.celsius(), valid); });
    connect(marker, &HoleMarker::signalMessage, this, [](const QString &text, int showMs) {
        InfoBox::showMessage(text, InfoBox::messagePosition, showMs);
    });
    // Power-off keeps the average so far.
    connect(&_AppState, &AppState::signalAppState, marker, [marker](AppState::RunState state) {
        if (state == AppState::PoweringOff)
            marker->finish();
    });
    // Each change to the store redraws the holes and reshapes the map's depths.
    connect(&m_holeStore, &HoleStore::changed, this, &MapSystem::showHoles);
    connect(&m_holeStore, &HoleStore::changed, this, &MapSystem::mapHoleDepths);
    connect(&_userSettings, &UserSettings::signalLengthUnits, this, &MapSystem::showHoles);
    connect(&_userSettings, &UserSettings::signalNightMode, &m_holesLayer,
            &HolesLayer::slotNightMode);
    // Set now so the holes layer starts in the current palette; the calls below draw the holes
    // already stored.
    m_holesLayer.slotNightMode(_userSettings.nightMode());
    showHoles();
    mapHoleDepths();
}

void MapSystem::showHoles()
{
    // The holes go with the current time and the GPS local time offset.
    m_holesLayer.setHoles(m_holeStore.holes(), QDateTime::currentSecsSinceEpoch(),
                          _gpsProcessor.localTimeOffset());
    // The holes' own layer shows them: the waypoints' leaves them out.
    m_waypointsLayer.slotWaypointListUpdated(&m_waypointSet);
}

void MapSystem::mapHoleDepths()
{
    // A depth read while the sonar was still searching may be a stale one:
    // only locked depths shape the map.
    std::vector<navsdk::HoleDepth> depths;
    // Positions in 1e-7 degrees become degrees: 515000000 gives 51.5.
    for (const Hole &h : m_holeStore.holes())
        if (h.hasDepth() && h.depthQuality == Hole::Locked)
            depths.push_back({ h.position.lat * 1e-7, h.position.lon * 1e-7, h.depthMetres });
    setHoleDepths(std::move(depths));
}

void MapSystem::markHole()
{
    // Dialogs are hidden first, and the time offset is set before mark uses it.
    LDialogHost::instance()->hideAllDialogs();
    m_holeMarker.setUtcOffsetMinutes(_gpsProcessor.localTimeOffset());
    m_holeMarker.mark();
}

double MapSystem::holeErrorAt(const GeoPos2D &position) const
{
    // Exact position match only; a destination that is not a stored hole gives 0.
    for (const Hole &h : m_holeStore.holes())
        if (h.position == position)
            return h.errorMetres;
    return 0.0;
}

QString MapSystem::captureName(const WaypointSet &set, const tm *localTime)
{
    const auto isFree = [&set](const QString &name) { return set.getIndexByName(name) < 0; };
    if (!localTime) {
        // The count can name a waypoint that is still there after deletions.
        for (int number = set.waypointsCount();; ++number) {
            const QString name = QStringLiteral("Waypoint %1").arg(number);
            if (isFree(name))
                return name;
        }
    }
    // tm_year counts from 1900 and tm_mon from 0, hence the additions; each field is zero-padded
    // to a fixed width.
    const QString name = QStringLiteral("~ %1-%2-%3 %4:%5:%6")
                             .arg(localTime->tm_year + 1900, 4, 10, QLatin1Char('0'))
                             .arg(localTime->tm_mon + 1, 2, 10, QLatin1Char('0'))
                             .arg(localTime->tm_mday, 2, 10, QLatin1Char('0'))
                             .arg(localTime->tm_hour, 2, 10, QLatin1Char('0'))
                             .arg(localTime->tm_min, 2, 10, QLatin1Char('0'))
                             .arg(localTime->tm_sec, 2, 10, QLatin1Char('0'));
    if (isFree(name))
        return name;
    // Two captures within one second.
    for (int number = 2;; ++number) {
        const QString numbered = name + QStringLiteral(" %1").arg(number);
        if (isFree(numbered))
            return numbered;
    }
}

QString MapSystem::noLiveFixMessage()
{
    return tr("No live GPS fix during the replay: move the cursor to mark a place.");
}

void MapSystem::captureWaypoint()
{
    LDialogHost::instance()->hideAllDialogs();
    double lat = 0.0;
    double lon = 0.0;
    // A replay's fixes and times are the recording's: a waypoint marks where
    // the unit is now, so it takes the live fix, and is refused without one.
    const bool replaying = _gpsProcessor.isReplaying();
    // Source order: the cursor while active, then the live fix during a replay, then the current
    // fix, and finally the last known position.
    if (isCursorActive()) {
        lat = m_cursorLocation.GetLatitude();
        lon = m_cursorLocation.GetLongitude();
    } else if (replaying) {
        if (!_gpsProcessor.getLivePosition(lat, lon)) {
            InfoBox::showMessage(noLiveFixMessage(), InfoBox::messagePosition, cardRefusedMs);
            return;
        }
    } else if (!_gpsProcessor.getPosition(lat, lon)) {
        _gpsProcessor.getLastKnownPosition(lat, lon);
    }
    tm local {};
    // A replay's clock is the recording's, and a tm_year of 0 counts as an unknown time, so either
    // falls back to the numbered name.
    const bool timeKnown
        = !replaying && _gpsProcessor.getLocalDateTime(local) && local.tm_year != 0;
    Waypoint waypoint;
    // Degrees are stored as truncated integers in 1e-7 degrees: 51.50000009 becomes 515000000.
    waypoint.setPosition({ int32_t(std::trunc(lat * 1e7)), int32_t(std::trunc(lon * 1e7)) });
    waypoint.setName(captureName(m_waypointSet, timeKnown ? &local : nullptr));
    // The waypoint goes to s_waypointDialog when one is set; otherwise nothing is done with it
    // here.
    if (s_waypointDialog)
        s_waypointDialog(m_waypointSet, waypoint);
}

void MapSystem::setHoleDepths(std::vector<navsdk::HoleDepth> holes)
{
    // Before initialize there is no depth collection, so the depths are kept and handed over when
    // it is made.
    if (m_depthInfoCollection)
        m_depthInfoCollection->setHoleDepths(std::move(holes));
    else
        m_holesBeforeStart = std::move(holes);
}
