/*
 * Builds, sizes and paints the status line along the bottom of the chart. Slots feed position,
 * speed, course, fix, cursor, depth and settings into fields, and each accepted change ends in
 * changed(). That call resizes the bar's container when the height for its fitted lines differs,
 * then redraws. heightFor and draw both use fittedLines, so the height matches the lines painted.
 * A card or track message replaces the text for messageMs, ended by a single-shot timer and
 * checked against an injectable clock.
 */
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
// The day background; at night the text colour set through setColor is also replaced.
const QColor dayBackground(240, 240, 236);
// The chart's night water and text: the bar is part of the night chart.
const QColor nightBackground(0x0b, 0x17, 0x24);
const QColor nightText(0xc8, 0xb2, 0x84);

qint64 monotonicMs()
{
    using namespace std::chrono;
    // A steady clock, so a change of the system time cannot lengthen or cut short a message.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

MapStatusBar::MapStatusBar()
    : m_clock(monotonicMs)
{
    setObjectName(QStringLiteral("Map Status Bar"));
    resize(400, barHeight);
    // When the timer fires, the message ends and the bar resizes and redraws; isMessageShowing
    // also compares the elapsed time.
    m_messageTimer.setSingleShot(true);
    m_messageTimer.setInterval(messageMs);
    connect(&m_messageTimer, &QTimer::timeout, this, [this] {
        m_messageShowing = false;
        changed();
    });
}

void MapStatusBar::setViewer(LChartViewer *viewer)
{
    // The container stays hidden until slotGeometryUpdated gives it a non-empty rectangle.
    QWidget *box = embed(viewer, QStringLiteral("map_status_bar"));
    box->resize(400, barHeight);
    box->hide();
}

void MapStatusBar::setFont(const QFont &font)
{
    m_font = font;
    changed();
}

void MapStatusBar::setColor(const QColor &color)
{
    m_color = color;
    changed();
}

void MapStatusBar::setMargins(const QMargins &margins)
{
    m_margins = margins;
    changed();
}

navsdk::GeographicPosition MapStatusBar::geoPosition() const
{
    return m_cursorActive ? m_cursorPosition : m_gpsPosition;
}

// Any status other than the three named ones reads as "read".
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

bool MapStatusBar::hasCursorRange() const
{
    return m_cursorActive && m_hasFix;
}

QString MapStatusBar::cursorDistance() const
{
    // Distance from the boat's GPS position to the cursor, formatted in the user's units.
    return Units::distanceText(float(navsdk::DistanceMetres(m_gpsPosition, m_cursorPosition)));
}

QString MapStatusBar::cursorBearing() const
{
    return LocaleFormat::number(navsdk::BearingDegrees(m_gpsPosition, m_cursorPosition), 0)
        + QStringLiteral("°");
}

QString MapStatusBar::depthText() const
{
    // The sonar's depth wins when above 0. A NaN map depth fails the > 0 test, so with neither
    // depth the text is empty. E.g. sonar 0 and map NaN give "".
    if (m_depthM > 0)
        return tr("Depth %1").arg(Units::lengthText(m_depthM, 1));
    if (m_mapDepthM > 0)
        return tr("≈ %1 (map)").arg(Units::lengthText(m_mapDepthM, 1));
    return QString();
}

void MapStatusBar::setMapDepth(MapDepth mapDepth)
{
    m_mapDepth = std::move(mapDepth);
    updateMapDepth();
    changed();
}

void MapStatusBar::updateMapDepth()
{
    // The map is asked only when a callback is set, the sonar has no depth and there is a fix;
    // otherwise NaN, which depthText ignores.
    m_mapDepthM = m_mapDepth && m_depthM <= 0 && m_hasFix ? m_mapDepth(m_gpsPosition) : NAN;
}

QStringList MapStatusBar::positionForms() const
{
    const navsdk::GeographicPosition position = geoPosition();
    const QString latitude = GeoData::latToString(position.GetLatitude(), m_format);
    const QString longitude = GeoData::lonToString(position.GetLongitude(), m_format);
    // Without a fix, or with a cursor but no range, the one-line forms hold only the position: the
    // labelled line, then double-spaced, then single-spaced.
    if (!m_cursorActive && !m_hasFix)
        return { positionLine(), QStringLiteral("%1  %2").arg(latitude, longitude),
                 QStringLiteral("%1 %2").arg(latitude, longitude) };
    if (m_cursorActive) {
        if (!hasCursorRange())
            return { positionLine(), QStringLiteral("%1  %2").arg(latitude, longitude),
                     QStringLiteral("%1 %2").arg(latitude, longitude) };
        const QString distance = cursorDistance(), bearing = cursorBearing();
        return { positionLine(),
                 QStringLiteral("%1  %2  %3  %4").arg(latitude, longitude, distance, bearing),
                 QStringLiteral("%1 %2 %3 %4").arg(latitude, longitude, distance, bearing) };
    }
    // For the GPS line: labelled, then with "COG", then without it, then with single spaces.
    const QString speed = speedText(m_speedKph, m_speedUnits);
    const QString course = LocaleFormat::number(m_heading, 1) + QStringLiteral("°");
    const QStringList withoutDepth {
        QStringLiteral("%1  %2  %3  %4 %5").arg(latitude, longitude, speed, tr("COG"), course),
        QStringLiteral("%1  %2  %3  %4").arg(latitude, longitude, speed, course),
        QStringLiteral("%1 %2 %3 %4").arg(latitude, longitude, speed, course)
    };
    const QString depth = depthText();
    if (depth.isEmpty())
        return QStringList { positionLine() } + withoutDepth;
    // The depth goes last, and only once the rest is as short as it gets.
    return QStringList { positionLine() }
    + QStringList { withoutDepth[0] + QStringLiteral("  ") + depth,
                    withoutDepth[1] + QStringLiteral("  ") + depth,
                    withoutDepth[2] + QLatin1Char(' ') + depth }
    + withoutDepth;
}

QStringList MapStatusBar::twoLineForm(bool withValues) const
{
    const navsdk::GeographicPosition position = geoPosition();
    QStringList lines { GeoData::latToString(position.GetLatitude(), m_format),
                        GeoData::lonToString(position.GetLongitude(), m_format) };
    // Values are left off when asked to, without a fix, or while the cursor has no range; the
    // lines then carry only latitude and longitude.
    if (!withValues || (!m_cursorActive && !m_hasFix) || (m_cursorActive && !hasCursorRange()))
        return lines;
    lines[0] += QStringLiteral("  ")
        + (m_cursorActive ? cursorDistance() : speedText(m_speedKph, m_speedUnits));
    lines[1] += QStringLiteral("  ")
        + (m_cursorActive ? cursorBearing()
                          : LocaleFormat::number(m_heading, 1) + QStringLiteral("°"));
    return lines;
}

QStringList MapStatusBar::fittedLines(int width) const
{
    const QFontMetrics metrics(m_font);
    // Room is the width less the side margins: 400 pixels with margins of 10 and 0 leave 390.
    const int room = width - m_margins.left() - m_margins.right();
    if (isMessageShowing())
        return { metrics.elidedText(m_message, Qt::ElideRight, room) };
    const auto fits = [&](const QStringList &lines) {
        for (const QString &line : lines)
            if (metrics.horizontalAdvance(line) > room)
                return false;
        return true;
    };
    // The first one-line form that fits wins; the two-line form with values comes next, then
    // without values.
    for (const QString &form : positionForms())
        if (fits({ form }))
            return { form };
    for (const bool withValues : { true, false }) {
        const QStringList lines = twoLineForm(withValues);
        if (fits(lines))
            return lines;
    }
    // When nothing fits, the two plain lines are cut at the right.
    QStringList lines = twoLineForm(false);
    for (QString &line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, room);
    return lines;
}

int MapStatusBar::heightFor(int width) const
{
    // One line keeps barHeight; each extra line adds the font's line spacing, so two lines give
    // barHeight + lineSpacing.
    return barHeight + (fittedLines(width).size() - 1) * QFontMetrics(m_font).lineSpacing();
}

QString MapStatusBar::positionLine() const
{
    const navsdk::GeographicPosition position = geoPosition();
    const QString latitude = GeoData::latToString(position.GetLatitude(), m_format);
    const QString longitude = GeoData::lonToString(position.GetLongitude(), m_format);
    // Without a fix the speed and course are stale: only where the boat was.
    if (!m_cursorActive && !m_hasFix)
        return tr("%1: %2  %3").arg(tr("No Fix"), latitude, longitude);
    if (m_cursorActive)
        return hasCursorRange() ? tr("%1: %2  %3  %4  %5")
                                      .arg(tr("Cursor"), latitude, longitude, cursorDistance(),
                                           cursorBearing())
                                : tr("%1: %2  %3").arg(tr("Cursor"), latitude, longitude);
    const QString line = tr("%1: %2  %3  %4  COG %5°")
                             .arg(tr("GPS"), latitude, longitude,
                                  speedText(m_speedKph, m_speedUnits),
                                  LocaleFormat::number(m_heading, 1));
    const QString depth = depthText();
    return depth.isEmpty() ? line : line + QStringLiteral("  ") + depth;
}

bool MapStatusBar::isMessageShowing() const
{
    // The flag alone is not enough: the message also ends once messageMs have passed on the clock.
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
    // Kept so changed() can re-place the bar; an empty rectangle hides it.
    m_map = rect;
    if (rect.isEmpty()) {
        container()->hide();
        return;
    }
    const int height = heightFor(rect.width());
    // Placed along the bottom edge, its top at the map's height less its own, and raised over the
    // chart.
    container()->setGeometry(0, rect.height() - height, rect.width(), height);
    container()->show();
    container()->raise();
}

void MapStatusBar::changed()
{
    // Only a change in height re-places the container; otherwise the bar just redraws.
    if (container() && !m_map.isEmpty() && container()->height() != heightFor(m_map.width()))
        slotGeometryUpdated(m_map);
    refresh();
}

void MapStatusBar::slotSpeedUpdated(float kph)
{
    // Changes under changeThreshold are dropped, measured from the last accepted value: with 5.00
    // stored, 5.06 is ignored and 5.12 is taken.
    if (std::fabs(kph - m_speedKph) < changeThreshold)
        return;
    m_speedKph = kph;
    changed();
}

void MapStatusBar::slotCourseUpdated(float degrees)
{
    if (std::fabs(degrees - m_heading) < changeThreshold)
        return;
    m_heading = degrees;
    changed();
}

void MapStatusBar::slotCursorActive(bool active)
{
    m_cursorActive = active;
    changed();
}

void MapStatusBar::slotCursorPositionUpdated(const navsdk::GeographicPosition &position)
{
    // Cursor moves are ignored while the cursor is inactive, and an unchanged position redraws
    // nothing.
    if (!m_cursorActive || position == m_cursorPosition)
        return;
    m_cursorPosition = position;
    changed();
}

void MapStatusBar::slotPositionUpdated(const GeoPos2D &position)
{
    // GeoPos2D holds degrees times 1e7: a latitude of 515000000 becomes 51.5.
    const navsdk::GeographicPosition boat(position.lat / 1e7, position.lon / 1e7);
    if (boat == m_gpsPosition)
        return;
    m_gpsPosition = boat;
    // The map depth follows the boat only while the sonar gives none.
    if (m_depthM <= 0)
        updateMapDepth();
    // The cursor's distance and bearing are from the boat.
    changed();
}

void MapStatusBar::slotGpsFix(GpsProcessor::RMC_FixMode, GpsProcessor::GSA_FixType type,
                              GpsProcessor::GGA_FixQuality)
{
    // Only a 2D or 3D fix type counts as a fix; the fix mode and quality are not used.
    const bool hasFix = type == GpsProcessor::Fix2D || type == GpsProcessor::Fix3D;
    if (hasFix == m_hasFix)
        return;
    m_hasFix = hasFix;
    updateMapDepth();
    changed();
}

void MapStatusBar::slotGeoDataStringFormat(GeoData::StringFormat format)
{
    m_format = format;
    changed();
}

void MapStatusBar::slotSpeedUnits(const Speed &units)
{
    m_speedUnits = units;
    changed();
}

void MapStatusBar::slotShowMapStatus(LCartridgeManager::MapStatus status)
{
    showMessage(cardMessage(status));
}

void MapStatusBar::slotTrackNotStored()
{
    showMessage(tr("Track not stored: retrying."));
}

void MapStatusBar::slotDepthUpdated(float metres)
{
    // Changes under 0.05 m are dropped. While the cursor shows, the line carries no depth, so
    // there is nothing to redraw.
    if (std::fabs(metres - m_depthM) < 0.05f)
        return;
    m_depthM = metres;
    updateMapDepth();
    if (!m_cursorActive)
        changed();
}

void MapStatusBar::slotNightMode(bool night)
{
    m_night = night;
    // Night mode changes only colours, not the lines or height, so no resize is needed.
    refresh();
}

void MapStatusBar::showMessage(const QString &message)
{
    m_message = message;
    // A new message restarts both the start time and the timer, so it gets its full messageMs.
    m_messageStart = m_clock();
    m_messageShowing = true;
    m_messageTimer.start();
    changed();
}

void MapStatusBar::draw(QPainter &painter) const
{
    const QRect area(QPoint(), size());
    painter.fillRect(area, m_night ? nightBackground : dayBackground);
    painter.setFont(m_font);
    painter.setPen(m_night ? nightText : m_color);
    // The lines sit at the bottom left inside the margins, joined with newlines as fittedLines
    // returns them.
    painter.drawText(area.marginsRemoved(m_margins), Qt::AlignLeft | Qt::AlignBottom,
                     fittedLines(area.width()).join(QLatin1Char('\n')));
}
