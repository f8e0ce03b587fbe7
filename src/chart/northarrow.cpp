/*
 * Draws a compass disc over the chart whose needle points to where north lies on the turned view.
 * setViewer embeds the window in a container at the top left of placement and keeps it hidden, and
 * slotLayout shows it only while the map has width. Each viewer frame reads the camera heading,
 * turns it into a drawing angle and redraws only when that angle has moved by at least
 * angleThresholdDeg. Colour and night-mode changes redraw only when the value differs. draw paints
 * the disc, the needle and an upright N from the stored angle and colours.
 */
#include "northarrow.h"

#include "display/layoutmanager.h"
#include "gps/gpsprocessor.h"
#include "lchartviewer.h"

#include <QFont>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>

#include <cmath>

NorthArrow::NorthArrow()
{
    setObjectName(QStringLiteral("North Arrow"));
    resize(m_arrowSize);
}

void NorthArrow::setViewer(LChartViewer *viewer)
{
    m_viewer = viewer;
    QWidget *box = embed(viewer, QStringLiteral("north_arrow"));
    box->setGeometry(QRect(placement.topLeft(), m_arrowSize));
    box->hide();
}

void NorthArrow::setArrowSize(const QSize &size)
{
    m_arrowSize = size;
    if (container())
        container()->resize(size);
    else
        resize(size);
}

void NorthArrow::setArrowColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    refresh();
}

void NorthArrow::slotViewerFrameUpdated(LChartViewer *viewer)
{
    m_viewer = viewer;
    double heading = 0.0;
    double pitch = 0.0;
    viewer->GetRotation(heading, pitch);
    float normalised = float(heading);
    GpsProcessor::makeHeading(normalised);
    // The chart turns against the heading, and north with it.
    const double angle = 360.0 - normalised;
    // For example, a heading of 90 gives 270, so north is drawn a quarter turn left of straight
    // up. A change smaller than angleThresholdDeg keeps the old picture and skips the redraw and
    // reshape.
    if (std::fabs(angle - m_angle) < angleThresholdDeg)
        return;
    m_angle = angle;
    refresh();
}

void NorthArrow::slotLayout(Layout &layout)
{
    // A zero mapWidth hides the arrow. When it is shown, it is raised above the other children of
    // the viewer.
    m_visible = layout.mapWidth > 0;
    if (container()) {
        container()->setVisible(m_visible);
        if (m_visible)
            container()->raise();
    }
}

void NorthArrow::slotNightMode(bool night)
{
    if (night == m_night)
        return;
    m_night = night;
    refresh();
}

void NorthArrow::draw(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(width(), height()) / 2.0 - 1.0;
    const QColor ink = m_night ? QColor(0xc8, 0xb2, 0x84) : m_color;
    painter.translate(width() / 2.0, height() / 2.0);
    painter.setPen(QPen(ink, 1));
    painter.setBrush(m_night ? QColor(0x26, 0x22, 0x1a) : QColor(255, 255, 255));
    painter.drawEllipse(QPointF(), radius, radius);
    // A short filled needle toward north, the open half away from it, and
    // the "N" beyond the filled tip: where north is on the chart, so that
    // it goes round with the chart in track-up (upright, to be read).
    const double northTip = radius * 0.38;
    const double southTip = radius - 3.0;
    const double side = radius / 4.0;
    painter.save();
    painter.rotate(m_angle);
    painter.setBrush(ink);
    painter.drawPolygon(QPolygonF({ { 0, -northTip }, { side, 0 }, { -side, 0 } }));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(QPolygonF({ { 0, southTip }, { side, 0 }, { -side, 0 } }));
    painter.restore();
    // The N's centre is computed by hand on the needle's bearing at two thirds of the radius, so
    // the text moves round the disc without being rotated. At angle 0 it sits straight above the
    // centre.
    const double a = m_angle * M_PI / 180.0;
    const QPointF centre = QPointF(std::sin(a), -std::cos(a)) * (radius * 0.66);
    const double letter = radius * 0.6;
    QFont font(QStringLiteral("Ubuntu"));
    font.setPixelSize(int(letter));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(centre.x() - letter / 2, centre.y() - letter / 2, letter, letter),
                     Qt::AlignCenter, QStringLiteral("N"));
}
