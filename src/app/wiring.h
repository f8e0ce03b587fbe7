#pragma once

#include "forms/menuhost.h"

class AppState;
class Gauges;
class Waypoint;
class WaypointSet;

// The composition root's side of the seams through which the layers below
// reach the layers above: the run state's steps, the host of every dialog
// (the overlay), the menus' host, the dialog of a waypoint the chart
// captures, the backlight the settings drive and the language change the
// gauges follow. Installed before main() runs (globals.cpp), so every program
// that links the application behaves alike.
class Wiring final : public MenuHost
{
public:
    static bool install();

    void connectLanguageChanged(QObject *receiver, std::function<void()> slot) override;
    MapSystem *mapSystem() override;
    SonarRecorder *sonarRecorder() override;
    ReplayControl *replayControl() override;
    void setRecordingSonar(bool on) override;
    void showMenu() override;
    void hideMenu() override;
    bool isDialogShowing() override;

private:
    Wiring() = default;

    static void connectAppState(AppState &state);
    static void powerOff(AppState &state);
    static void switchOff();
    static void editCapturedWaypoint(WaypointSet &set, const Waypoint &waypoint);
    static void connectGaugesLanguage(Gauges *gauges);
};
