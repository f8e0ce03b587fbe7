#pragma once

#include "app/appstate.h"
#include "platform/backgroundwork.h"
#include "widgets/lkeynavwidget.h"

#include <memory>

class QAbstractButton;

namespace Ui {
class SonarMenuForm;
}

// The "Sonar" page: sensitivity, range, zoom, interference rejection,
// target adjust, cone angle, gain and ping rate. Every control change calls
// one setter of the user settings; every show re-reads them all. Below them
// "Record Sonar", the replay list, and the export of the recording chosen in
// it (on a worker: the card may take seconds; F10 cancels).
class SonarMenuForm : public LKeyNavWidget
{
    Q_OBJECT
public:
    explicit SonarMenuForm(QWidget *parent = nullptr);
    ~SonarMenuForm() override;

    // Fills every control from the settings with the controls' signals
    // blocked, so that it writes nothing.
    void refresh();
    // Waits for the card worker's jobs and their messages (tests).
    void waitForCardWork() { m_cardWork.waitForIdle(); }

public slots:
    void slotAppState(AppState::RunState state);
    void slotRange();
    void slotZoom();
    void slotLanguageChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_horizontalSliderSensitivity_valueChanged(int value);
    void on_horizontalSliderRange_valueChanged(int value);
    void on_checkBoxRangeAuto_toggled(bool on);
    void on_checkBoxRangeDynamic_toggled(bool on);
    void on_horizontalSliderZoomDepth_valueChanged(int value);
    void on_checkBoxZoomDepthAuto_toggled(bool on);
    void on_horizontalSliderZoomWindow_valueChanged(int value);
    void on_horizontalSliderIR_valueChanged(int value);
    void on_horizontalSliderTargetAdjust_valueChanged(int value);
    void on_comboBoxConeAngle_currentIndexChanged(int index);
    void on_comboBoxSonarMode_currentIndexChanged(int index);
    void on_comboBoxMaxPingRate_currentIndexChanged(int index);
    void on_checkBoxRecordSonar_toggled(bool on);
    void on_comboBoxReplay_currentIndexChanged(int index);
    void on_pushButtonExportTrack_clicked();
    void on_pushButtonAddToDepthLogs_clicked();
    void slotReplayFailed();

private:
    // Rebuilds a slider's range and value with its signals blocked.
    void buildRangeSlider();
    void buildZoomSliders();
    void showValueLabels();
    // "No Replay" and the card's recordings, newest first, read on the worker.
    void listRecordings();
    void fillRecordings(const QStringList &names);
    // The recording chosen in the replay list, relative to the card; empty,
    // with a message, when none is or the card is busy with an export.
    QString recordingToExport();
    // The replay list shows what plays.
    void showPlaying();
    void exportDone(QAbstractButton *button, const QString &message);
    static QString failureMessage(int result);
    // A line for an export the work bound ended early; empty otherwise.
    static QString cutShortMessage(bool cutShort);

    std::unique_ptr<Ui::SonarMenuForm> ui;
    // An export or "Add to Depth Logs" runs: F10 cancels it.
    bool m_exporting = false;
    BackgroundWork m_cardWork; // last member: stopped before the rest goes
};
