/*
 * A slider that F5 and F6 step by its single step, with a beep. When the value is set by hand, it
 * clears a check box named by its status tip. Highlighting also lights its border parent.
 */
#include "lslider.h"

#include "hardware/beeper.h"
#include "widgets/lborderwidget.h"

#include <QCheckBox>

LSlider::LSlider(QWidget *parent)
    : LHighlighting<QSlider>(Qt::Horizontal, parent)
{
}

void LSlider::setHighlighted(bool highlighted)
{
    LHighlighting<QSlider>::setHighlighted(highlighted);
    LBorderWidget::highlightParentOf(this, highlighted);
}

void LSlider::setAssociatedCheckbox()
{
    const QString name = statusTip();
    QWidget *parent = parentWidget();
    QWidget *grandparent = parent ? parent->parentWidget() : nullptr;
    // The check box is searched among the grandparent's descendants, so the slider must sit one
    // level below a container shared with the box.
    if (name.isEmpty() || !grandparent)
        return;
    if (auto *box = grandparent->findChild<QCheckBox *>(name))
        box->setChecked(false);
}

void LSlider::step(int delta)
{
    // Clamping makes a step at an end a no-op. For example, with value 100 and maximum 100, plus 1
    // gives 100: no beep, no change, and the box is left alone.
    const int target = qBound(minimum(), value() + delta, maximum());
    if (target == value())
        return;
    keyBeep();
    setValue(target);
    setAssociatedCheckbox();
}

void LSlider::incValue()
{
    step(singleStep());
}

void LSlider::decValue()
{
    step(-singleStep());
}

void LSlider::keyPressEvent(QKeyEvent *event)
{
    if (isPlain(event) && event->key() == Qt::Key_F5)
        decValue();
    else if (isPlain(event) && event->key() == Qt::Key_F6)
        incValue();
    else
        passOn(event);
}
