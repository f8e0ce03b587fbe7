#pragma once

#include "app/appstate.h"
#include "chart/gpxfile.h"
#include "platform/backgroundwork.h"
#include "widgets/lkeynavwidget.h"

#include <QPointer>
#include <QTimer>

#include <memory>

class MapSystem;
class QAbstractButton;
struct Waypoint;

namespace Ui {
class WaypointsAndRoutesForm;
}

// The "Waypoints && Routes" page of the map menu: which routes show and in
// what colour, recording a user route, renaming and deleting saved routes;
// finding, editing, deleting, panning to and steering to waypoints; and
// moving waypoints and routes to and from the card as GPX.
class WaypointsAndRoutesForm : public LKeyNavWidget
{
    Q_OBJECT
public:
    static constexpr int messageMs = 1800;
    static constexpr int blinkMs = 500;
    static const QPoint messagePosition;
    static const QPoint questionPosition;

    explicit WaypointsAndRoutesForm(QWidget *parent = nullptr);
    ~WaypointsAndRoutesForm() override;

    // The map system whose waypoints and routes the page works on; the main
    // window's unless a test gives its own.
    void setMapSystem(MapSystem *mapSystem);
    MapSystem *mapSystem() const { return m_mapSystem; }

    void refresh();
    bool isRecording() const { return m_recording; }
    QString recordingRouteName() const { return m_recordingName; }
    QString selectedWaypointName() const;
    QString selectedRouteName() const;

    // The steps behind the buttons once a name is typed; each shows its
    // result or refusal.
    void recordRoute(const QString &name);
    void renameRoute(const QString &oldName, const QString &newName);
    void stopRecording();
    // Waits for the card's export or import and shows its result (tests,
    // power-off).
    void waitForCardWork() { m_cardWork.waitForIdle(); }

signals:
    void signalRouteRecord(const QString &name, bool isRecording);

public slots:
    void slotAppState(AppState::RunState state);
    void slotLanguageChanged();
    void slotWaypointListUpdated();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_checkBoxShowLiveRoute_toggled(bool on);
    void on_comboBoxLiveRouteColor_currentIndexChanged(int index);
    void on_checkBoxShowSavedRoute_toggled(bool on);
    void on_comboBoxSavedRouteColor_currentIndexChanged(int index);
    void on_comboBoxSavedRoutes_currentIndexChanged(int index);
    void on_pushButtonRenameRoute_clicked();
    void on_pushButtonDeleteRoute_clicked();
    void on_pushButtonRecordRoute_clicked();
    void on_comboBoxGoToColor_currentIndexChanged(int index);
    void on_pushButtonGoTo_clicked();
    void on_pushButtonCancelGoTo_clicked();
    void on_pushButtonExportToCard_clicked();
    void on_pushButtonImportFromCard_clicked();
    void on_cbShowWaypoints_toggled(bool on);
    void on_comboBoxShapes_currentIndexChanged(int index);
    void on_comboBoxColors_currentIndexChanged(int index);
    void on_comboBoxWaypoints_currentIndexChanged(int index);
    void on_pushButtonEditWaypoint_clicked();
    void on_pushButtonDeleteWaypoint_clicked();
    void on_pushButtonPanTo_clicked();

private:
    void fillCombos();
    void fillRouteNames(const QString &select);
    void fillWaypointNames(const QString &select);
    void showSelectedWaypoint();
    void setRecordingControls(bool recording);
    void setIndicator(bool red);
    void startRecording(const QString &name);
    void saveEditedWaypoint(const QString &previousName, const Waypoint &edited);
    static void showMessage(const QString &message);
    // Whether the card is busy with an export or import (then says so).
    bool cardBusy();
    void cardWorkDone(QAbstractButton *button, const QString &message);
    // What an export really did: the routes that were written and what failed.
    static QString exportMessage(bool card, const GpxFile::ExportSummary &summary);

    std::unique_ptr<Ui::WaypointsAndRoutesForm> ui;
    MapSystem *m_mapSystem = nullptr;
    QTimer m_blinkTimer;
    bool m_indicatorRed = false;
    bool m_recording = false;
    QString m_recordingName;
    BackgroundWork m_cardWork; // last member: stopped before the rest goes
};
