#include "mapsystem.h"

#include "lcartridgemanager.h"
#include "lchartviewer.h"
#include "ldepthinfocollection.h"
#include "maplayermanager.h"
#include "multilayerinterface.h"
#include "platform/systempaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
MapSystem *s_mapSystem = nullptr;
}

MapSystem::MapSystem(QObject *parent)
    : QObject(parent)
{
    s_mapSystem = this;
}

MapSystem::~MapSystem()
{
    if (s_mapSystem == this)
        s_mapSystem = nullptr;
    // The render thread calls into the layers and the cartridges: the viewer
    // goes first, and with it the thread.
    m_multilayer.reset();
    delete m_chartViewer;
    m_chartViewer = nullptr;
    m_layerManager.reset();
    m_depthInfoCollection.reset();
    m_cartridgeManager.reset();
}

int MapSystem::getMapStatus()
{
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
        QDir().mkpath(QFileInfo(dir).path());
        QFile::link(QStringLiteral(ORDO_HOST_NAV_RESOURCES), dir);
    }
#endif
    return dir;
}

void MapSystem::initialize(QWidget *parentWindow)
{
    const QString resources = resourceDirectory();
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
    m_layerManager = std::make_unique<MapLayerManager>();
    m_chartViewer = new LChartViewer(m_cartridgeManager.get(), m_layerManager.get(), parentWindow);
    m_multilayer = std::make_unique<MultilayerInterface>(m_chartViewer);

    m_routeLayer.setViewer(m_chartViewer);
    m_routeLayer.setRouteManager(&m_routeManager);
    m_routeLayer.setEnabled(true);
    m_layerManager->AddLayer(&m_routeLayer, MapLayer::RouteLayer);
    m_waypointsLayer.setViewer(m_chartViewer);
    m_layerManager->AddLayer(&m_waypointsLayer, MapLayer::WaypointLayer);
    connect(&m_waypointSet, &WaypointSet::signalWaypointListUpdated, &m_waypointsLayer,
            &WaypointsLayer::slotWaypointListUpdated);
    MapLayerManager *layers = m_layerManager.get();
    connect(m_chartViewer, &LChartViewer::viewerState, this,
            [layers](bool isRunning) { layers->OnStateChanged(isRunning); });
}
