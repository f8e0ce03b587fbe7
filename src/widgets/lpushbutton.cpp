#include "lpushbutton.h"

#include "hardware/beeper.h"

LPushButton::LPushButton(QWidget *parent)
    : LHighlighting<QPushButton>(parent)
{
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
