/*
 * Draws the go-to panel over the map. Each input slot stores its value and calls changed(). That
 * recomputes the steering while a destination and a boat position are known, may beep, and builds
 * a Picture of everything drawn. Only a Picture that differs from the last drawn one is stored; it
 * moves the window when visibility or stage changed and then triggers a refresh. draw() paints
 * only from that stored Picture, and place() emits signalArea whenever the occupied rectangle
 * changes.
 */
#include "goview.h"

#include "hardware/beeper.h"
#include "northarrow.h"
#include "settings/units.h"
#include "settings/usersettings.h"

#include <QFont>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>

#include <array>
#include <cmath>

namespace {
const QColor dayPanel(255, 255, 255);
const QColor dayInk(0, 0, 0);
const QColor dayAccent(0xc0, 0x1a, 0x1a);
const QColor nightPanel(0x26, 0x22, 0x1a);
const QColor nightInk(0xc8, 0xb2, 0x84);
const QColor nightAccent(0x9a, 0x3a, 0x22);

QFont boldFont(int pixels)
{
    QFont font(QStringLiteral("Ubuntu"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}
} // namespace

GoView::GoView(Beeper &beeper)
    : m_beeper(beeper)
{
    setObjectName(QStringLiteral("Go View"));
    // Sized as the far panel until place() positions it.
    resize(panelWidth, farHeight);
}

void GoView::setViewer(QWidget *viewer)
{
    // Hidden until place() shows it for a shown picture.
    embed(viewer, QStringLiteral("go_view"))->hide();
}

bool GoView::Picture::operator==(const Picture &o) const
{
    return shown == o.shown && night == o.night && approach == o.approach
        && fromNorth == o.fromNorth && arrowDeg == o.arrowDeg && distance == o.distance
        && bearing == o.bearing && state == o.state && boatPx == o.boatPx && errorPx == o.errorPx
        && range == o.range;
}

QString GoView::distanceText() const
{
    return Units::distanceText(float(m_steer.distanceMetres));
}

QString GoView::bearingText() const
{
    // Rounded before the modulo, so 359.6 reads 000; padded to three digits, so 5 reads 005.
    return tr("Bearing %1°")
        .arg(int(std::lround(m_steer.bearingDeg)) % 360, 3, 10, QLatin1Char('0'));
}

QString GoView::stateText() const
{
    // A lost fix outranks arrival.
    if (!m_hasFix)
        return tr("No Fix");
    if (m_steer.approach == GoSteering::Arrived)
        return tr("Arrived");
    return m_steer.fromNorth ? tr("Standing still: north up") : tr("Course up");
}

double GoView::closeUpRangeMetres() const
{
    const bool feet = _userSettings.lengthUnits() == Units::Feet;
    static constexpr std::array<int, 4> metreSteps { 5, 10, 20, 40 };
    static constexpr std::array<int, 4> feetSteps { 15, 30, 60, 120 };
    // Ten percent headroom over the boat's distance or the spot circle, whichever is larger: 7 m
    // away with a 3 m circle needs 7.7 m and gets the 10 m step. In feet, the 15 ft step is about
    // 4.57 m.
    const double needed = std::max(m_steer.distanceMetres, spotCircleMetres()) * 1.1;
    double range = 0.0;
    // If no step is large enough, the loop ends on the largest one, 40 m or 120 ft, and
    // drawCloseUp pins the boat to the outer ring.
    for (int step : feet ? feetSteps : metreSteps) {
        range = feet ? Units::feetToMeters(float(step)) : double(step);
        if (range >= needed)
            break;
    }
    return range;
}

int GoView::closeUpRadiusPx() const
{
    // 76 px for the 172 px panel.
    return panelWidth / 2 - 10;
}

GoView::Picture GoView::picture() const
{
    Picture p;
    // A hidden picture keeps every field except the night flag at its default.
    p.shown = isActive() && !m_map.isEmpty();
    p.night = m_night;
    if (!p.shown)
        return p;
    p.approach = m_steer.approach;
    p.fromNorth = m_steer.fromNorth;
    // Whole degrees, so a wobble of the arrow below one degree does not force a redraw.
    p.arrowDeg = int(std::lround(m_steer.arrowDeg));
    p.distance = distanceText();
    p.bearing = bearingText();
    p.state = stateText();
    if (p.approach != GoSteering::Far) {
        // Example: 76 px over a 10 m range gives 7.6 px/m. A spot 3 m east and 4 m north of the
        // boat puts the boat at (-23, 30), left of and below the centre because y grows downwards,
        // and a 3 m circle becomes 23 px.
        const double scale = closeUpRadiusPx() / closeUpRangeMetres();
        // The spot is the centre: the boat lies opposite the spot's offset.
        p.boatPx = QPoint(int(std::lround(-m_steer.eastMetres * scale)),
                          int(std::lround(m_steer.northMetres * scale)));
        p.errorPx = int(std::lround(spotCircleMetres() * scale));
        p.range = Units::distanceText(float(closeUpRangeMetres()));
    }
    return p;
}

void GoView::changed()
{
    // Steering is recomputed only while the panel is active with a known boat position; otherwise
    // the picture is hidden anyway.
    if (m_active && m_hasBoat) {
        const double arrival = GoSteering::arrivalRadius(m_spotError);
        m_steer = GoSteering::steer(m_boat, m_destination, m_courseDeg, m_speedKmh, arrival);
        // A position kept from before the fix was lost is no arrival.
        if (m_hasFix && m_steering.arrivalTone(m_steer.distanceMetres, arrival))
            m_beeper.beep(toneHz, toneMs);
    }
    const Picture now = picture();
    if (now == m_drawn)
        return;
    // Taken before m_drawn is overwritten: only visibility or the stage change the window's height
    // or presence.
    const bool resized = now.shown != m_drawn.shown || now.approach != m_drawn.approach;
    m_drawn = now;
    if (resized)
        place();
    // Counted so that the number of actual repaints can be read through redrawCount().
    ++m_redraws;
    refresh();
}

QRect GoView::area() const
{
    return m_area;
}

void GoView::place()
{
    // 76 px while far, 276 px in the fine stage.
    const int height = m_drawn.approach == GoSteering::Far ? farHeight : fineHeight;
    // Under the north disc: the top right is the desktop's lake notice, the
    // bottom the status line and the scale.
    const QRect where(margin, NorthArrow::placement.bottom() + 1 + margin, panelWidth, height);
    const QRect area = m_drawn.shown ? where : QRect();
    // The signal fires only on a change, with an empty rectangle while the panel is hidden.
    if (area != m_area) {
        m_area = area;
        emit signalArea(area);
    }
    // Before setViewer there is no container, so only the size is kept.
    if (!container()) {
        resize(where.size());
        return;
    }
    container()->setGeometry(where);
    // Raised above its sibling windows each time it is placed while shown.
    container()->setVisible(m_drawn.shown);
    if (m_drawn.shown)
        container()->raise();
}

void GoView::slotGoTo(bool shown, const GeoPos2D &destination)
{
    // Rearmed when the panel is newly shown or the destination moves, so sending the same
    // destination again does not let the tone ring again.
    if (shown && (!m_active || destination != m_destination))
        m_steering.rearm();
    m_active = shown;
    m_destination = destination;
    changed();
}

void GoView::slotSpotError(double metres)
{
    // Zero or negative means none, which falls back to spotErrorMetres for the circle and
    // arrivalMetres for the arrival.
    m_spotError = metres > 0.0 ? metres : 0.0;
}

void GoView::slotPositionUpdated(const GeoPos2D &position)
{
    m_boat = position;
    m_hasBoat = true;
    changed();
}

void GoView::slotCourseUpdated(float degrees)
{
    m_courseDeg = degrees;
    changed();
}

void GoView::slotSpeedUpdated(float kmh)
{
    m_speedKmh = kmh;
    changed();
}

void GoView::slotGpsFix(GpsProcessor::RMC_FixMode, GpsProcessor::GSA_FixType type,
                        GpsProcessor::GGA_FixQuality)
{
    // Only 2D and 3D fixes count. Steering still follows the last position, but the tone is held
    // back and the state reads No Fix.
    m_hasFix = type == GpsProcessor::Fix2D || type == GpsProcessor::Fix3D;
    changed();
}

void GoView::slotGeometryUpdated(const QRect &rect)
{
    m_map = rect;
    // The panel moves with the map's right edge even when its picture stays.
    place();
    changed();
}

void GoView::slotNightMode(bool night)
{
    m_night = night;
    changed();
}

void GoView::slotTextsChanged()
{
    changed();
}

void GoView::drawArrow(QPainter &painter, const QPointF &centre, double radius) const
{
    const QColor ink = m_night ? nightInk : dayInk;
    painter.save();
    painter.translate(centre);
    painter.setPen(QPen(ink, 1));
    painter.setBrush(Qt::NoBrush);
    // A ring with a 4 px tick at the top; the N marks north-up while the boat stands.
    painter.drawEllipse(QPointF(), radius, radius);
    // A tick at the top: straight ahead, or north while standing.
    painter.drawLine(QPointF(0, -radius), QPointF(0, -radius + 4));
    if (m_drawn.fromNorth) {
        painter.setFont(boldFont(9));
        painter.drawText(QRectF(-6, -radius + 3, 12, 11), Qt::AlignCenter, QStringLiteral("N"));
    }
    // Qt rotates clockwise on a screen whose y points down, which matches the arrow's clockwise
    // angle; the polygon's tip starts at the top.
    painter.rotate(m_drawn.arrowDeg);
    painter.setPen(QPen(ink, 1));
    painter.setBrush(m_night ? nightAccent : dayAccent);
    const double r = radius - 5;
    painter.drawPolygon(
        QPolygonF({ { 0, -r }, { r * 0.55, r * 0.7 }, { 0, r * 0.35 }, { -r * 0.55, r * 0.7 } }));
    painter.restore();
}

void GoView::drawCloseUp(QPainter &painter, const QRectF &area) const
{
    const QColor ink = m_night ? nightInk : dayInk;
    const QColor accent = m_night ? nightAccent : dayAccent;
    const QPointF centre = area.center();
    const double radius = closeUpRadiusPx();
    painter.save();
    painter.translate(centre);
    painter.setPen(QPen(ink, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(), radius, radius);
    painter.drawEllipse(QPointF(), radius / 2, radius / 2);
    painter.drawLine(QPointF(-radius, 0), QPointF(radius, 0));
    painter.drawLine(QPointF(0, -radius), QPointF(0, radius));
    painter.setFont(boldFont(9));
    painter.setPen(ink);
    painter.drawText(QRectF(-8, -radius - 1, 16, 10), Qt::AlignCenter, QStringLiteral("N"));
    painter.drawText(QRectF(radius * 0.7 - 40, radius * 0.7, 40 + radius * 0.3, 12),
                     Qt::AlignRight | Qt::AlignVCenter, m_drawn.range);
    // The spot and how well it is known.
    QColor fill = accent;
    fill.setAlpha(70);
    painter.setPen(QPen(accent, 2));
    painter.setBrush(fill);
    painter.drawEllipse(QPointF(), m_drawn.errorPx, m_drawn.errorPx);
    painter.drawLine(QPointF(-4, 0), QPointF(4, 0));
    painter.drawLine(QPointF(0, -4), QPointF(0, 4));
    // The boat, held inside the rings.
    QPointF boat = m_drawn.boatPx;
    // Example: a boat at (90, 0) inside a 76 px ring is scaled to (76, 0) and keeps its direction.
    const double away = std::hypot(boat.x(), boat.y());
    if (away > radius)
        boat *= radius / away;
    // An outline in the panel colour sets the dot apart from the rings and the error circle.
    painter.setPen(QPen(m_night ? nightPanel : dayPanel, 2));
    painter.setBrush(ink);
    painter.drawEllipse(boat, 5, 5);
    painter.restore();
}

void GoView::draw(QPainter &painter) const
{
    if (!m_drawn.shown)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = m_night ? nightInk : dayInk;
    // Inset by half a pixel so that the 1 px border falls on whole pixels.
    const QRectF panel(0.5, 0.5, width() - 1.0, height() - 1.0);
    painter.setPen(QPen(ink, 1));
    painter.setBrush(m_night ? nightPanel : dayPanel);
    painter.drawRoundedRect(panel, 6, 6);
    drawArrow(painter, QPointF(30, 30), 24);
    painter.setPen(ink);
    const bool fine = m_drawn.approach != GoSteering::Far;
    const QRectF texts(60, 4, width() - 64, 56);
    // The large distance sits beside the arrow only while far; in the fine stage it moves to the
    // 36 px readout.
    if (!fine) {
        painter.setFont(boldFont(22));
        painter.drawText(texts.adjusted(0, 0, 0, -30), Qt::AlignLeft | Qt::AlignVCenter,
                         m_drawn.distance);
    }
    painter.setFont(boldFont(11));
    painter.drawText(texts.adjusted(0, 26, 0, -15), Qt::AlignLeft | Qt::AlignVCenter,
                     m_drawn.bearing);
    painter.setFont(boldFont(10));
    painter.drawText(QRectF(6, 58, width() - 12, 14), Qt::AlignCenter, m_drawn.state);
    if (!fine)
        return;
    // The last metres: the readout an angler reads from a step away.
    painter.setFont(boldFont(36));
    painter.drawText(QRectF(4, 74, width() - 8, 40), Qt::AlignCenter, m_drawn.distance);
    // The close-up fills the rest of the panel: 276 - 118 = 158 px high in the fine stage.
    drawCloseUp(painter, QRectF(4, 114, width() - 8, height() - 118));
}
