/*
 * Draws the key-navigation highlight as a 3-pixel rounded frame, inset by half the pen width so
 * the whole stroke stays inside the widget.
 */
#include "lkeypad.h"

#include <QPainter>
#include <QWidget>

void LKeypad::paintHighlightFrame(QWidget *widget)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(widget->palette().color(QPalette::Highlight), 3);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
}
