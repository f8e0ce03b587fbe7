/*
 * A list that F1 and F2 walk one row at a time and F12 ticks or clears. It also lights its border
 * parent together with itself, and passes unhandled plain keys to the page.
 */
#include "llistwidget.h"

#include "hardware/beeper.h"
#include "widgets/lborderwidget.h"

LListWidget::LListWidget(QWidget *parent)
    : LHighlighting<QListWidget>(parent)
{
}

void LListWidget::setHighlighted(bool highlighted)
{
    LHighlighting<QListWidget>::setHighlighted(highlighted);
    LBorderWidget::highlightParentOf(this, highlighted);
}

void LListWidget::keyPressEvent(QKeyEvent *event)
{
    if (!isPlain(event)) {
        QListWidget::keyPressEvent(event);
        return;
    }
    const int row = currentRow();
    switch (event->key()) {
    case Qt::Key_F1:
        // Row 0, or no current row (-1), falls through to passOn, so the page can move the focus
        // above the list.
        if (row <= 0)
            break;
        keyBeep();
        setCurrentRow(row - 1);
        return;
    case Qt::Key_F2:
        // On the last row, or in an empty list (-1 + 1 >= 0), the key goes on to the page.
        if (row + 1 >= count())
            break;
        keyBeep();
        setCurrentRow(row + 1);
        return;
    case Qt::Key_F12:
        if (QListWidgetItem *item = currentItem()) {
            if (item->flags() & Qt::ItemIsUserCheckable) {
                keyBeep();
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked
                                                                      : Qt::Checked);
            }
        }
        // F12 is always consumed, even with no item or an uncheckable one, so it never reaches the
        // page.
        return;
    default:
        break;
    }
    passOn(event);
}
