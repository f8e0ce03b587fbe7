#pragma once

#include "app/appstate.h"
#include "settings/lcolors.h"
#include "widgets/ltabwidget.h"

class LKeyNavWidget;
class MapMenu;
class SonarMenuForm;
class DisplayMenuForm;
class SystemMenuForm;

// The main menu over the sonar or chart screen: the "Sonar", "GPS Map",
// "Display" and "System" tabs. F7 and F8 jump to the sensitivity and
// interference rejection sliders, F9 steps through the tabs, F10 closes it.
class MainMenu : public LTabWidget
{
    Q_OBJECT
public:
    explicit MainMenu(QWidget *parent = nullptr);

    // Shows the menu on the page holding the named widget, with that widget
    // current.
    void setHighlightedWidget(const QString &objectName);
    // Sets a control without its signals: check boxes on for values of 1 and
    // more, combo boxes and sliders clamped to their entries and range.
    void setWidgetValue(const QString &name, int value);
    void setWidgetValue(const QString &name, bool value);
    // Sets a label's text.
    void setWidgetValue(const QString &name, const QString &text);
    QWidget *getWidget(const QString &name) const;
    LTabWidget *mainTabWidget() { return this; }
    LTabWidget *mapTabWidget() const;
    MapMenu *mapMenu() const { return m_map; }
    LKeyNavWidget *currentMenuPage() const;
    LKeyNavWidget *currentMapMenuPage() const;
    // Adds the "GPS Status" tab, once, holding statusPage; without one, a
    // new GPS status page.
    void addGpsStatusTab(LKeyNavWidget *statusPage = nullptr);

    SonarMenuForm *sonarMenu() const { return m_sonar; }
    DisplayMenuForm *displayMenu() const { return m_display; }
    SystemMenuForm *systemMenu() const { return m_system; }

    void setColors(LColors::Colors colors);

public slots:
    void slotAppState(AppState::RunState state);
    void slotSystemColors(LColors::Colors colors);
    void slotLanguageChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void jumpTo(const char *objectName);

    SonarMenuForm *m_sonar;
    MapMenu *m_map;
    DisplayMenuForm *m_display;
    SystemMenuForm *m_system;
    LKeyNavWidget *m_gpsStatus = nullptr;
    LColors::Colors m_colors = LColors::Light;
    bool m_styleStale = true;
};

MainMenu *_MainMenu();
