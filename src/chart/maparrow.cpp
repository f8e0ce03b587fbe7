/*
 * Draws the own-ship arrow in a small box embedded over the chart viewer and keeps the box in
 * place. While the camera follows the boat, the box is centred on the viewer. When the cursor
 * holds the view and there is a GPS fix, it sits at the boat's pixel position from the engine. It
 * is repositioned on each viewer frame, cursor change, layout change and size change. Colour,
 * night mode, course and rotation-mode changes only trigger a refresh.
 */
#include "maparrow.h"

#include "display/layoutmanager.h"
#include "lchartviewer.h"

#include <QPainter>
#include <QPolygonF>
#include <QWidget>

#include <algorithm>
#include <cmath>

MapArrow::MapArrow()
{
    setObjectName(QStringLiteral("Map Arrow"));
    resize(m_arrowSize);
}

void MapArrow::setViewer(LChartViewer *viewer)
{
    m_viewer = viewer;
    // The box starts hidden; slotLayout shows and raises it when the map has width.
    QWidget *box = embed(viewer, QStringLiteral("map_arrow"));
    box->resize(m_arrowSize);
    box->hide();
}

void MapArrow::setArrowSize(const QSize &size)
{
    m_arrowSize = size;
    if (container())
        container()->resize(size);
    else
        resize(size);
    updateScreenPosition();
}

QColor MapArrow::lightShade(const QColor &color)
{
    // Lightening works on the value: black has none to scale.
    if (color.value() == 0)
        return QColor(Qt::darkGray);
    // Light colours get a lighter factor of 150 and dark ones 250, so a dark arrow still has a
    // visibly lighter left side.
    return color.lightness() > 127 ? color.lighter(150) : color.lighter(250);
}

QColor MapArrow::atNight(const QColor &color)
{
    // At night the HSV value is capped at 0x8a while hue and saturation are kept: white, at value
    // 255, drops to 138.
    constexpr int coastValue = 0x8a;
    int h, s, v;
    color.getHsv(&h, &s, &v);
    return QColor::fromHsv(h, s, std::min(v, coastValue));
}

void MapArrow::slotNightMode(bool night)
{
    if (night == m_night)
        return;
    m_night = night;
    refresh();
}

void MapArrow::slotCourseUpdated(float degrees)
{
    // Changes below courseThresholdDeg are ignored, so the arrow turns in steps rather than on
    // every reading.
    if (std::fabs(degrees - m_course) < courseThresholdDeg)
        return;
    m_course = degrees;
    refresh();
}

void MapArrow::slotGpsFix(GpsProcessor::RMC_FixMode, GpsProcessor::GSA_FixType type,
                          GpsProcessor::GGA_FixQuality)
{
    // Only the GSA fix type is used here; any type other than NoFix counts as a fix.
    m_hasFix = type != GpsProcessor::NoFix;
}

void MapArrow::slotViewRotationMode(ViewRotationMode mode)
{
    if (mode == m_rotationMode)
        return;
    m_rotationMode = mode;
    refresh();
}

void MapArrow::slotLiveRouteColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    refresh();
}

void MapArrow::slotLayout(Layout &layout)
{
    m_visible = layout.mapWidth > 0;
    if (container()) {
        container()->setVisible(m_visible);
        if (m_visible)
            container()->raise();
    }
    updateScreenPosition();
}

void MapArrow::slotPositionUpdated(const GeoPos2D &position)
{
    const GeoLocation location { position.lat / 1e7, position.lon / 1e7 };
    // An unchanged position is skipped. A new one is only stored, and the arrow moves at the next
    // frame update.
    if (location.lat == m_ownShip.lat && location.lon == m_ownShip.lon)
        return;
    m_ownShip = location;
}

void MapArrow::slotViewerFrameUpdated(LChartViewer *viewer)
{
    m_viewer = viewer;
    updateScreenPosition();
}

void MapArrow::slotCursorActive(bool active)
{
    m_cursorActive = active;
    updateScreenPosition();
}

void MapArrow::updateScreenPosition()
{
    if (!m_viewer || !container())
        return;
    QRect r = container()->geometry();
    if (!m_cursorActive) {
        // The camera follows the boat: it is at the centre.
        r.moveCenter(QRect(QPoint(), m_viewer->size()).center());
    } else if (m_hasFix) {
        const navsdk::GeographicPosition boat(m_ownShip.lat, m_ownShip.lon);
        double x, y;
        // If the engine cannot convert the boat's position, the box is left where it was.
        if (!m_viewer->ConvertMMToPixel(boat.GetMMX(), boat.GetMMY(), x, y))
            return;
        // Centres the box on the rounded pixel: at x 200.6 with a width of 30, the left edge is
        // 201 - 15 = 186.
        r.moveTopLeft(
            QPoint(int(std::lround(x)) - r.width() / 2, int(std::lround(y)) - r.height() / 2));
    }
    container()->setGeometry(r);
}

void MapArrow::draw(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    // In track-up the chart itself turns to the course, so the arrow keeps pointing up.
    if (m_rotationMode != TrackUp)
        painter.rotate(m_course);
    const QColor color = m_night ? atNight(m_color) : m_color;
    const QColor light = m_night ? atNight(lightShade(m_color)) : lightShade(m_color);
    // The arrow fits in a 20 by 26 frame around the centre: nose at (0,-13), inner notch at (0,5),
    // wingtips at (±10,13). The left half is filled with the light shade and the right with the
    // full colour.
    const QPolygonF leftHalf({ { 0, -13 }, { 0, 5 }, { -10, 13 } });
    const QPolygonF rightHalf({ { 0, -13 }, { 10, 13 }, { 0, 5 } });
    const QPolygonF leftTail({ { 0, 5 }, { 0, 8 }, { -10, 13 } });
    const QPolygonF rightTail({ { 10, 13 }, { 0, 8 }, { 0, 5 } });
    painter.setPen(QPen(color, 1));
    painter.setBrush(light);
    painter.drawPolygon(leftHalf);
    painter.setBrush(color);
    painter.drawPolygon(rightHalf);
    painter.setPen(QPen(light, 1));
    painter.setBrush(light);
    painter.drawPolygon(leftTail);
    painter.drawPolygon(rightTail);
}
