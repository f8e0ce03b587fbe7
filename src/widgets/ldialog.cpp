/*
 * Base dialog behaviour. Closing emits signalDialogClosed and then asks the dialog host to close
 * the dialog. Key presses are screened first: F7 to F10 are left to an enclosing main menu, and
 * F10 elsewhere cancels the dialog. Any key not taken by these rules is offered to the host as a
 * system key, and only if the host declines does it get QWidget's default handling.
 */
#include "ldialog.h"

#include "hardware/beeper.h"
#include "widgets/ldialoghost.h"

#include <QKeyEvent>

LDialog::LDialog(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    // So that results can travel through queued connections and spies.
    qRegisterMetaType<DialogResult>("DialogResult");
}

void LDialog::closeDialog(DialogResult result)
{
    emit signalDialogClosed(this, result);
    LDialogHost::instance()->closeDialog(this);
}

void LDialog::blockAllSignals(bool block)
{
    // findChildren searches recursively here, so grandchildren inside containers are blocked as
    // well.
    const auto children = findChildren<QWidget *>();
    for (QWidget *child : children)
        child->blockSignals(block);
}

bool LDialog::isInsideMainMenu() const
{
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        // Walks every ancestor, so a dialog nested at any depth inside a MainMenu counts. The test
        // is by class name through the meta-object.
        if (w->inherits("MainMenu"))
            return true;
    }
    return false;
}

void LDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier) {
        const int key = event->key();
        const bool menuKey = key >= Qt::Key_F7 && key <= Qt::Key_F10;
        // Ignoring the event lets it propagate up to the enclosing menu.
        if (menuKey && isInsideMainMenu()) {
            // The menu's own hot keys: it handles them itself.
            event->ignore();
            return;
        }
        // Outside a main menu, a plain F10 cancels the dialog with a tap sound.
        if (key == Qt::Key_F10) {
            _beeper.tap(true);
            closeDialog(Cancelled);
            return;
        }
    }
    // Keys with modifiers and any plain key not handled above are offered to the host's system
    // keys first.
    if (!LDialogHost::instance()->systemKeyPressEvent(event))
        QWidget::keyPressEvent(event);
}

void LDialog::keyReleaseEvent(QKeyEvent *event)
{
    if (!LDialogHost::instance()->systemKeyReleaseEvent(event))
        QWidget::keyReleaseEvent(event);
}
