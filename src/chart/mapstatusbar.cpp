#include "mapstatusbar.h"

#include "lchartviewer.h"
#include "settings/localeformat.h"
#include "settings/units.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <chrono>
#include <cmath>

namespace {
const QColor background(240, 240, 236);

qint64 monotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

MapStatusBar::MapStatusBar()
    : m_clock(monotonicMs)
{
    setObjectName(QStringLiteral("Map Status Bar"));
    resize(400, barHeight);
    m_messageTimer.setSingleShot(true);
    m_messageTimer.setInterval(messageMs);
    connect(&m_messageTimer, &QTimer::timeout, this, [this] {
        m_messageShowing = false;
        refresh();
    });
}

void MapStatusBar::setViewer(LChartViewer *viewer)
{
    QWidget *box = embed(viewer, QStringLiteral("map_status_bar"));
    box->resize(400, barHeight);
    box->hide();
}

void MapStatusBar::setFont(const QFont &font)
{
    m_font = font;
    refresh();
}

void MapStatusBar::setColor(const QColor &color)
{
    m_color = color;
    refresh();
}

void MapStatusBar::setMargins(const QMargins &margins)
{
    m_margins = margins;
    refresh();
}

navsdk::GeographicPosition MapStatusBar::geoPosition() const
{
    return m_cursorActive ? m_cursorPosition : m_gpsPosition;
}

QString MapStatusBar::cardMessage(LCartridgeManager::MapStatus status)
{
    switch (status) {
    case LCartridgeManager::NoCard:
        return tr("Map cartridge removed.");
    case LCartridgeManager::CardPresent:
        return tr("Map cartridge inserted.");
    case LCartridgeManager::CartridgeAdded:
        return tr("Map cartridge accepted.");
    default:
        return tr("Map cartridge read.");
    }
}

QString MapStatusBar::speedText(float kph, Speed units)
{
    return Units::speedText(kph, units, 1);
}

QStringList MapStatusBar::positionForms() const
{
    const navsdk::GeographicPosition position = geoPosition();
    const QString latitude = GeoData::latToString(position.GetLatitude(), m_format);
    const QString longitude = GeoData::lonToString(position.GetLongitude(), m_format);
    const QString speed = speedText(m_speedKph, m_speedUnits);
    const QString course = LocaleFormat::number(m_heading, 1) + QStringLiteral("°");
    return { positionLine(),
             QStringLiteral("%1  %2  %3  %4 %5").arg(latitude, longitude, speed, tr("COG"), course),
             QStringLiteral("%1  %2  %3  %4").arg(latitude, longitude, speed, course),
             QStringLiteral("%1 %2 %3 %4").arg(latitude, longitude, speed, course) };
}

QString MapStatusBar::fittedText(int width) const
{
    const QFontMetrics metrics(m_font);
    const int room = width - m_margins.left() - m_margins.right();
    if (isMessageShowing())
        return metrics.elidedText(m_message, Qt::ElideRight, room);
    const QStringList forms = positionForms();
    for (const QString &form : forms)
        if (metrics.horizontalAdvance(form) <= room)
            return form;
    return metrics.elidedText(forms.last(), Qt::ElideRight, room);
}

QString MapStatusBar::positionLine() const
{
    const navsdk::GeographicPosition position = geoPosition();
    // Without a fix the speed and course are stale: only where the boat was.
    if (!m_cursorActive && !m_hasFix)
        return tr("%1: %2  %3").arg(tr("No Fix"),
                                    GeoData::latToString(position.GetLatitude(), m_format),
                                    GeoData::lonToString(position.GetLongitude(), m_format));
    return tr("%1: %2  %3  %4  COG %5°")
        .arg(m_cursorActive ? tr("Cursor") : tr("GPS"),
             GeoData::latToString(position.GetLatitude(), m_format),
             GeoData::lonToString(position.GetLongitude(), m_format),
             speedText(m_speedKph, m_speedUnits), LocaleFormat::number(m_heading, 1));
}

bool MapStatusBar::isMessageShowing() const
{
    return m_messageShowing && m_clock() - m_messageStart < messageMs;
}

QString MapStatusBar::text() const
{
    return isMessageShowing() ? m_message : positionLine();
}

void MapStatusBar::slotGeometryUpdated(const QRect &rect)
{
    if (!container())
        return;
    if (rect.isEmpty()) {
        container()->hide();
        return;
    }
    container()->setGeometry(0, rect.height() - barHeight, rect.width(), barHeight);
    container()->show();
    container()->raise();
}

void MapStatusBar::slotSpeedUpdated(float kph)
{
    if (std::fabs(kph - m_speedKph) < changeThreshold)
        return;
    m_speedKph = kph;
    refresh();
}

void MapStatusBar::slotCourseUpdated(float degrees)
{
    if (std::fabs(degrees - m_heading) < changeThreshold)
        return;
    m_heading = degrees;
    refresh();
}

void MapStatusBar::slotCursorActive(bool active)
{
    m_cursorActive = active;
    refresh();
}

void MapStatusBar::slotCursorPositionUpdated(const navsdk::GeographicPosition &position)
{
    if (!m_cursorActive || position == m_cursorPosition)
        return;
    m_cursorPosition = position;
    refresh();
}

void MapStatusBar::slotPositionUpdated(const GeoPos2D &position)
{
    const navsdk::GeographicPosition boat(position.lat / 1e7, position.lon / 1e7);
    if (boat == m_gpsPosition)
        return;
    m_gpsPosition = boat;
    if (!m_cursorActive)
        refresh();
}

void MapStatusBar::slotGpsFix(GpsProcessor::RMC_FixMode, GpsProcessor::GSA_FixType type,
                              GpsProcessor::GGA_FixQuality)
{
    const bool hasFix = type == GpsProcessor::Fix2D || type == GpsProcessor::Fix3D;
    if (hasFix == m_hasFix)
        return;
    m_hasFix = hasFix;
    if (!m_cursorActive)
        refresh();
}

void MapStatusBar::slotGeoDataStringFormat(GeoData::StringFormat format)
{
    m_format = format;
    refresh();
}

void MapStatusBar::slotSpeedUnits(const Speed &units)
{
    m_speedUnits = units;
    refresh();
}

void MapStatusBar::slotShowMapStatus(LCartridgeManager::MapStatus status)
{
    showMessage(cardMessage(status));
}

void MapStatusBar::slotTrackNotStored()
{
    showMessage(tr("Track not stored: retrying."));
}

void MapStatusBar::showMessage(const QString &message)
{
    m_message = message;
    m_messageStart = m_clock();
    m_messageShowing = true;
    m_messageTimer.start();
    refresh();
}

void MapStatusBar::draw(QPainter &painter) const
{
    const QRect area(QPoint(), size());
    painter.fillRect(area, background);
    painter.setFont(m_font);
    painter.setPen(m_color);
    painter.drawText(area.marginsRemoved(m_margins), Qt::AlignLeft | Qt::AlignBottom,
                     fittedText(area.width()));
}
