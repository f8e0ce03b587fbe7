/*
 * Combo box worked by function keys, both closed and with its list open. While closed,
 * keyPressEvent steps through the items with wrap-around or opens the list. While the list is
 * open, the popup view has the keyboard, so eventFilter reads the keys there: it steps without
 * wrap, closes the list and swallows the other unit keys. moveTo keeps the combo's index and the
 * list's highlighted row in step.
 */
#include "lcombobox.h"

#include "hardware/beeper.h"

#include <QAbstractItemView>

LComboBox::LComboBox(QWidget *parent)
    : LHighlighting<QComboBox>(parent)
{
    // The open list has the keyboard to itself: its keys are read here.
    view()->installEventFilter(this);
}

bool LComboBox::isListVisible() const
{
    return view()->isVisible();
}

void LComboBox::moveTo(int index)
{
    keyBeep();
    setCurrentIndex(index);
    // setCurrentIndex moves only the box's own selection; the open list's highlighted row has to
    // be moved as well, or it would lag behind.
    if (isListVisible())
        view()->setCurrentIndex(model()->index(index, modelColumn(), rootModelIndex()));
}

void LComboBox::nextItem(bool allowWrap)
{
    if (count() == 0)
        return;
    // With three items at index 2, nextItem(true) goes to 0, while nextItem(false) does nothing
    // and makes no beep.
    if (currentIndex() + 1 < count())
        moveTo(currentIndex() + 1);
    else if (allowWrap)
        moveTo(0);
}

void LComboBox::previousItem(bool allowWrap)
{
    if (count() == 0)
        return;
    if (currentIndex() > 0)
        moveTo(currentIndex() - 1);
    else if (allowWrap)
        moveTo(count() - 1);
}

void LComboBox::showList()
{
    keyBeep();
    showPopup();
}

void LComboBox::hideList()
{
    keyBeep();
    hidePopup();
}

void LComboBox::keyPressEvent(QKeyEvent *event)
{
    if (!isPlain(event)) {
        QComboBox::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_F5:
        previousItem(true);
        break;
    case Qt::Key_F6:
        nextItem(true);
        break;
    case Qt::Key_F12:
        showList();
        break;
    default:
        passOn(event);
        break;
    }
}

bool LComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the popup view are handled here; everything else goes through
    // QComboBox's own filter.
    if (watched != view() || event->type() != QEvent::KeyPress)
        return QComboBox::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Returning false lets a key with a modifier reach the list unchanged.
    if (!isPlain(key))
        return false;
    switch (key->key()) {
    case Qt::Key_F1:
    case Qt::Key_F5:
        previousItem(false);
        return true;
    case Qt::Key_F2:
    case Qt::Key_F6:
        nextItem(false);
        return true;
    case Qt::Key_F12:
    case Qt::Key_F10:
        hideList();
        return true;
    default:
        // The other unit keys mean nothing in an open list.
        return isUnitKey(key);
    }
}
