#pragma once

#include "widgets/ltabwidget.h"

class AdvancedMapForm;
class GpsStatusForm;
class MapMenuForm;
class MapSystem;

// The "GPS Map" tab: a tab widget of its own ("tabWidgetMap") holding the
// chart plotter's pages: "Settings", "Details" (only while the chart details
// type is "User"), "Advanced", the waypoints and routes page and
// "Satellites".
class MapMenu : public LTabWidget
{
    Q_OBJECT
public:
    explicit MapMenu(QWidget *parent = nullptr);

    // Adds the pages, once, when the main window's map system with its
    // cartridge manager and chart viewer exists.
    void buildMenus();
    void buildMenus(MapSystem *mapSystem);

    MapMenuForm *settingsPage() const { return m_settings; }
    AdvancedMapForm *advancedPage() const { return m_advanced; }
    GpsStatusForm *satellitesPage() const { return m_satellites; }

    void retranslate();
    // Refreshes the tab texts and icons of the tab widget page sits in, if
    // any (after a page changed its title).
    static void updateTabsAround(QWidget *page);

private:
    MapMenuForm *m_settings = nullptr;
    AdvancedMapForm *m_advanced = nullptr;
    GpsStatusForm *m_satellites = nullptr;
};
