#pragma once

#include "widgets/lkeypad.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPaintEvent>

// The focus highlight shared by the key widgets: set on focus in, cleared on
// focus out, drawn as a frame over the standard widget.
template<class QtBase> class LHighlighting : public QtBase, public LKeypad
{
public:
    using QtBase::QtBase;

    void setHighlighted(bool highlighted) override
    {
        if (highlighted == this->highlighted())
            return;
        LKeypad::setHighlighted(highlighted);
        this->update();
    }

protected:
    // Keys the widget reacts to arrive without modifiers; with one, every
    // widget behaves like its Qt base.
    static bool isPlain(const QKeyEvent *event) { return event->modifiers() == Qt::NoModifier; }
    // The unit's keys that a widget leaves to its page.
    static bool isUnitKey(const QKeyEvent *event)
    {
        return event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F12;
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QtBase::focusInEvent(event);
        setHighlighted(true);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QtBase::focusOutEvent(event);
        setHighlighted(false);
    }
    void paintEvent(QPaintEvent *event) override
    {
        QtBase::paintEvent(event);
        if (highlighted())
            paintHighlightFrame(this);
    }
    // Unit keys the widget does not take go on to the page; anything else
    // gets the Qt behaviour.
    void passOn(QKeyEvent *event)
    {
        if (isPlain(event) && isUnitKey(event))
            event->ignore();
        else
            QtBase::keyPressEvent(event);
    }
};
