/*
 * Paints the map cursor's crosshair in one colour and repaints only when that colour changes.
 */
#include "mapcursorwindow.h"

#include <QPainter>

MapCursorWindow::MapCursorWindow()
{
    setObjectName(QStringLiteral("Map Cursor Window"));
}

void MapCursorWindow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    refresh();
}

void MapCursorWindow::draw(QPainter &painter) const
{
    const int w = width();
    const int h = height();
    painter.setPen(QPen(m_color, 1));
    painter.setBrush(Qt::NoBrush);
    // On a 40x40 window the ring fills (8, 8, 24, 24) and the lines cross at 20.
    painter.drawEllipse(QRect(w / 5, h / 5, w * 4 / 5 - w / 5, h * 4 / 5 - h / 5));
    painter.drawLine(0, h / 2, w - 1, h / 2);
    painter.drawLine(w / 2, 0, w / 2, h - 1);
}
