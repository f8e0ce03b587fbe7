#include "lpushbutton.h"

#include "hardware/beeper.h"

LPushButton::LPushButton(QWidget *parent)
    : LHighlighting<QPushButton>(parent)
{
    // Inside the overlay (a dialog) a button would otherwise be drawn as the
    // default one while the focus is elsewhere: a second focus frame. The
    // unit has no Enter key to press a default button with.
    setAutoDefault(false);
}

void LPushButton::keyPressEvent(QKeyEvent *event)
{
    if (isPlain(event) && event->key() == Qt::Key_F12) {
        keyBeep();
        click();
        return;
    }
    passOn(event);
}
