/*
 * Drives the waypoints and routes tab. Its controls mirror _userSettings and write each change
 * back. Route recording is started and stopped through signalRouteRecord to the map's
 * RouteManager, with a blinking indicator. GPX export and import run one at a time on m_cardWork.
 * The waypoint list is filtered by the shape and colour combos, sorted, and edited or deleted
 * through dialogs. Nothing reaches the map until slotAppState receives ConnectSlots and sets
 * m_mapSystem; until then the waypoint actions report that there is nothing to act on.
 */
#include "waypointsandroutesform.h"

#include "chart/gpxfile.h"
#include "chart/lchartviewcamera.h"
#include "chart/lchartviewer.h"
#include "chart/mapsystem.h"
#include "chart/route.h"
#include "chart/routemanager.h"
#include "chart/waypointset.h"
#include "chart/waypointicon.h"
#include "forms/infobox.h"
#include "forms/menuhost.h"
#include "forms/okcancel.h"
#include "forms/userkeypad.h"
#include "forms/waypointedit.h"
#include "settings/geodata.h"
#include "settings/userchartsettings.h"
#include "settings/usersettings.h"
#include "ui_waypointsandroutesform.h"
#include "widgets/ldialoghost.h"
#include "widgets/ltabwidget.h"

#include <QFile>
#include <algorithm>

const QPoint WaypointsAndRoutesForm::messagePosition = InfoBox::messagePosition;
const QPoint WaypointsAndRoutesForm::questionPosition(220, 170);

namespace {
// Waypoint coordinates are whole units of 1e-7 degree, so 455000000 is 45.5 degrees.
constexpr double recordUnits = 1e7;
// The filter combos start with "All" (-1 to the waypoint set).
constexpr int filterAll = -1;

// Case-insensitive, with runs of digits compared as numbers, so that
// "Waypoint 9" comes before "Waypoint 10".
bool naturalLess(const QString &a, const QString &b)
{
    // i and j walk a and b separately, because equal numbers written with different digit counts,
    // such as "07" and "7", advance by different lengths.
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            int endA = i;
            int endB = j;
            while (endA < a.size() && a.at(endA).isDigit())
                ++endA;
            while (endB < b.size() && b.at(endB).isDigit())
                ++endB;
            const QStringRef numberA = a.midRef(i, endA - i);
            const QStringRef numberB = b.midRef(j, endB - j);
            const qulonglong valueA = numberA.toULongLong();
            const qulonglong valueB = numberB.toULongLong();
            // Example: "Waypoint 9" against "Waypoint 10" matches up to the space, then compares 9
            // with 10 and returns true.
            if (valueA != valueB)
                return valueA < valueB;
            i = endA;
            j = endB;
            continue;
        }
        // Case folding makes "alpha" and "ALPHA" compare equal here.
        const QChar x = a.at(i).toCaseFolded();
        const QChar y = b.at(j).toCaseFolded();
        if (x != y)
            return x < y;
        ++i;
        ++j;
    }
    // When one string runs out, the one with less left is the lesser, so "abc" comes before
    // "abcd"; equal remainders give false, as the strict ordering std::sort needs.
    return a.size() - i < b.size() - j;
}

template<typename Apply> void askThen(OkCancel *question, QObject *context, Apply apply)
{
    // apply runs only on Accepted, and context ends the connection if it is destroyed first; the
    // question is shown at questionPosition with no parent widget.
    QObject::connect(question, &LDialog::signalDialogClosed, context,
                     [apply](LDialog *, DialogResult result) {
                         if (result == Accepted)
                             apply();
                     });
    LDialogHost::instance()->showDialog(question, WaypointsAndRoutesForm::questionPosition, nullptr);
}

template<typename Apply> void askName(const QString &text, QObject *context, Apply apply)
{
    auto *keypad = new UserKeypad;
    keypad->setText(text);
    // The lambda holds the keypad pointer and reads its text as it closes; nothing runs on Cancel.
    QObject::connect(keypad, &LDialog::signalDialogClosed, context,
                     [keypad, apply](LDialog *, DialogResult result) {
                         if (result == Accepted)
                             apply(keypad->modifiedText());
                     });
    LDialogHost::instance()->showDialog(keypad, QPoint(), nullptr);
}
} // namespace

WaypointsAndRoutesForm::WaypointsAndRoutesForm(QWidget *parent)
    : LKeyNavWidget(QStringLiteral("WaypointsAndRoutes"), parent, 1)
    , ui(std::make_unique<Ui::WaypointsAndRoutesForm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("WaypointsAndRoutes"));
    setTitle(tr("Waypoints && Routes"));
    setLightIcon(QIcon(QStringLiteral(":/images/Waypoint-16x16-rgb224.png")));
    setDarkIcon(QIcon(QStringLiteral(":/images/Waypoint-16x16-rgb32.png")));
    fillCombos();
    setIndicator(false);
    m_blinkTimer.setInterval(blinkMs);
    // While recording, each timeout flips the indicator between red and dark, so it blinks every
    // blinkMs.
    connect(&m_blinkTimer, &QTimer::timeout, this, [this] { setIndicator(!m_indicatorRed); });
    connect(&_AppState, &AppState::signalAppState, this, &WaypointsAndRoutesForm::slotAppState);
}

WaypointsAndRoutesForm::~WaypointsAndRoutesForm() = default;

void WaypointsAndRoutesForm::slotAppState(AppState::RunState state)
{
    // PoweringOff blocks here until the card job ends, then returns at the next check.
    if (state == AppState::PoweringOff)
        m_cardWork.waitForIdle(); // an export or import ends before the power
    if (state != AppState::ConnectSlots)
        return;
    // A map system that is already set, for example by an earlier ConnectSlots, is kept.
    if (!m_mapSystem)
        setMapSystem(MenuHost::instance()->mapSystem());
    MenuHost::instance()->followLanguage(this, &WaypointsAndRoutesForm::slotLanguageChanged);
}

void WaypointsAndRoutesForm::setMapSystem(MapSystem *mapSystem)
{
    // Drops every connection from the old map system to this form before taking the new one.
    if (m_mapSystem)
        disconnect(m_mapSystem, nullptr, this, nullptr);
    m_mapSystem = mapSystem;
    if (!mapSystem)
        return;
    // Clearing the pointer on destruction makes the null checks in the actions refuse instead of
    // using a destroyed object.
    connect(mapSystem, &QObject::destroyed, this, [this] { m_mapSystem = nullptr; });
    RouteManager *routes = mapSystem->routeManager();
    // The disconnect above covers only signals sent by the map system itself; UniqueConnection
    // keeps a repeated setMapSystem with the same route manager from delivering each record signal
    // twice.
    connect(this, &WaypointsAndRoutesForm::signalRouteRecord, routes,
            &RouteManager::slotRecordUserRoute, Qt::UniqueConnection);
    // stopRecording returns early when nothing is recording, so the limit signal does nothing
    // then.
    connect(routes, &RouteManager::signalUserRouteMaxLimitReached, this,
            &WaypointsAndRoutesForm::stopRecording);
    // Deletions are carried out from the chart's render thread: queued here.
    connect(mapSystem->waypointManager(), &WaypointSet::signalWaypointListUpdated, this,
            &WaypointsAndRoutesForm::slotWaypointListUpdated);
}

void WaypointsAndRoutesForm::slotLanguageChanged()
{
    // retranslateUi resets the texts from the form's design, so the record button text is set
    // again from m_recording below and the combos are rebuilt with translated items.
    ui->retranslateUi(this);
    setTitle(tr("Waypoints && Routes"));
    // The tab widget is the form's grandparent; it is asked to redraw the translated title.
    if (auto *tabs
        = qobject_cast<LTabWidget *>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
        tabs->updateTabs();
    fillCombos();
    setRecordingControls(m_recording);
    refresh();
}

void WaypointsAndRoutesForm::showEvent(QShowEvent *event)
{
    refresh();
    LKeyNavWidget::showEvent(event);
}

void WaypointsAndRoutesForm::fillCombos()
{
    // Clearing a combo changes its index, which would otherwise run the handlers and write
    // settings from a passing -1.
    blockAllSignals(true);
    for (QComboBox *combo : { static_cast<QComboBox *>(ui->comboBoxLiveRouteColor),
                              static_cast<QComboBox *>(ui->comboBoxSavedRouteColor),
                              static_cast<QComboBox *>(ui->comboBoxGoToColor) }) {
        // The previous choice is restored after the refill; on the first fill it is -1, and
        // refresh then sets it from the settings.
        const int index = combo->currentIndex();
        combo->clear();
        WaypointEdit::fillColorCombo(combo);
        combo->setCurrentIndex(index);
    }
    const int shape = ui->comboBoxShapes->currentIndex();
    ui->comboBoxShapes->clear();
    // "All" at index 0 shifts each shape and colour down by one in these filters, which
    // fillWaypointNames undoes; qMax picks "All" on the first fill.
    ui->comboBoxShapes->addItem(tr("All"));
    WaypointEdit::fillShapeCombo(ui->comboBoxShapes);
    ui->comboBoxShapes->setCurrentIndex(qMax(0, shape));
    const int color = ui->comboBoxColors->currentIndex();
    ui->comboBoxColors->clear();
    ui->comboBoxColors->addItem(tr("All"));
    WaypointEdit::fillColorCombo(ui->comboBoxColors);
    ui->comboBoxColors->setCurrentIndex(qMax(0, color));
    blockAllSignals(false);
}

void WaypointsAndRoutesForm::refresh()
{
    blockAllSignals(true);
    const UserSettings &s = _userSettings;
    ui->checkBoxShowLiveRoute->setChecked(s.showLiveRoute());
    ui->comboBoxLiveRouteColor->setCurrentIndex(s.liveRouteColor().index());
    ui->checkBoxShowSavedRoute->setChecked(s.showSavedRoute());
    ui->comboBoxSavedRouteColor->setCurrentIndex(s.savedRouteColor().index());
    ui->comboBoxGoToColor->setCurrentIndex(s.goToWaypointColor().index());
    ui->cbShowWaypoints->setChecked(s.showSavedWaypoints());
    // While recording, the route being recorded stays selected instead of the saved setting.
    fillRouteNames(m_recording ? m_recordingName : s.savedRouteName());
    fillWaypointNames(selectedWaypointName());
    blockAllSignals(false);
    // Runs after unblocking, because the blocked waypoint combo did not report its refill.
    showSelectedWaypoint();
}

// Routes

void WaypointsAndRoutesForm::fillRouteNames(const QString &select)
{
    QComboBox *combo = ui->comboBoxSavedRoutes;
    const QSignalBlocker blocker(combo);
    QStringList names = RouteManager::savedRouteNames();
    // The route being recorded may have no saved file yet, so it is put first to stay selectable.
    if (m_recording && !names.contains(m_recordingName))
        names.prepend(m_recordingName);
    combo->clear();
    // Each entry carries the route's name; an empty list says so.
    for (const QString &name : qAsConst(names))
        combo->addItem(name, name);
    // The "None" entry's data is empty; selectedRouteName returns that, and the rename and delete
    // buttons refuse it.
    if (names.isEmpty())
        combo->addItem(tr("None"), QString());
    // A name not in the list, or an empty one, gives indexOf -1, and the first entry is selected.
    combo->setCurrentIndex(qMax(0, names.indexOf(select)));
}

QString WaypointsAndRoutesForm::selectedRouteName() const
{
    return ui->comboBoxSavedRoutes->currentData().toString();
}

void WaypointsAndRoutesForm::on_checkBoxShowLiveRoute_toggled(bool on)
{
    _userSettings.setShowLiveRoute(on);
}

void WaypointsAndRoutesForm::on_comboBoxLiveRouteColor_currentIndexChanged(int index)
{
    // Colour combo items are in BasicColors order, so the index is the colour value.
    _userSettings.setLiveRouteColor(BasicColors(uint8_t(index)));
}

void WaypointsAndRoutesForm::on_checkBoxShowSavedRoute_toggled(bool on)
{
    _userSettings.setShowSavedRoute(on);
    // The route shown is the one selected here, so its name is stored along with the switch.
    _userSettings.setSavedRouteName(selectedRouteName());
}

void WaypointsAndRoutesForm::on_comboBoxSavedRouteColor_currentIndexChanged(int index)
{
    _userSettings.setSavedRouteColor(BasicColors(uint8_t(index)));
}

void WaypointsAndRoutesForm::on_comboBoxSavedRoutes_currentIndexChanged(int)
{
    _userSettings.setSavedRouteName(selectedRouteName());
}

void WaypointsAndRoutesForm::on_pushButtonRecordRoute_clicked()
{
    if (m_recording) {
        stopRecording();
        return;
    }
    // An empty name from the keypad is dropped without a message in recordRoute.
    askName(QString(), this, [this](const QString &name) { recordRoute(name); });
}

void WaypointsAndRoutesForm::recordRoute(const QString &name)
{
    if (name.isEmpty())
        return;
    // The checks run in order: an invalid name, a full existing route, an existing route (which
    // asks before adding to it), and otherwise a new route.
    if (!Route::isValidName(name)) {
        showMessage(tr("Invalid route name."));
    } else if (Route::IsSavedRouteFull(Route::UserRoute, name)) {
        showMessage(tr("Route exists and is full."));
    } else if (Route::FileExists(Route::UserRoute, name)) {
        askThen(
            new OkCancel(tr("Route Already Exists"), tr("Please confirm adding to route"), name),
            this, [this, name] { startRecording(name); });
    } else {
        startRecording(name);
    }
}

void WaypointsAndRoutesForm::startRecording(const QString &name)
{
    // A start while already recording does nothing, so m_recordingName is not replaced in the
    // middle of a route.
    if (m_recording)
        return;
    m_recording = true;
    m_recordingName = name;
    // The list now holds and selects the new route, put first if it has no file yet.
    fillRouteNames(name);
    _userSettings.setSavedRouteName(name);
    setRecordingControls(true);
    setIndicator(true);
    m_blinkTimer.start();
    emit signalRouteRecord(name, true);
}

void WaypointsAndRoutesForm::stopRecording()
{
    if (!m_recording)
        return;
    m_recording = false;
    m_blinkTimer.stop();
    setIndicator(false);
    setRecordingControls(false);
    // The signal still carries m_recordingName. The refill after it no longer puts the route
    // first, so the selection falls back to the first entry if no file was written.
    emit signalRouteRecord(m_recordingName, false);
    fillRouteNames(m_recordingName);
}

void WaypointsAndRoutesForm::setRecordingControls(bool recording)
{
    ui->pushButtonRecordRoute->setText(recording ? tr("Stop Record") : tr("Start Record"));
    // While recording, the route choice, rename and delete are locked, so the route being written
    // keeps its name and file.
    ui->comboBoxSavedRoutes->setEnabled(!recording);
    ui->pushButtonRenameRoute->setEnabled(!recording);
    ui->pushButtonDeleteRoute->setEnabled(!recording);
}

void WaypointsAndRoutesForm::setIndicator(bool red)
{
    m_indicatorRed = red;
    ui->labelRouteIndicator->setStyleSheet(
        red ? QStringLiteral("QLabel { border: 2px solid rgb(204, 64, 64);"
                             " background: rgba(204, 0, 0, 192); border-radius: 4px; }")
            : QStringLiteral("QLabel { border: 2px solid rgb(48, 64, 48);"
                             " background: rgba(0, 32, 0, 192); border-radius: 4px; }"));
}

void WaypointsAndRoutesForm::on_pushButtonRenameRoute_clicked()
{
    const QString name = selectedRouteName();
    if (name.isEmpty()) {
        showMessage(tr("No route to rename."));
        return;
    }
    askName(name, this, [this, name](const QString &newName) { renameRoute(name, newName); });
}

void WaypointsAndRoutesForm::renameRoute(const QString &oldName, const QString &newName)
{
    // An unchanged name returns without a message; the checks after it refuse a blank, invalid or
    // taken name.
    if (newName == oldName)
        return;
    if (newName.isEmpty()) {
        showMessage(tr("Blank name not allowed."));
        return;
    }
    if (!Route::isValidName(newName)) {
        showMessage(tr("Invalid route name."));
        return;
    }
    if (Route::FileExists(Route::UserRoute, newName)) {
        showMessage(tr("Route name is taken."));
        return;
    }
    // The chart lets go of the route while its file moves.
    const bool shown = _userSettings.showSavedRoute();
    if (shown)
        _userSettings.setShowSavedRoute(false);
    const bool renamed = QFile::rename(Route::FilePathName(Route::UserRoute, oldName),
                                       Route::FilePathName(Route::UserRoute, newName));
    // On failure the old name is reselected, and the setting follows whichever name is selected.
    fillRouteNames(renamed ? newName : oldName);
    _userSettings.setSavedRouteName(selectedRouteName());
    if (shown)
        _userSettings.setShowSavedRoute(true);
    if (!renamed)
        showMessage(tr("Route not renamed."));
}

void WaypointsAndRoutesForm::on_pushButtonDeleteRoute_clicked()
{
    const QString name = selectedRouteName();
    if (name.isEmpty()) {
        showMessage(tr("No route to delete."));
        return;
    }
    askThen(new OkCancel(tr("Confirm Delete"), tr("Please confirm route deletion"), name), this,
            [this, name] {
                QFile::remove(Route::FilePathName(Route::UserRoute, name));
                // With an empty select, indexOf gives -1, so the first remaining route, or "None",
                // is selected and stored.
                fillRouteNames(QString());
                _userSettings.setSavedRouteName(selectedRouteName());
            });
}

void WaypointsAndRoutesForm::on_comboBoxGoToColor_currentIndexChanged(int index)
{
    _userSettings.setGoToWaypointColor(BasicColors(uint8_t(index)));
}

void WaypointsAndRoutesForm::on_pushButtonGoTo_clicked()
{
    const QString name = selectedWaypointName();
    Waypoint waypoint;
    // getWaypoint returns 0 on success, as in the other waypoint actions.
    if (!m_mapSystem || m_mapSystem->waypointManager()->getWaypoint(name, waypoint) != 0) {
        showMessage(tr("No waypoint to go to."));
        return;
    }
    m_mapSystem->routeLayer()->setGoToWaypointDestination(waypoint.position());
    m_mapSystem->routeLayer()->setShowGoToWaypointRoute(true);
    showMessage(tr("Go to %1").arg(name));
}

void WaypointsAndRoutesForm::on_pushButtonCancelGoTo_clicked()
{
    if (m_mapSystem)
        m_mapSystem->routeLayer()->setShowGoToWaypointRoute(false);
    showMessage(tr("Go to cancelled."));
}

// The card

bool WaypointsAndRoutesForm::cardBusy()
{
    // Only one card job runs at a time; a second press shows a message and does nothing.
    if (!m_cardWork.isBusy())
        return false;
    showMessage(tr("Busy with the card."));
    return true;
}

void WaypointsAndRoutesForm::cardWorkDone(QAbstractButton *button, const QString &message)
{
    // The button is told apart by identity, so it gets its own idle text back.
    button->setText(button == ui->pushButtonExportToCard ? tr("Export to card")
                                                         : tr("Import from card"));
    // An import changes the routes and waypoints, so the lists are refilled.
    refresh();
    showMessage(message);
}

void WaypointsAndRoutesForm::on_pushButtonExportToCard_clicked()
{
    if (!m_mapSystem || cardBusy())
        return;
    // On a worker: the card may take seconds to write. Power-off waits for
    // it, so the set outlives the job.
    WaypointSet *set = m_mapSystem->waypointManager();
    const int utcOffset = _userChartSettings.localTimeOffset();
    ui->pushButtonExportToCard->setText(tr("Exporting…"));
    struct Export
    {
        bool card = false;
        bool cancelled = false;
        GpxFile::ExportSummary summary;
    };
    // The worker lambda captures only the job, the set and the offset, not this. It returns an
    // Export by value, and the second lambda turns that into the message.
    const BackgroundWork *work = &m_cardWork;
    m_cardWork.run(
        [work, set, utcOffset] {
            Export done;
            const QString folder = GpxFile::cardFolder();
            // An empty card folder means no card; the export is then skipped, and exportMessage
            // reports it.
            done.card = !folder.isEmpty();
            if (done.card)
                done.cancelled = GpxFile::exportAll(*set, folder, utcOffset, done.summary,
                                                    work->cancelFlag())
                    == GpxFile::Cancelled;
            return done;
        },
        [this](const Export &done) {
            cardWorkDone(ui->pushButtonExportToCard,
                         done.cancelled ? tr("Export cancelled.")
                                        : exportMessage(done.card, done.summary));
        });
}

QString WaypointsAndRoutesForm::exportMessage(bool card, const GpxFile::ExportSummary &summary)
{
    if (!card)
        return tr("No card inserted.");
    // Waypoints head the failed list. Example: 12 waypoints and routes A and B exported with route
    // C failed gives the counts, then "Not exported: C."
    QStringList failed = summary.failedRoutes;
    if (summary.waypointsFailed)
        failed.prepend(tr("waypoints"));
    // Failed waypoints with no route exported count as a total failure.
    if (summary.waypointsFailed && summary.routes.isEmpty())
        return tr("Export to card failed.");
    QString message = tr("Exported to the card: waypoints %1, routes %2.")
                          .arg(summary.waypoints)
                          .arg(summary.routes.size());
    if (!failed.isEmpty())
        message += '\n' + tr("Not exported: %1.").arg(failed.join(QStringLiteral(", ")));
    return message;
}

void WaypointsAndRoutesForm::on_pushButtonImportFromCard_clicked()
{
    if (!m_mapSystem || cardBusy())
        return;
    // On a worker, the button counting the files: reading them, writing
    // the routes and storing the waypoints take seconds. Power-off waits for
    // it, so the set outlives the job.
    WaypointSet *set = m_mapSystem->waypointManager();
    const int utcOffset = _userChartSettings.localTimeOffset();
    QAbstractButton *button = ui->pushButtonImportFromCard;
    button->setText(tr("Importing…"));
    struct Import
    {
        bool card = false;
        int result = GpxFile::Done;
        GpxFile::ImportSummary summary;
    };
    BackgroundWork *work = &m_cardWork;
    m_cardWork.run(
        [work, button, set, utcOffset] {
            Import done;
            const QString folder = GpxFile::cardFolder();
            done.card = !folder.isEmpty();
            if (!done.card)
                return done;
            // Waypoints read from the files are collected here and stored in the set after the
            // routes, unless there was no card or the job was cancelled.
            QVector<Waypoint> waypoints;
            done.result = GpxFile::importRoutes(
                folder, utcOffset, waypoints, done.summary,
                [work, button](int read, int all) {
                    // The progress callback passes the button update to work->report. read counts
                    // from 0, so read 0 of 5 shows "1 / 5".
                    work->report([button, read, all] {
                        button->setText(tr("Importing… %1 / %2").arg(read + 1).arg(all));
                    });
                },
                work->cancelFlag());
            if (done.result != GpxFile::NoCard && done.result != GpxFile::Cancelled) {
                const int added = GpxFile::addWaypoints(*set, waypoints, done.summary);
                // addWaypoints' result replaces the route result only when that was Done, so an
                // earlier read failure still shows.
                if (done.result == GpxFile::Done)
                    done.result = added;
            }
            return done;
        },
        [this, button](const Import &done) {
            // Cancelled is checked first, so its summary is not shown; when a card is present,
            // NoCard means it holds no GPX files.
            if (done.result == GpxFile::Cancelled) {
                cardWorkDone(button, tr("Import cancelled."));
                return;
            }
            if (!done.card || done.result == GpxFile::NoCard) {
                cardWorkDone(button, done.card ? tr("No GPX files on the card.")
                                               : tr("No card inserted."));
                return;
            }
            const GpxFile::ImportSummary &summary = done.summary;
            QString message = tr("Imported from the card: waypoints %1, routes %2.")
                                  .arg(summary.waypointsAdded)
                                  .arg(summary.routes.size());
            if (summary.routesHeld > 0)
                message += '\n' + tr("Routes already held: %1.").arg(summary.routesHeld);
            if (summary.waypointsLeftOut > 0)
                message += '\n'
                    + tr("Left out, the list being full: %1.").arg(summary.waypointsLeftOut);
            // The three left-out counts share one line, shown when any of them is above zero.
            if (summary.filesLeftOut + summary.tracksLeftOut + summary.pointsLeftOut > 0)
                message += '\n'
                    + tr("Too much at once, left out: files %1, tracks %2, points %3.")
                          .arg(summary.filesLeftOut)
                          .arg(summary.tracksLeftOut)
                          .arg(summary.pointsLeftOut);
            // Any result other than Done, from the routes or from the waypoints, adds the
            // unreadable-files line.
            if (done.result != GpxFile::Done)
                message += '\n' + tr("Some files could not be read.");
            cardWorkDone(button, message);
        });
}

// Waypoints

void WaypointsAndRoutesForm::slotWaypointListUpdated()
{
    // The blocker keeps the refill from calling showSelectedWaypoint through the combo handler; it
    // is called once below instead.
    const QSignalBlocker blocker(ui->comboBoxWaypoints);
    fillWaypointNames(selectedWaypointName());
    showSelectedWaypoint();
}

void WaypointsAndRoutesForm::fillWaypointNames(const QString &select)
{
    QStringList names;
    if (m_mapSystem)
        m_mapSystem->waypointManager()->getNames(names, ui->comboBoxShapes->currentIndex() - 1,
                                                 ui->comboBoxColors->currentIndex() - 1);
    std::sort(names.begin(), names.end(), naturalLess);
    QComboBox *combo = ui->comboBoxWaypoints;
    combo->clear();
    // As with the routes: each entry carries its name, an empty list says so.
    for (const QString &name : qAsConst(names))
        combo->addItem(name, name);
    if (names.isEmpty())
        combo->addItem(tr("None", "no waypoint"), QString());
    // The previous selection is kept when it passes the filters; otherwise the first name is
    // selected.
    combo->setCurrentIndex(qMax(0, names.indexOf(select)));
}

QString WaypointsAndRoutesForm::selectedWaypointName() const
{
    return ui->comboBoxWaypoints->currentData().toString();
}

void WaypointsAndRoutesForm::showSelectedWaypoint()
{
    Waypoint waypoint;
    // Without a map system or a match, for example on the "None" entry, the icon and coordinates
    // are cleared.
    const bool found = m_mapSystem
        && m_mapSystem->waypointManager()->getWaypoint(selectedWaypointName(), waypoint) == 0;
    const auto format = _userSettings.geoDataStringFormat();
    ui->labelWaypointIcon->setPixmap(
        found ? QPixmap::fromImage(_waypointIcon.getImage(waypoint.iconKey())) : QPixmap());
    ui->labelWaypointLatitude->setText(
        found ? GeoData::latToString(waypoint.lat / recordUnits, format) : QString());
    ui->labelWaypointLongitude->setText(
        found ? GeoData::lonToString(waypoint.lon / recordUnits, format) : QString());
}

void WaypointsAndRoutesForm::on_cbShowWaypoints_toggled(bool on)
{
    _userSettings.setShowSavedWaypoints(on);
}

void WaypointsAndRoutesForm::on_comboBoxShapes_currentIndexChanged(int)
{
    fillWaypointNames(selectedWaypointName());
}

void WaypointsAndRoutesForm::on_comboBoxColors_currentIndexChanged(int)
{
    fillWaypointNames(selectedWaypointName());
}

void WaypointsAndRoutesForm::on_comboBoxWaypoints_currentIndexChanged(int)
{
    showSelectedWaypoint();
}

void WaypointsAndRoutesForm::on_pushButtonEditWaypoint_clicked()
{
    Waypoint waypoint;
    if (!m_mapSystem
        || m_mapSystem->waypointManager()->getWaypoint(selectedWaypointName(), waypoint) != 0) {
        showMessage(tr("No waypoint to edit."));
        return;
    }
    // The edit dialog gets the set so it can refuse a name that is already taken as it is typed.
    auto *edit = new WaypointEdit(m_mapSystem->waypointManager());
    edit->setWaypoint(waypoint);
    connect(edit, &LDialog::signalDialogClosed, this, [this, edit](LDialog *, DialogResult result) {
        // The record is saved under the name it was loaded with, which the dialog keeps.
        if (result == Accepted)
            saveEditedWaypoint(edit->previousWaypointName(), edit->waypoint());
    });
    LDialogHost::instance()->showDialog(edit, WaypointEdit::editPosition, nullptr);
}

void WaypointsAndRoutesForm::saveEditedWaypoint(const QString &previousName, const Waypoint &edited)
{
    if (edited.getName().isEmpty()) {
        showMessage(tr("Blank name not allowed."));
        return;
    }
    // A copy goes to updateWaypoint. On success the list reselects the name the copy holds after
    // the call; otherwise it reselects the old name.
    Waypoint record = edited;
    const int result = m_mapSystem
        ? m_mapSystem->waypointManager()->updateWaypoint(previousName, record)
        : int(WaypointSet::NotFound);
    // NameUsed and the other failures give their own messages; having no map system counts as
    // NotFound.
    if (result == WaypointSet::NameUsed)
        showMessage(tr("Waypoint name is taken."));
    else if (result != WaypointSet::Done)
        showMessage(tr("Waypoint not saved."));
    fillWaypointNames(result == WaypointSet::Done ? record.getName() : previousName);
    showSelectedWaypoint();
}

void WaypointsAndRoutesForm::on_pushButtonDeleteWaypoint_clicked()
{
    const QString name = selectedWaypointName();
    if (!m_mapSystem || name.isEmpty()) {
        showMessage(tr("No waypoint to delete."));
        return;
    }
    askThen(new OkCancel(tr("Confirm Delete"), tr("Please confirm waypoint deletion"), name), this,
            [this, name] {
                // The map system is checked again, as it may be gone by the time the question is
                // answered; the list is refilled by slotWaypointListUpdated, not here.
                if (m_mapSystem)
                    m_mapSystem->waypointManager()->deleteWaypoint(name);
            });
}

void WaypointsAndRoutesForm::on_pushButtonPanTo_clicked()
{
    Waypoint waypoint;
    if (!m_mapSystem
        || m_mapSystem->waypointManager()->getWaypoint(selectedWaypointName(), waypoint) != 0) {
        showMessage(tr("No waypoint to pan map."));
        return;
    }
    // Record units become degrees for the camera; without a chart viewer nothing happens.
    if (LChartViewer *viewer = m_mapSystem->chartViewer())
        viewer->camera()->setPosition(
            navsdk::GeographicPosition(waypoint.lat / recordUnits, waypoint.lon / recordUnits));
}

void WaypointsAndRoutesForm::showMessage(const QString &message)
{
    // Every message of the form shows at one position for messageMs.
    InfoBox::showMessage(message, messagePosition, messageMs);
}
