/*
 * Check box worked by the unit's function keys. keyPressEvent maps F5, F6 and F12 to a target
 * state and hands other plain unit keys to the page. setCheckedWithSound beeps and applies the
 * state. When a hold-off is set and the state changed, the keys are locked until a single-shot
 * timer calls enableKeyEvents. Painting adds a visible box outline over the standard check box.
 */
#include "lcheckbox.h"

#include "hardware/beeper.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QTimer>

LCheckBox::LCheckBox(QWidget *parent)
    : LHighlighting<QCheckBox>(parent)
{
}

void LCheckBox::setCheckedWithSound(bool checked)
{
    keyBeep();
    setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void LCheckBox::keyPressEvent(QKeyEvent *event)
{
    if (!isPlain(event)) {
        QCheckBox::keyPressEvent(event);
        return;
    }
    bool checked;
    switch (event->key()) {
    case Qt::Key_F5:
        checked = false;
        break;
    case Qt::Key_F6:
        checked = true;
        break;
    case Qt::Key_F12:
        // F12 toggles: an unchecked box becomes checked, and a checked or partially checked one
        // becomes unchecked.
        checked = checkState() == Qt::Unchecked;
        break;
    default:
        passOn(event);
        return;
    }
    // While locked, the handled keys are swallowed rather than passed on, so the page does not see
    // them either.
    if (!m_keysEnabled)
        return;
    const Qt::CheckState before = checkState();
    setCheckedWithSound(checked);
    // Only a real change starts the hold-off. F6 on a box that is already checked still beeps but
    // leaves the keys enabled; with a 300 ms hold-off, an F12 toggle locks F5, F6 and F12 for 300
    // ms.
    if (m_holdoffMs > 0 && checkState() != before) {
        m_keysEnabled = false;
        QTimer::singleShot(m_holdoffMs, this, &LCheckBox::enableKeyEvents);
    }
}

void LCheckBox::paintEvent(QPaintEvent *event)
{
    LHighlighting<QCheckBox>::paintEvent(event);
    // The box outlined in the text colour, so an empty box stays visible on
    // the dark, see-through menu.
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    QPainter painter(this);
    QColor outline = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                     QPalette::WindowText);
    // An alpha of 170 out of 255 softens the outline against the background.
    outline.setAlpha(170);
    painter.setPen(outline);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
}
