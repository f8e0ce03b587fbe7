/*
 * Container painted either as a thin rounded outline in the palette's mid colour or, while
 * highlighted, as the shared highlight frame. setHighlighted repaints only when the state really
 * changes.
 */
#include "lborderwidget.h"

#include <QPainter>

LBorderWidget::LBorderWidget(QWidget *parent)
    : QWidget(parent)
{
}

void LBorderWidget::setHighlighted(bool highlighted)
{
    if (highlighted == this->highlighted())
        return;
    LKeypad::setHighlighted(highlighted);
    update();
}

void LBorderWidget::highlightParentOf(QWidget *child, bool highlighted)
{
    // Only the direct parent counts; a child nested deeper inside other containers lights nothing.
    if (auto *border = qobject_cast<LBorderWidget *>(child->parentWidget()))
        border->setHighlighted(highlighted);
}

void LBorderWidget::paintEvent(QPaintEvent *)
{
    if (highlighted()) {
        paintHighlightFrame(this);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    // The half-pixel inset centres the 1-pixel pen on pixel rows, so the antialiased outline stays
    // sharp and inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}
