/*
 * Wiring::install plugs app-level functions and providers into lower layers: the AppState steps,
 * the dialog host, the waypoint dialog, the backlight setter, the gauges' language hookup and the
 * menu host. Those layers then reach the main window, overlay and settings only through these
 * hooks. The remaining static functions forward to _mainWindow() and _Overlay(), and a single
 * static Wiring serves as the menu host.
 */
#include "wiring.h"

#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/overlay.h"
#include "chart/mapsystem.h"
#include "display/gauges.h"
#include "forms/infobox.h"
#include "forms/waypointedit.h"
#include "hardware/adc.h"
#include "hardware/lcd.h"
#include "hardware/sdcard.h"
#include "platform/systempaths.h"
#include "settings/userchartsettings.h"
#include "settings/usersettings.h"

#include <QCoreApplication>
#include <QFile>

bool Wiring::install()
{
    // AppState gets three steps: connecting its inputs, the power-off work and the final
    // switch-off.
    AppState::setSteps({ &Wiring::connectAppState, &Wiring::powerOff, &Wiring::switchOff });
    // The overlay is built on first use, as before the seam existed.
    LDialogHost::setProvider([]() -> LDialogHost * { return _Overlay(); });
    MapSystem::setWaypointDialog(&Wiring::editCapturedWaypoint);
    UserSettings::setBacklight(&Lcd::setBacklightBrightness);
    Gauges::setLanguageHookup(&Wiring::connectGaugesLanguage);
    MenuHost::setProvider([]() -> MenuHost * {
        // Created on the first request and shared by every later one.
        static Wiring menus;
        return &menus;
    });
    return true;
}

void Wiring::connectLanguageChanged(QObject *receiver, std::function<void()> slot)
{
    // The receiver is the connection's context, so the slot is dropped when the receiver is
    // destroyed.
    QObject::connect(_mainWindow(), &MainWindow::signalLanguageChanged, receiver, std::move(slot));
}

MapSystem *Wiring::mapSystem()
{
    return _mainWindow()->mapSystem();
}

SonarRecorder *Wiring::sonarRecorder()
{
    return _mainWindow()->sonarRecorder();
}

ReplayControl *Wiring::replayControl()
{
    return _mainWindow()->replayControl();
}

void Wiring::setRecordingSonar(bool on)
{
    _mainWindow()->setRecordingSonar(on);
}

void Wiring::showMenu()
{
    _Overlay()->showMenu();
}

void Wiring::hideMenu()
{
    _Overlay()->hideMenu();
}

bool Wiring::isDialogShowing()
{
    return _Overlay()->isDialogShowing();
}

void Wiring::connectGaugesLanguage(Gauges *gauges)
{
    // UniqueConnection keeps a repeated hookup of the same gauges from connecting twice.
    QObject::connect(_mainWindow(), &MainWindow::signalLanguageChanged, gauges,
                     &Gauges::slotLanguage, Qt::UniqueConnection);
}

void Wiring::connectAppState(AppState &state)
{
    QObject::connect(&_adc, &Adc::signalBatteryVoltageUpdated, &state,
                     &AppState::slotBatteryVoltageUpdated);
    QObject::connect(&_userSettings, &UserSettings::signalBatteryCutoff, &state,
                     &AppState::slotBatteryCutoff);
}

void Wiring::powerOff(AppState &state)
{
    // The card's IP address file is removed and both settings are saved before the power-off
    // notice shows.
    QFile::remove(SystemPaths::resolve(SDCard::ipAddressFile));
    _userSettings.save_Auto();
    _userChartSettings.save_Auto();
    auto *box = new InfoBox(AppState::tr("Powering Off"), 10000, 14, nullptr);
    // The requestor is the app state, not a widget, so closing the notice moves no focus.
    _Overlay()->showDialog(box, QPoint(235, 210), &state);
}

void Wiring::switchOff()
{
    Lcd::setBacklightBrightness(0, true);
}

void Wiring::editCapturedWaypoint(WaypointSet &set, const Waypoint &waypoint)
{
    // A full set shows the message and opens no editor; addWaypoint can still report a full set
    // later.
    if (set.waypointsCount() >= WaypointSet::maxWaypoints) {
        InfoBox::showMessage(QCoreApplication::translate("MapSystem", "Waypoint list is full."),
                             WaypointEdit::messagePosition, WaypointEdit::messageMs);
        return;
    }
    auto *edit = new WaypointEdit(&set);
    edit->setWaypoint(waypoint);
    // The set is the connection's context and the lambda holds it by reference; only an accepted
    // edit is added.
    QObject::connect(edit, &LDialog::signalDialogClosed, &set, [&set, edit](LDialog *, DialogResult result) {
        if (result != Accepted)
            return;
        Waypoint record = edit->waypoint();
        const int added = set.addWaypoint(record);
        // The addWaypoint result picks the message: Done, NameUsed and SetFull get their own,
        // anything else gets "not saved". QT_TRANSLATE_NOOP only marks the texts, which are
        // translated in the next call.
        const char *message = added == WaypointSet::Done
            ? QT_TRANSLATE_NOOP("MapSystem", "Waypoint saved")
            : added == WaypointSet::NameUsed
            ? QT_TRANSLATE_NOOP("MapSystem", "Waypoint name is taken.")
            : added == WaypointSet::SetFull
            ? QT_TRANSLATE_NOOP("MapSystem", "Waypoint list is full.")
            : QT_TRANSLATE_NOOP("MapSystem", "Waypoint not saved.");
        // The message's requestor is the main window, so closing it returns the focus there.
        InfoBox::showMessage(QCoreApplication::translate("MapSystem", message),
                             WaypointEdit::messagePosition, WaypointEdit::messageMs)
            ->setRequestor(_mainWindow());
    });
    // Closing gives the focus back to the main window.
    _Overlay()->showDialog(edit, WaypointEdit::editPosition, _mainWindow());
}
