/*
 * Hands the focus from a label to the widget its status tip names, looked up across the whole
 * window; without such a target the label highlights itself.
 */
#include "llabel.h"

LLabel::LLabel(QWidget *parent)
    : LHighlighting<QLabel>(parent)
{
}

void LLabel::focusInEvent(QFocusEvent *event)
{
    const QString target = statusTip();
    QWidget *widget = target.isEmpty() ? nullptr : window()->findChild<QWidget *>(target);
    if (widget && widget != this) {
        QLabel::focusInEvent(event);
        widget->setFocus(event->reason());
        return;
    }
    LHighlighting<QLabel>::focusInEvent(event);
}
