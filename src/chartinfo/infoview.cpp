/*
 * Lists the chart objects under the cursor and opens a detail view for the chosen one.
 * populateWithMapObjects copies the objects, fills the list with their names and sizes the dialog;
 * F12 or the slot then picks a view by the object's type. Tide and current views need the present
 * UTC time from m_utcSource, normally the GPS; without it, or when the station has no predictions
 * for that date, a short information box is shown instead. Detail views all go to the dialog host
 * at one fixed position, with this dialog passed along.
 */
#include "infoview.h"

#include "chartinfo/currentview.h"
#include "chartinfo/mapobjectview.h"
#include "chartinfo/photoview.h"
#include "chartinfo/portview.h"
#include "chartinfo/tideview.h"
#include "chartinfo/viewframe.h"
#include "forms/infobox.h"
#include "gps/gpsprocessor.h"
#include "settings/usersettings.h"
#include "widgets/ldialoghost.h"
#include "widgets/llistwidget.h"

#include <navsdk/cartridgemanager.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <ctime>

namespace {
// Pixels added to the computed height beyond the list's rows and frame.
constexpr int sizeSlack = 11;
// The height within which recalculateSize centres the dialog vertically.
constexpr int screenHeight = 480;
// Where every detail view is placed.
const QPoint viewPosition(50, 20);
} // namespace

InfoView::InfoView(const navsdk::CartridgeManager &charts, QWidget *parent)
    : LDialog(QStringLiteral("InfoView"), parent)
    , m_charts(charts)
    , m_list(new LListWidget)
{
    applyViewFrame(this, false);
    m_list->setObjectName(QStringLiteral("listObjects"));
    // The view takes the keys: F1 and F2 go on to the list, F12 opens.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    setFocusPolicy(Qt::StrongFocus);
    resize(350, 460);
}

void InfoView::populateWithMapObjects(const std::vector<navsdk::MapObject> &objects)
{
    // Kept so that a list row indexes the same object in slotShowSelectedItem.
    m_objects = objects;
    m_list->clear();
    for (const navsdk::MapObject &object : m_objects) {
        auto *item = new QListWidgetItem(object.name, m_list);
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
    // With no objects the list stays without a current row, and F12 then does nothing.
    m_list->setCurrentRow(0);
    recalculateSize();
}

void InfoView::recalculateSize()
{
    const int frame = m_list->frameWidth();
    const int content = m_list->count() > 0 ? m_list->sizeHintForColumn(0) : 0;
    // Example: content 300 and frame 1 give 302, raised to the 400 minimum; rows are clamped to
    // 400..600.
    const int width = std::min(std::max(content + 2 * frame, minimumWidth), maximumWidth);
    const int rows = m_list->count() > 0 ? m_list->count() * m_list->sizeHintForRow(0) : 0;
    const int height = std::min(rows + 2 * frame, maximumListHeight) + sizeSlack;
    resize(width, height);
    // Example: 10 rows of 30 with frame 1 give 302, plus 11 slack is 313, placed at y (480 - 313)
    // / 2 = 83; a taller view is pinned at 0.
    move(left, std::max((screenHeight - height) / 2, 0));
}

void InfoView::keyPressEvent(QKeyEvent *event)
{
    // Any key pressed with a modifier becomes 0 and goes to the base handler.
    switch (event->modifiers() == Qt::NoModifier ? event->key() : 0) {
    case Qt::Key_F1:
    case Qt::Key_F2:
        QCoreApplication::sendEvent(m_list, event);
        return;
    case Qt::Key_F12:
        slotShowSelectedItem();
        return;
    default:
        LDialog::keyPressEvent(event);
    }
}

void InfoView::slotShowSelectedItem()
{
    const int row = m_list->currentRow();
    // Also catches the current row of -1 that an empty list has.
    if (row < 0 || row >= int(m_objects.size()))
        return;
    const navsdk::MapObject &object = m_objects[size_t(row)];
    // Objects a cartridge gives no details of still have a name and text.
    if (!object.object) {
        showObjectInfo(object);
        return;
    }
    // Object types not listed here open nothing.
    switch (object.type) {
    case navsdk::eObjectPort:
        showPort(object);
        break;
    case navsdk::eObjectTide:
        showTide(object);
        break;
    case navsdk::eObjectCurrent:
        showCurrent(object);
        break;
    case navsdk::eObjectPhoto:
        showPhoto(object);
        break;
    case navsdk::eObjectGeneric:
        showObjectInfo(object);
        break;
    }
}

void InfoView::showPort(const navsdk::MapObject &object)
{
    showView(new PortView(object.object));
}

QDateTime InfoView::gpsUtc()
{
    tm utc {};
    if (!_gpsProcessor.getUtcDateTime(utc))
        return {};
    // tm counts years from 1900 and months from 0, hence the offsets.
    return QDateTime(QDate(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday),
                     QTime(utc.tm_hour, utc.tm_min, utc.tm_sec), Qt::UTC);
}

QDateTime InfoView::stationTime()
{
    // Callers must check the result themselves; an invalid time only triggers the message here.
    const QDateTime now = m_utcSource();
    if (!now.isValid())
        showInformation(tr("Predictions need the date from the GPS.\nPlease wait for a fix."));
    return now;
}

void InfoView::showTide(const navsdk::MapObject &object)
{
    const QDateTime now = stationTime();
    if (!now.isValid())
        return;
    // Any unit other than meters gives feet.
    const auto unit
        = _userSettings.lengthUnits() == Units::Meters ? navsdk::eDepthMeters : navsdk::eDepthFeet;
    showStation(new TideView(unit), object, now);
}

void InfoView::showCurrent(const navsdk::MapObject &object)
{
    const QDateTime now = stationTime();
    if (!now.isValid())
        return;
    // The settings store the speed unit with the engine's numbering.
    showStation(new CurrentView(navsdk::ESpeedUnit(_userSettings.speedUnits().units())), object,
                now);
}

void InfoView::showStation(StationView *view, const navsdk::MapObject &object,
                           const QDateTime &now)
{
    if (!view->setStation(object.object->GetStationObject(), now,
                          m_charts.GetGlobalSettings().GetTimeOffset())) {
        // The view was never handed to the host, so it is deleted here.
        delete view;
        showInformation(tr("No predictions for this date."));
        return;
    }
    showView(view);
}

void InfoView::showPhoto(const navsdk::MapObject &object)
{
    showView(new PhotoView(*object.object));
}

void InfoView::showObjectInfo(const navsdk::MapObject &object)
{
    const QStringList attributes
        = object.object ? object.object->GetAttributeDetails() : QStringList();
    showView(new MapObjectView(object.name, object.description, attributes));
}

void InfoView::showView(LDialog *view)
{
    LDialogHost::instance()->showDialog(view, viewPosition, this);
}

void InfoView::showInformation(const QString &message)
{
    auto *box = new InfoBox(message, 3000, 14);
    // Centres the box horizontally on an 800-wide area at y 200: a box 400 wide goes to x 200.
    LDialogHost::instance()->showDialog(box, QPoint((800 - box->width()) / 2, 200), this);
}
