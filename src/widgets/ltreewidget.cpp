/*
 * A tree that F1 and F2 walk through its visible items. F12 toggles a branch or emits
 * signalItemClicked for a leaf. Unhandled plain keys go to the page, and highlighting also lights
 * the border parent.
 */
#include "ltreewidget.h"

#include "hardware/beeper.h"
#include "widgets/lborderwidget.h"

LTreeWidget::LTreeWidget(QWidget *parent)
    : LHighlighting<QTreeWidget>(parent)
{
}

void LTreeWidget::setHighlighted(bool highlighted)
{
    LHighlighting<QTreeWidget>::setHighlighted(highlighted);
    LBorderWidget::highlightParentOf(this, highlighted);
}

void LTreeWidget::keyPressEvent(QKeyEvent *event)
{
    if (!isPlain(event)) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    QTreeWidgetItem *item = currentItem();
    switch (event->key()) {
    case Qt::Key_F1:
    case Qt::Key_F2: {
        // With no current item, either key starts at the first top-level item. An empty tree gives
        // null, and the key goes on to the page.
        QTreeWidgetItem *next = !item    ? topLevelItem(0)
            : event->key() == Qt::Key_F1 ? itemAbove(item)
                                         : itemBelow(item);
        if (!next)
            break;
        keyBeep();
        setCurrentItem(next);
        return;
    }
    case Qt::Key_F12:
        // F12 with no current item is swallowed silently, never passed on.
        if (!item)
            return;
        keyBeep();
        if (item->childCount() > 0)
            item->setExpanded(!item->isExpanded());
        else
            emit signalItemClicked(item, currentColumn());
        return;
    default:
        break;
    }
    passOn(event);
}
