/*
 * A text edit whose F1 and F2 scroll it a line at a time. The shared scrollStep reports the scroll
 * bar's ends, so keys there pass to the page.
 */
#include "ltextedit.h"

#include <QScrollBar>

LTextEdit::LTextEdit(QWidget *parent)
    : LHighlighting<QTextEdit>(parent)
{
}

bool LTextEdit::scrollStep(QScrollBar *bar, int direction)
{
    // At the end in that direction it returns false, so callers pass the key on instead of
    // consuming it.
    if (direction < 0 ? bar->value() <= bar->minimum() : bar->value() >= bar->maximum())
        return false;
    bar->triggerAction(direction < 0 ? QAbstractSlider::SliderSingleStepSub
                                     : QAbstractSlider::SliderSingleStepAdd);
    return true;
}

void LTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (isPlain(event) && (event->key() == Qt::Key_F1 || event->key() == Qt::Key_F2)
        && scrollStep(verticalScrollBar(), event->key() == Qt::Key_F1 ? -1 : 1))
        return;
    passOn(event);
}
