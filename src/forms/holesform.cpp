/*
 * Lists the marked fishing holes held by the map system's hole store, nearest first when a
 * position is known. It acts on the selected hole: route to it, delete it with its waypoint, or
 * add and remove catches. It also exports and imports holes on the card. refresh rebuilds the list
 * from the store and restores the selection by the hole name kept in each item's data. The clock
 * and the position are read only through two callables set in the constructor. Card work runs in
 * m_cardWork away from this thread, and its result handlers update the page.
 */
#include "holesform.h"

#include "chart/holeexchange.h"
#include "chart/holetext.h"
#include "chart/maproutelayer.h"
#include "chart/mapsystem.h"
#include "forms/infobox.h"
#include "forms/mapmenu.h"
#include "forms/menuhost.h"
#include "forms/okcancel.h"
#include "gps/gpsprocessor.h"
#include "settings/userchartsettings.h"
#include "settings/units.h"
#include "widgets/ldialoghost.h"
#include "widgets/llistwidget.h"
#include "widgets/lpushbutton.h"

#include <navsdk/geo.h>

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

namespace {
// Items carry the hole's name under this role. Selection, deletion and catches look holes up by
// name, not by row.
constexpr int nameRole = Qt::UserRole;

navsdk::GeographicPosition degrees(const GeoPos2D &p)
{
    // Ten-millionths of a degree to degrees for the distance call: lat 595000000 gives 59.5.
    return { p.lat * 1e-7, p.lon * 1e-7 };
}
} // namespace

HolesForm::HolesForm(QWidget *parent)
    : LKeyNavWidget(QStringLiteral("HolesForm"), parent, 1)
    , m_utcSeconds([] { return QDateTime::currentSecsSinceEpoch(); })
    , m_position([](double &lat, double &lon) {
        // A live or last known position both count. If neither exists, the list is sorted by age
        // and shows no distances.
        return _gpsProcessor.getPosition(lat, lon) || _gpsProcessor.getLastKnownPosition(lat, lon);
    })
    , m_summary(new QLabel(this))
    , m_list(new LListWidget(this))
    , m_hint(new QLabel(this))
    , m_go(new LPushButton(this))
    , m_delete(new LPushButton(this))
    , m_export(new LPushButton(this))
    , m_import(new LPushButton(this))
{
    setLightIcon(QIcon(QStringLiteral(":/images/Waypoint-16x16-rgb224.png")));
    setDarkIcon(QIcon(QStringLiteral(":/images/Waypoint-16x16-rgb32.png")));
    // Fixed pixel geometry: the children are placed by hand, not by a layout.
    resize(755, 345);
    m_summary->setGeometry(10, 4, 735, 30);
    m_summary->setObjectName(QStringLiteral("labelHolesSummary"));
    m_list->setObjectName(QStringLiteral("listHoles"));
    m_list->setGeometry(10, 38, 735, 222);
    m_list->setFocusPolicy(Qt::StrongFocus);
    // The filter sees F5, F6 and F12 on the list before the list handles them.
    m_list->installEventFilter(this);
    m_hint->setGeometry(10, 262, 735, 24);
    m_go->setObjectName(QStringLiteral("pushButtonGoToHole"));
    m_go->setGeometry(10, 292, 140, 40);
    m_delete->setObjectName(QStringLiteral("pushButtonDeleteHole"));
    m_delete->setGeometry(160, 292, 140, 40);
    m_export->setObjectName(QStringLiteral("pushButtonExportHoles"));
    m_export->setGeometry(310, 292, 215, 40);
    m_import->setObjectName(QStringLiteral("pushButtonImportHoles"));
    m_import->setGeometry(535, 292, 210, 40);
    for (LPushButton *b : { m_go, m_delete, m_export, m_import })
        b->setFocusPolicy(Qt::StrongFocus);
    connect(m_go, &QPushButton::clicked, this, &HolesForm::goToSelected);
    connect(m_delete, &QPushButton::clicked, this, &HolesForm::deleteSelected);
    connect(m_export, &QPushButton::clicked, this, &HolesForm::exportDay);
    connect(m_import, &QPushButton::clicked, this, &HolesForm::importFromCard);
    retranslate();
    connect(&_AppState, &AppState::signalAppState, this, &HolesForm::slotAppState);
}

void HolesForm::slotAppState(AppState::RunState state)
{
    if (state == AppState::PoweringOff)
        m_cardWork.waitForIdle(); // an export or import ends before the power
    // Without a MenuHost nothing is connected and no map system is taken.
    if (state != AppState::ConnectSlots || !MenuHost::instance())
        return;
    // A map system already given through setMapSystem is kept.
    if (!m_mapSystem)
        setMapSystem(MenuHost::instance()->mapSystem());
    MenuHost::instance()->followLanguage(this, &HolesForm::retranslate);
}

HolesForm::~HolesForm() = default;

void HolesForm::setMapSystem(MapSystem *mapSystem)
{
    // Drops every connection from the old hole store to this page, so a replaced store no longer
    // triggers refreshes.
    if (m_mapSystem)
        disconnect(m_mapSystem->holeStore(), nullptr, this, nullptr);
    m_mapSystem = mapSystem;
    if (mapSystem)
        connect(mapSystem->holeStore(), &HoleStore::changed, this, [this] {
            // Hidden pages skip the rebuild; showEvent refreshes them when they appear.
            if (isVisible())
                refresh();
        });
    // Also runs with a null map system, which empties the list and summary.
    refresh();
}

void HolesForm::retranslate()
{
    setTitle(tr("Holes"));
    m_hint->setText(tr("On a hole: F6 one fish more, F5 one less, F12 go to it."));
    m_go->setText(tr("Go"));
    m_delete->setText(tr("Delete"));
    m_export->setText(tr("Export Day to Card"));
    m_import->setText(tr("Import from Card"));
    // The list lines hold translated text such as the fish count, so they are rebuilt too.
    refresh();
    MapMenu::updateTabsAround(this);
}

void HolesForm::showEvent(QShowEvent *event)
{
    refresh();
    // The angler comes back to the hole he stands at: the nearest.
    m_list->setCurrentRow(m_list->count() > 0 ? 0 : -1);
    LKeyNavWidget::showEvent(event);
}

int HolesForm::utcOffsetMinutes() const
{
    return _userChartSettings.localTimeOffset();
}

void HolesForm::refresh()
{
    // Saved before clear(), so the same hole stays selected after the rebuild even if it moves to
    // another row.
    const QString selected = selectedHole();
    m_list->clear();
    if (!m_mapSystem) {
        m_summary->clear();
        return;
    }
    const qint64 now = m_utcSeconds();
    const QVector<Hole> &holes = m_mapSystem->holeStore()->holes();
    m_summary->setText(
        HoleText::daySummary(holes, HoleText::localDay(now, utcOffsetMinutes()), utcOffsetMinutes()));
    double lat = 0.0;
    double lon = 0.0;
    const bool here = m_position(lat, lon);
    struct Line
    {
        const Hole *hole;
        double metres;
    };
    std::vector<Line> order;
    for (const Hole &h : holes)
        order.push_back({ &h, here ? navsdk::DistanceMetres({ lat, lon }, degrees(h.position)) : 0.0 });
    // Nearest first; without a position the newest first.
    std::stable_sort(order.begin(), order.end(), [here](const Line &a, const Line &b) {
        // Stable, so holes at equal distance or marked in the same second keep their order in the
        // store.
        return here ? a.metres < b.metres : a.hole->markedUtc > b.hole->markedUtc;
    });
    for (const Line &line : order) {
        const Hole &h = *line.hole;
        QStringList parts { h.name, HoleText::depth(h) };
        if (h.hasTemperature())
            parts << HoleText::temperature(h);
        parts << HoleText::age(h.markedUtc, now);
        // One catch gives "1 fish"; three give "3 fish".
        parts << (h.catches.size() == 1 ? tr("1 fish") : tr("%1 fish").arg(h.catches.size()));
        if (here)
            parts << Units::distanceText(float(line.metres));
        // The list is the item's parent and owns it; the clear() at the next refresh deletes it.
        auto *item = new QListWidgetItem(parts.join(QStringLiteral("   ")), m_list);
        item->setData(nameRole, h.name);
    }
    // If the old hole is gone, nothing matches and the first row is taken below. With duplicate
    // names, the last match wins.
    selectHole(selected);
    if (m_list->currentRow() < 0 && m_list->count() > 0)
        m_list->setCurrentRow(0);
}

QString HolesForm::summaryText() const
{
    return m_summary->text();
}

QStringList HolesForm::holeNames() const
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i)
        names << m_list->item(i)->data(nameRole).toString();
    return names;
}

QStringList HolesForm::lines() const
{
    QStringList texts;
    for (int i = 0; i < m_list->count(); ++i)
        texts << m_list->item(i)->text();
    return texts;
}

QString HolesForm::selectedHole() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item ? item->data(nameRole).toString() : QString();
}

void HolesForm::selectHole(const QString &name)
{
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(nameRole).toString() == name)
            m_list->setCurrentRow(i);
}

bool HolesForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only plain presses that are not auto-repeats are handled, so holding F6 adds one fish, not
    // many.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()) {
            switch (key->key()) {
            case Qt::Key_F5:
                removeCatch();
                // Returning true keeps the list from also handling the key.
                return true;
            case Qt::Key_F6:
                addCatch();
                return true;
            case Qt::Key_F12:
                goToSelected();
                return true;
            default:
                break;
            }
        }
    }
    return LKeyNavWidget::eventFilter(watched, event);
}

void HolesForm::goToSelected()
{
    // Looked up by name in the store, so a hole removed meanwhile reports nothing to go to.
    const Hole *hole = m_mapSystem ? m_mapSystem->holeStore()->find(selectedHole()) : nullptr;
    if (!hole) {
        showMessage(tr("No hole to go to."));
        return;
    }
    m_mapSystem->routeLayer()->setGoToWaypointDestination(hole->position);
    m_mapSystem->routeLayer()->setShowGoToWaypointRoute(true);
    // The hole's position error text, when there is one, is added to the message.
    const QString error = HoleText::error(hole->errorMetres);
    showMessage(error.isEmpty() ? tr("Go to %1").arg(hole->name)
                                : tr("Go to %1 (%2)").arg(hole->name, error));
}

void HolesForm::deleteSelected()
{
    // The name is captured by value for the dialog's answer because the selection may change
    // before the dialog closes.
    const QString name = selectedHole();
    if (!m_mapSystem || name.isEmpty()) {
        showMessage(tr("No hole to delete."));
        return;
    }
    auto *question = new OkCancel(tr("Confirm Delete"), tr("Please confirm hole deletion"), name);
    connect(question, &LDialog::signalDialogClosed, this,
            [this, name](LDialog *, DialogResult result) {
                if (result == Accepted)
                    deleteHole(name);
            });
    LDialogHost::instance()->showDialog(question, InfoBox::messagePosition, nullptr);
}

void HolesForm::deleteHole(const QString &name)
{
    if (!m_mapSystem)
        return;
    // The waypoint may have gone already on the waypoints page.
    m_mapSystem->waypointManager()->deleteWaypoint(name);
    // The waypoint goes first, then the hole record, then the list is rebuilt.
    m_mapSystem->holeStore()->remove(name);
    refresh();
}

void HolesForm::addCatch()
{
    const QString name = selectedHole();
    if (!m_mapSystem || name.isEmpty())
        return;
    HoleStore *store = m_mapSystem->holeStore();
    const int result = store->addCatch(name, m_utcSeconds());
    // Refreshed before checking the result, so the list shows the store's state whether or not the
    // catch was stored.
    refresh();
    if (result != HoleStore::Done) {
        showMessage(tr("The catch could not be stored."));
        return;
    }
    // After Done the hole is found again for its new count: two catches give "<name>: 2 fish".
    const int fish = store->find(name)->catches.size();
    showMessage(fish == 1 ? tr("%1: 1 fish").arg(name) : tr("%1: %2 fish").arg(name).arg(fish));
}

void HolesForm::removeCatch()
{
    const QString name = selectedHole();
    if (!m_mapSystem || name.isEmpty())
        return;
    HoleStore *store = m_mapSystem->holeStore();
    const Hole *hole = store->find(name);
    // With no catch to remove nothing happens, so F5 at zero fish shows no message.
    if (!hole || hole->catches.isEmpty())
        return;
    const int result = store->removeLastCatch(name);
    refresh();
    if (result != HoleStore::Done)
        showMessage(tr("The catch could not be stored."));
}

void HolesForm::exportDay()
{
    // Ignored while card work is running, so only one export or import runs at a time.
    if (!m_mapSystem || m_cardWork.isBusy())
        return;
    // A copy goes to the worker: the store stays on this thread.
    const QVector<Hole> holes = m_mapSystem->holeStore()->holes();
    // Day and offset are fixed at the press, so a job that runs past midnight still exports the
    // day on which it was started.
    const QDate day = HoleText::localDay(m_utcSeconds(), utcOffsetMinutes());
    const int offset = utcOffsetMinutes();
    // The button text is put back by retranslate in the result handler.
    m_export->setText(tr("Exporting…"));
    m_cardWork.run(
        [holes, day, offset] {
            return HoleExchange::exportDay(HoleExchange::cardRoot(), holes, day, offset);
        },
        [this, day](int result) {
            // retranslate restores both button texts and rebuilds the list.
            retranslate();
            switch (result) {
            case HoleExchange::Done:
                showMessage(tr("Holes saved as %1.gpx and .csv").arg(HoleExchange::baseName(day)));
                break;
            case HoleExchange::NoCard:
                showMessage(tr("No card."));
                break;
            case HoleExchange::NoHoles:
                showMessage(tr("No holes today."));
                break;
            default:
                showMessage(tr("The holes could not be written to the card."));
                break;
            }
        });
}

void HolesForm::importFromCard()
{
    if (!m_mapSystem || m_cardWork.isBusy())
        return;
    m_import->setText(tr("Importing…"));
    // Carries the status and the read holes together from the worker to the handler.
    struct Import
    {
        int result = HoleExchange::Done;
        QVector<Hole> holes;
    };
    m_cardWork.run(
        [] {
            Import done;
            // importFolder can report a failure and still fill holes from the files it did read.
            done.result = HoleExchange::importFolder(HoleExchange::cardRoot(), done.holes);
            return done;
        },
        [this](const Import &done) {
            retranslate();
            if (done.result == HoleExchange::NoCard) {
                showMessage(tr("No card."));
                return;
            }
            // If no map system is set by the time the import ends, the read holes are dropped.
            if (!m_mapSystem)
                return;
            int added = 0;
            // added counts holes newly put into the stores; stored is the status of writing them.
            const int stored = HoleExchange::addToStores(done.holes, *m_mapSystem->waypointManager(),
                                                         *m_mapSystem->holeStore(), added);
            refresh();
            // The messages add up: three holes with an unreadable file give "3 holes imported.
            // Some files could not be read."
            QString text = added == 1 ? tr("1 hole imported.") : tr("%1 holes imported.").arg(added);
            if (done.result != HoleExchange::Done)
                text += QLatin1Char(' ') + tr("Some files could not be read.");
            if (stored != HoleExchange::Done)
                text += QLatin1Char(' ') + tr("Not everything could be stored.");
            showMessage(text);
        });
}

void HolesForm::showMessage(const QString &message)
{
    // Every message on this page uses the same position and messageMs display time.
    InfoBox::showMessage(message, InfoBox::messagePosition, messageMs);
}
