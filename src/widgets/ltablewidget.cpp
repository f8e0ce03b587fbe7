/*
 * A table whose function keys scroll it, one step per press. A key at the scroll edge, or any
 * other key, goes on to the page.
 */
#include "ltablewidget.h"

#include "widgets/ltextedit.h"

#include <QScrollBar>

LTableWidget::LTableWidget(QWidget *parent)
    : LHighlighting<QTableWidget>(parent)
{
}

void LTableWidget::keyPressEvent(QKeyEvent *event)
{
    if (isPlain(event)) {
        const int key = event->key();
        // F3 and F4 use the horizontal bar. Every other key gets the vertical one, which is used
        // only for F1 or F2.
        QScrollBar *bar
            = key == Qt::Key_F3 || key == Qt::Key_F4 ? horizontalScrollBar() : verticalScrollBar();
        const bool back = key == Qt::Key_F1 || key == Qt::Key_F3;
        const bool forward = key == Qt::Key_F2 || key == Qt::Key_F4;
        if ((back || forward) && LTextEdit::scrollStep(bar, back ? -1 : 1))
            return;
    }
    passOn(event);
}
