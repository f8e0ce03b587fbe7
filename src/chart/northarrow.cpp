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
    if (std::fabs(angle - m_angle) < angleThresholdDeg)
        return;
    m_angle = angle;
    refresh();
}

void NorthArrow::slotLayout(Layout &layout)
{
    m_visible = layout.mapWidth > 0;
    if (container()) {
        container()->setVisible(m_visible);
        if (m_visible)
            container()->raise();
    }
}

void NorthArrow::draw(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(width(), height()) / 2.0 - 1.0;
    painter.translate(width() / 2.0, height() / 2.0);
    painter.setPen(QPen(m_color, 1));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(QPointF(), radius, radius);
    // The needle: the north half filled, the south half open.
    const double tip = radius - 3.0;
    const double side = radius / 4.0;
    painter.save();
    painter.rotate(m_angle);
    painter.setBrush(m_color);
    painter.drawPolygon(QPolygonF({ { 0, -tip }, { side, 0 }, { -side, 0 } }));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(QPolygonF({ { 0, tip }, { side, 0 }, { -side, 0 } }));
    painter.restore();
    // The letter stays upright, beside the north half of the needle.
    const double a = m_angle * M_PI / 180.0;
    const QPointF north(std::sin(a), -std::cos(a));
    const QPointF right(std::cos(a), std::sin(a));
    const double letter = radius * 0.55;
    const QPointF centre = north * (radius * 0.45) + right * (radius * 0.45);
    QFont font(QStringLiteral("Ubuntu"));
    font.setPixelSize(int(letter));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(centre.x() - letter / 2, centre.y() - letter / 2, letter, letter),
                     Qt::AlignCenter, QStringLiteral("N"));
}
