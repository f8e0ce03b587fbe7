/*
 * Builds the "GPS Map" tab widget in two steps. The constructor adds the waypoints and holes
 * pages, which need no chart. Later, buildMenus puts Settings and Advanced in front of them and
 * Satellites after them, once a map system with a cartridge manager and chart viewer exists.
 */
#include "mapmenu.h"

#include "chart/mapsystem.h"
#include "forms/advancedmapform.h"
#include "forms/gpsstatusform.h"
#include "forms/holesform.h"
#include "forms/mapmenuform.h"
#include "forms/menuhost.h"
#include "forms/waypointsandroutesform.h"

MapMenu::MapMenu(QWidget *parent)
    : LTabWidget(parent)
{
    setObjectName(QStringLiteral("tabWidgetMap"));
    // Matches this tab's position in the main menu; MainMenu::setHighlightedWidget compares page
    // indexes against it.
    setIndex(1);
    setLightIcon(QIcon(QStringLiteral(":/images/GPS-16x16-rgb224.png")));
    setDarkIcon(QIcon(QStringLiteral(":/images/GPS-16x16-rgb32.png")));
    setStyleSheet(QStringLiteral("QTabWidget { background:none; }"));
    setIconSize(QSize(16, 16));
    // The waypoints page needs no chart; the chart pages come around it.
    addTab(new WaypointsAndRoutesForm, QString());
    addTab(new HolesForm, QString());
    retranslate();
}

void MapMenu::buildMenus()
{
    buildMenus(MenuHost::instance()->mapSystem());
}

void MapMenu::buildMenus(MapSystem *mapSystem)
{
    // A second call, or one made before the map system is complete, does nothing.
    if (m_settings || !mapSystem || !mapSystem->cartridgeManager() || !mapSystem->chartViewer())
        return;
    m_settings = new MapMenuForm(mapSystem, this);
    insertTab(0, m_settings, m_settings->title());
    m_advanced = new AdvancedMapForm(mapSystem);
    insertTab(1, m_advanced, m_advanced->title());
    m_satellites = new GpsStatusForm;
    // Example: the order is now Settings 0, Advanced 1, waypoints 2, holes 3, Satellites 4.
    addTab(m_satellites, m_satellites->title());
    // Inserts "Details" at index 1 when the details type is "User".
    m_settings->slotChartDetailsType(m_settings->chartDetailsType());
    setCurrentIndex(0);
    updateTabs();
}

void MapMenu::retranslate()
{
    setTitle(tr("GPS Map"));
}

void MapMenu::updateTabsAround(QWidget *page)
{
    // A tab page's parent is the tab widget's stack.
    QWidget *stack = page->parentWidget();
    // A page not inside an LTabWidget is skipped.
    if (auto *tabs = qobject_cast<LTabWidget *>(stack ? stack->parentWidget() : nullptr))
        tabs->updateTabs();
}
