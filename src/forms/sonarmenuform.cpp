/*
 * Ties the sonar menu's controls to the user settings: each slider, check box or combo change
 * calls one setter and redraws the value labels. refresh runs on every show and language change
 * and reloads all controls with their signals blocked. When auto-range or auto-zoom signal new
 * values, the range and zoom sliders are rebuilt; the range slider holds user length units or a
 * range index, depending on the dynamic-range setting. The replay list is read from the SD card
 * through a card worker, and both export buttons run their reads and writes on that worker,
 * reporting through an info box; F10 cancels a running export. Recording and replay refuse to
 * start while the other runs.
 */
#include "sonarmenuform.h"

#include "chart/gpxfile.h"
#include "chart/ldepthinfocollection.h"
#include "chart/mapsystem.h"
#include "display/autorange.h"
#include "display/autozoom.h"
#include "forms/infobox.h"
#include "forms/menuhost.h"
#include "hardware/sdcard.h"
#include "platform/systempaths.h"
#include "recording/recordingexport.h"
#include "recording/replaycontrol.h"
#include "recording/sonarrecorder.h"
#include "settings/units.h"
#include "settings/usersettings.h"
#include "ui_sonarmenuform.h"

#include <algorithm>

#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalBlocker>

namespace {
QString captioned(const QString &caption, const QString &value)
{
    return caption + QLatin1Char(' ') + value;
}

// Sets a slider's range, tick interval and value without a signal.
void setSlider(QSlider *slider, int minimum, int maximum, int tick, int value)
{
    // The blocker is taken before setRange because narrowing a range clamps the value and emits
    // valueChanged, which would write a settings value before the intended one is set.
    const QSignalBlocker blocker(slider);
    slider->setRange(minimum, maximum);
    slider->setTickInterval(tick);
    slider->setValue(value);
}

void showMessage(const QString &message)
{
    InfoBox::showMessage(message, QPoint(150, 160), 3000);
}

QString cardRoot()
{
    // Listing, replay and export all use this resolved path of the card's first partition as their
    // root.
    return SystemPaths::resolve(QLatin1String(SDCard::firstPartitionMount));
}

// Dynamic range is set in whole user units: 10 m or 30 ft steps on the
// scale.
int dynamicRangeTick()
{
    return AutoRange::getIntLengthUnits() == Units::Feet ? 30 : 10;
}
} // namespace

SonarMenuForm::SonarMenuForm(QWidget *parent)
    : LKeyNavWidget(QStringLiteral("SonarMenuForm"), parent, 0)
    , ui(std::make_unique<Ui::SonarMenuForm>())
{
    ui->setupUi(this);
    setTitle(tr("Sonar"));
    setLightIcon(QIcon(QStringLiteral(":/images/Sonar-16x16-rgb224.png")));
    setDarkIcon(QIcon(QStringLiteral(":/images/Sonar-16x16-rgb32.png")));
    connect(&_AppState, &AppState::signalAppState, this, &SonarMenuForm::slotAppState);
}

SonarMenuForm::~SonarMenuForm() = default;

void SonarMenuForm::slotAppState(AppState::RunState state)
{
    if (state != AppState::ConnectSlots)
        return;
    // Connections to auto-range, auto-zoom and the language follower wait for the ConnectSlots
    // state; every other state is ignored.
    connect(&_autoRange, &AutoRange::signalRange, this, &SonarMenuForm::slotRange);
    connect(&_autoZoom, &AutoZoom::signalZoomDepth, this, &SonarMenuForm::slotZoom);
    connect(&_autoZoom, &AutoZoom::signalZoomRange, this, &SonarMenuForm::slotZoom);
    MenuHost::instance()->followLanguage(this, &SonarMenuForm::slotLanguageChanged);
}

void SonarMenuForm::slotLanguageChanged()
{
    // refresh then reloads every control and rewrites the captions of the value labels in the new
    // language.
    ui->retranslateUi(this);
    setTitle(tr("Sonar"));
    refresh();
}

void SonarMenuForm::showEvent(QShowEvent *event)
{
    refresh();
    LKeyNavWidget::showEvent(event);
}

void SonarMenuForm::refresh()
{
    // All signals stay blocked through the load, so no handler writes a loaded value back to the
    // settings. The labels are drawn after unblocking, from the slider values just set.
    blockAllSignals(true);
    const UserSettings &s = _userSettings;
    ui->horizontalSliderSensitivity->setValue(s.sonarSensitivity());
    ui->checkBoxRangeAuto->setChecked(s.rangeAuto());
    ui->checkBoxRangeDynamic->setChecked(s.rangeDynamic());
    ui->checkBoxZoomDepthAuto->setChecked(s.zoomDepthAuto());
    ui->horizontalSliderZoomWindow->setValue(s.zoomRangeIndex());
    ui->horizontalSliderIR->setValue(s.interferenceRejection());
    ui->horizontalSliderTargetAdjust->setValue(s.targetAdjust());
    ui->comboBoxConeAngle->setCurrentIndex(s.coneAngle());
    ui->comboBoxSonarMode->setCurrentIndex(s.gainMode());
    ui->comboBoxMaxPingRate->setCurrentIndex(s.maxPingRate());
    // This box mirrors the recorder's state rather than a stored setting.
    ui->checkBoxRecordSonar->setChecked(MenuHost::instance()->sonarRecorder()->isRecording());
    listRecordings();
    // The range and zoom sliders are built after the plain loads because their ranges depend on
    // the length units and the dynamic-range setting.
    buildRangeSlider();
    buildZoomSliders();
    blockAllSignals(false);
    showValueLabels();
}

void SonarMenuForm::buildRangeSlider()
{
    const int units = AutoRange::getIntLengthUnits();
    // In dynamic mode the slider holds whole user length units between the sonar range bounds. The
    // stored meters are converted to feet where feet are chosen, then rounded, so 12.6 m in metres
    // gives 13. Otherwise the slider positions are range indices in steps of 1.
    if (_userSettings.rangeDynamic()) {
        const float meters = _userSettings.dynamicRangeMeters();
        const float user = units == Units::Feet ? Units::metersToFeet(meters) : meters;
        setSlider(ui->horizontalSliderRange, AutoRange::minSonarRange(units),
                  AutoRange::maxSonarRange(units), dynamicRangeTick(), qRound(user));
    } else {
        setSlider(ui->horizontalSliderRange, AutoRange::minRangeIndex, AutoRange::maxRangeIndex, 1,
                  _userSettings.rangeIndex());
    }
}

void SonarMenuForm::buildZoomSliders()
{
    const int minimum = Units::metersToUser(AutoZoom::minDepth());
    const int maximum = Units::metersToUser(AutoZoom::maxDepth());
    // The tick is a tenth of the span and at least 1: a span from 1 to 100 gives 99 / 10 = 9.
    setSlider(ui->horizontalSliderZoomDepth, minimum, maximum, qMax(1, (maximum - minimum) / 10),
              Units::metersToUser(_userSettings.zoomDepthMeters()));
    setSlider(ui->horizontalSliderZoomWindow, AutoZoom::minRangeIndex, AutoZoom::maxRangeIndex, 1,
              _userSettings.zoomRangeIndex());
}

void SonarMenuForm::showValueLabels()
{
    ui->labelSensitivity->setText(
        captioned(tr("Sensitivity"), QString::number(ui->horizontalSliderSensitivity->value())));
    ui->labelIR->setText(
        captioned(tr("Interference Rejection"), QString::number(ui->horizontalSliderIR->value())));
    ui->labelTargetAdjust->setText(
        captioned(tr("Target Adjust"), QString::number(ui->horizontalSliderTargetAdjust->value())));
    // Before the first frame there is no view range yet: show the chosen one.
    float range = _autoRange.viewRange();
    if (range < 0.0f)
        range = _userSettings.rangeDynamic() ? _userSettings.dynamicRangeMeters()
                                             : AutoRange::indexedRangeMeters();
    ui->labelRange->setText(captioned(tr("Range"), Units::userLengthStringFromMeters(range)));
    ui->labelZoomDepth->setText(
        captioned(tr("Zoom Depth"), Units::userLengthStringFromMeters(_autoZoom.depth())));
    ui->labelZoomWindow->setText(
        captioned(tr("Zoom Window"), Units::userLengthStringFromMeters(_autoZoom.range())));
}

void SonarMenuForm::slotRange()
{
    // Only the auto box is reloaded here, with its signal blocked, so showing the stored value
    // does not call setRangeAuto back.
    ui->checkBoxRangeAuto->blockSignals(true);
    ui->checkBoxRangeAuto->setChecked(_userSettings.rangeAuto());
    ui->checkBoxRangeAuto->blockSignals(false);
    buildRangeSlider();
    showValueLabels();
}

void SonarMenuForm::slotZoom()
{
    // Either zoom signal rebuilds both zoom sliders and all the labels.
    buildZoomSliders();
    showValueLabels();
}

void SonarMenuForm::on_horizontalSliderSensitivity_valueChanged(int value)
{
    _userSettings.setSonarSensitivity(value);
    showValueLabels();
}

void SonarMenuForm::on_horizontalSliderRange_valueChanged(int value)
{
    // The value's meaning follows the current mode. In dynamic mode it is a user length, converted
    // from feet to meters where feet are chosen; otherwise it is a range index.
    if (_userSettings.rangeDynamic()) {
        const bool feet = AutoRange::getIntLengthUnits() == Units::Feet;
        _userSettings.setDynamicRangeMeters(feet ? Units::feetToMeters(value) : float(value));
    } else {
        _userSettings.setRangeIndex(AutoRange::Ranges(value));
    }
    showValueLabels();
}

void SonarMenuForm::on_checkBoxRangeAuto_toggled(bool on)
{
    _userSettings.setRangeAuto(on);
}

void SonarMenuForm::on_checkBoxRangeDynamic_toggled(bool on)
{
    // Switching mode changes what the range slider holds, so it is rebuilt with the other bounds
    // and value before the labels are drawn.
    _userSettings.setRangeDynamic(on);
    buildRangeSlider();
    showValueLabels();
}

void SonarMenuForm::on_horizontalSliderZoomDepth_valueChanged(int value)
{
    // The slider works in user units, while the settings keep meters.
    _userSettings.setZoomDepthMeters(Units::userToMeters(value));
    showValueLabels();
}

void SonarMenuForm::on_checkBoxZoomDepthAuto_toggled(bool on)
{
    _userSettings.setZoomDepthAuto(on);
}

void SonarMenuForm::on_horizontalSliderZoomWindow_valueChanged(int value)
{
    _userSettings.setZoomRangeIndex(AutoZoom::Ranges(value));
    showValueLabels();
}

void SonarMenuForm::on_horizontalSliderIR_valueChanged(int value)
{
    _userSettings.setInterferenceRejection(value);
    showValueLabels();
}

void SonarMenuForm::on_horizontalSliderTargetAdjust_valueChanged(int value)
{
    _userSettings.setTargetAdjust(value);
    showValueLabels();
}

void SonarMenuForm::on_comboBoxConeAngle_currentIndexChanged(int index)
{
    // The combo's index is cast straight to the cone angle, so the items must stay in that
    // enumeration's order; the same holds for the gain mode below.
    _userSettings.setConeAngle(SignalProcessor::ConeAngle(index));
}

void SonarMenuForm::on_comboBoxSonarMode_currentIndexChanged(int index)
{
    _userSettings.setGainMode(SignalProcessor::GainMode(index));
}

void SonarMenuForm::on_comboBoxMaxPingRate_currentIndexChanged(int index)
{
    _userSettings.setMaxPingRate(index);
}

void SonarMenuForm::listRecordings()
{
    // Without a mounted card the list shows only "No Replay".
    if (!SDCard::IsMounted()) {
        fillRecordings({});
        return;
    }
    // The card may be slow: the list keeps what it shows until it is read.
    const QString card = cardRoot();
    // Only the card path is captured for the read; the second function receives the names and
    // fills the list.
    m_cardWork.run([card] { return ReplayControl::recordings(card); },
                   [this](const QStringList &names) { fillRecordings(names); });
}

void SonarMenuForm::fillRecordings(const QStringList &names)
{
    QComboBox *box = ui->comboBoxReplay;
    const QSignalBlocker blocker(box);
    // The playing recording's file name is looked up so that the list reselects it. The blocker
    // keeps that reselection from restarting or ending the replay, and a name missing from the
    // list leaves "No Replay" selected.
    const QString playing = QFileInfo(MenuHost::instance()->replayControl()->relativePath()).fileName();
    box->clear();
    box->addItem(tr("No Replay"));
    box->addItems(names);
    box->setCurrentIndex(playing.isEmpty() ? 0 : std::max(0, box->findText(playing)));
}

void SonarMenuForm::on_comboBoxReplay_currentIndexChanged(int index)
{
    ReplayControl *replay = MenuHost::instance()->replayControl();
    // Index 0 is "No Replay" and -1 is an emptied list; both end any replay.
    if (index <= 0) {
        replay->end();
        return;
    }
    // Recordings are named relative to the card root, inside the recorder's folder.
    const QString path = QLatin1String(SonarRecorder::folder) + QLatin1Char('/')
        + ui->comboBoxReplay->itemText(index);
    // A recording running would take the replayed pings in as its own.
    if (!MenuHost::instance()->sonarRecorder()->isRecording()) {
        // UniqueConnection keeps each new start from adding another copy of the failure slot.
        connect(replay, &ReplayControl::signalStartFailed, this, &SonarMenuForm::slotReplayFailed,
                Qt::UniqueConnection);
        replay->start(cardRoot(), path);
        return;
    }
    showMessage(tr("Stop recording to play a recording."));
    // The start was refused, so the list returns to what is actually playing.
    showPlaying();
}

void SonarMenuForm::slotReplayFailed()
{
    showMessage(tr("The recording cannot be read."));
    showPlaying();
}

void SonarMenuForm::showPlaying()
{
    ReplayControl *replay = MenuHost::instance()->replayControl();
    // Signals are blocked so that resetting the selection neither starts nor ends a replay.
    const QSignalBlocker blocker(ui->comboBoxReplay);
    const QString playing = QFileInfo(replay->relativePath()).fileName();
    ui->comboBoxReplay->setCurrentIndex(
        playing.isEmpty() ? 0 : std::max(0, ui->comboBoxReplay->findText(playing)));
}

void SonarMenuForm::on_checkBoxRecordSonar_toggled(bool on)
{
    const ReplayControl *replay = MenuHost::instance()->replayControl();
    // Recording is refused while a replay is playing or still opening; a request to stop is always
    // passed on.
    if (on && (replay->isReplaying() || replay->isOpening()))
        showMessage(tr("End the replay to record."));
    else
        MenuHost::instance()->setRecordingSonar(on);
    // Without a card nothing started: the box says what runs.
    const QSignalBlocker blocker(ui->checkBoxRecordSonar);
    ui->checkBoxRecordSonar->setChecked(MenuHost::instance()->sonarRecorder()->isRecording());
}

QString SonarMenuForm::recordingToExport()
{
    // A card worker that is busy listing or exporting refuses a new export. An empty path tells
    // both export buttons to stop.
    if (m_cardWork.isBusy()) {
        showMessage(tr("Busy with the card."));
        return QString();
    }
    const int index = ui->comboBoxReplay->currentIndex();
    if (index <= 0) {
        showMessage(tr("Choose a recording\nin the replay list first."));
        return QString();
    }
    return QLatin1String(SonarRecorder::folder) + QLatin1Char('/')
        + ui->comboBoxReplay->itemText(index);
}

// Any code not listed here gets the general failure message.
QString SonarMenuForm::failureMessage(int result)
{
    switch (result) {
    case RecordingExport::NoCard:
        return tr("No SD Card");
    case RecordingExport::Unreadable:
        return tr("The recording cannot be read.");
    case RecordingExport::NoTrack:
        return tr("The recording holds no GPS position:\nnothing exported.");
    case RecordingExport::CardFull:
        return tr("SD Card Full: Export Not Finished");
    case RecordingExport::CardRemoved:
        return tr("SD Card Removed: Export Not Finished");
    case RecordingExport::Cancelled:
        return tr("Export cancelled.");
    default:
        return tr("Export Failed");
    }
}

void SonarMenuForm::keyPressEvent(QKeyEvent *event)
{
    // F10 stops an export; the card worker is free again soon after.
    if (m_exporting && event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
        // Auto-repeats of a held F10 are swallowed without cancelling again. F10 outside an
        // export, or with a modifier, goes to the base class.
        if (!event->isAutoRepeat())
            m_cardWork.cancel();
        event->accept();
        return;
    }
    LKeyNavWidget::keyPressEvent(event);
}

QString SonarMenuForm::cutShortMessage(bool cutShort)
{
    // The result is empty when the read was complete, so appending it adds nothing.
    return cutShort ? QLatin1Char('\n') + tr("Too long: only its beginning was read.") : QString();
}

void SonarMenuForm::exportDone(QAbstractButton *button, const QString &message)
{
    // Clearing the flag returns F10 to normal handling, and each button gets back its own label.
    m_exporting = false;
    button->setText(button == ui->pushButtonExportTrack ? tr("Export Track")
                                                        : tr("Add to Depth Logs"));
    showMessage(message);
}

void SonarMenuForm::on_pushButtonExportTrack_clicked()
{
    const QString path = recordingToExport();
    if (path.isEmpty())
        return;
    ui->pushButtonExportTrack->setText(tr("Exporting…"));
    m_exporting = true;
    // The worker's cancel flag is passed to the read so that F10 can stop it.
    const std::atomic<bool> *stop = m_cardWork.cancelFlag();
    struct Export
    {
        int result = RecordingExport::Done;
        bool gpxWritten = false;
        RecordingExport::Track track;
    };
    const QString root = cardRoot();
    m_cardWork.run(
        [root, path, stop] {
            // Each step runs only if the one before it returned Done: read, then GPX, then CSV.
            // gpxWritten records a GPX success, so a full card during the CSV step reports "SD
            // Card Full" plus the GPX file that was written.
            Export done;
            done.result = RecordingExport::read(root, path, done.track, stop);
            if (done.result == RecordingExport::Done)
                done.result = RecordingExport::writeGpx(root, done.track);
            done.gpxWritten = done.result == RecordingExport::Done;
            if (done.result == RecordingExport::Done)
                done.result = RecordingExport::writeCsv(root, done.track);
            return done;
        },
        [this](const Export &done) {
            // The same card file name stands for both the .gpx and the .csv file in the message.
            const QString name = GpxFile::cardFileName(done.track.name);
            QString message = done.result == RecordingExport::Done
                ? tr("Track exported, %1 points:\nGPX/%2.gpx\nRecordings/%2.csv")
                      .arg(done.track.points.size())
                      .arg(name)
                : failureMessage(done.result);
            if (done.result != RecordingExport::Done && done.gpxWritten)
                message += QLatin1Char('\n') + tr("Written: GPX/%1.gpx").arg(name);
            // Notes on left-out points, on damage with some points read, and on a cut-short read
            // are added on success and failure alike.
            if (done.track.pointsLeftOut > 0)
                message += QLatin1Char('\n')
                    + tr("Too long: the last %1 points were left out.")
                          .arg(done.track.pointsLeftOut);
            if (done.track.damaged && !done.track.points.empty())
                message += QLatin1Char('\n')
                    + tr("The recording is damaged:\nexported up to the damage.");
            exportDone(ui->pushButtonExportTrack, message + cutShortMessage(done.track.cutShort));
        });
}

void SonarMenuForm::on_pushButtonAddToDepthLogs_clicked()
{
    const QString path = recordingToExport();
    if (path.isEmpty())
        return;
    MapSystem *map = MenuHost::instance()->mapSystem();
    // The map may be null. The collection is held by a QPointer, so if it is deleted while the
    // work runs, the finishing step sees null and skips handing in the log.
    QPointer<LDepthInfoCollection> collection = map ? map->depthInfoCollection() : nullptr;
    QString logDirectory;
    QJsonObject information;
    if (collection) {
        // The unit description, recording information and log folder are read here, before the
        // work starts, and the work gets its own copies through its by-value captures.
        collection->describeUnit();
        information = collection->GetRecordingInformation();
        logDirectory = collection->GetLogDirectory();
    }
    ui->pushButtonAddToDepthLogs->setText(tr("Adding…"));
    m_exporting = true;
    const std::atomic<bool> *stop = m_cardWork.cancelFlag();
    struct Added
    {
        int result = RecordingExport::Done;
        bool damaged = false;
        bool cutShort = false;
        int soundings = 0;
        navsdk::DepthInfoCollectionWidget::LogHistory::Log log;
    };
    const QString root = cardRoot();
    m_cardWork.run(
        [root, path, logDirectory, information, stop] {
            Added done;
            RecordingExport::Track track;
            done.result = RecordingExport::read(root, path, track, stop);
            // The damage and cut-short flags are kept even if the read fails, but they are
            // reported only on success.
            done.damaged = track.damaged;
            done.cutShort = track.cutShort;
            if (done.result == RecordingExport::Done)
                done.result = RecordingExport::addToDepthLogs(
                    root, logDirectory, track, information, done.soundings, done.log);
            return done;
        },
        [this, collection, logDirectory](const Added &done) {
            // The chart maps the new log now, if it still reads that folder.
            if (done.result == RecordingExport::Done && collection && !logDirectory.isEmpty()
                && collection->GetLogDirectory() == logDirectory) {
                // A history holding one log carries just the new log to the collection.
                navsdk::DepthInfoCollectionWidget::LogHistory history;
                history.logs.push_back(done.log);
                collection->AddLogHistory(history);
            }
            // NoTrack here means that no sounding had a GPS position, so it gets its own wording.
            QString message = done.result == RecordingExport::Done
                ? tr("Soundings added to the depth logs: %1.").arg(done.soundings)
                : done.result == RecordingExport::NoTrack
                ? tr("The recording holds no sounding with a GPS position:\nnothing added.")
                : failureMessage(done.result);
            if (done.damaged && done.result == RecordingExport::Done)
                message
                    += QLatin1Char('\n') + tr("The recording is damaged:\nadded up to the damage.");
            if (done.result == RecordingExport::Done)
                message += cutShortMessage(done.cutShort);
            exportDone(ui->pushButtonAddToDepthLogs, message);
        });
}
