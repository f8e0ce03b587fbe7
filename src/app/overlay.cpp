/*
 * Runs a translucent full-screen dialog that holds the main menu and, stacked above it, a layer
 * for every dialog. The window mask is rebuilt from whichever of them is visible whenever the menu
 * or a hosted dialog moves, resizes, shows or hides, so only those areas are drawn. Showing the
 * menu or a dialog shows and activates the overlay; closing one calls tryHideOverlay, which hides
 * it and reactivates the main window once neither remains. Menu changes pause the sonar and a
 * single-shot timer unpauses it, and system keys are passed on to the main window.
 */
#include "overlay.h"

#include "app/appstate.h"
#include "app/mainwindow.h"
#include "forms/mainmenu.h"
#include "hardware/beeper.h"
#include "hardware/lcd.h"
#include "sonar/sonarprocess.h"
#include "widgets/ldialog.h"

#include <QApplication>
#include <QEvent>
#include <QRegion>
#include <QTimer>

Overlay *_Overlay()
{
    // Created on the first call, without a parent, and never deleted.
    static Overlay *overlay = new Overlay;
    return overlay;
}

Overlay::Overlay(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_dialogLayer(new QWidget(this))
    , m_mainMenu(_MainMenu())
{
    setObjectName(QStringLiteral("Overlay"));
    setGeometry(QRect(QPoint(0, 0), Lcd::size()));
    setAttribute(Qt::WA_TranslucentBackground);
    m_dialogLayer->setGeometry(0, 0, 800, 480);
    // The menu lies below the dialogs, from (20, 20) to (780, 460).
    m_mainMenu->setParent(this);
    m_mainMenu->setGeometry(QRect(QPoint(20, 20), QPoint(780, 460)));
    m_mainMenu->hide();
    // Stacking the menu under the dialog layer keeps dialogs drawn above it.
    m_mainMenu->stackUnder(m_dialogLayer);
    // The filter on the menu, and on each hosted dialog, keeps the mask in step with them.
    m_mainMenu->installEventFilter(this);
}

bool Overlay::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        updateShape();
        break;
    default:
        break;
    }
    // The filter only watches; events are never consumed.
    return QDialog::eventFilter(watched, event);
}

void Overlay::updateShape()
{
    // With nothing visible the region is empty. Dialog geometry is relative to the layer, so it is
    // moved by the layer's position into overlay coordinates.
    QRegion shape;
    if (isMenuShowing())
        shape += m_mainMenu->geometry();
    for (QWidget *dialog :
         m_dialogLayer->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!dialog->isHidden())
            shape += dialog->geometry().translated(m_dialogLayer->pos());
    setMask(shape);
}

bool Overlay::isMenuShowing() const
{
    return !m_mainMenu->isHidden();
}

void Overlay::pauseSonar()
{
    _sonarSystem.setPause(true);
}

void Overlay::unpauseSonar()
{
    _sonarSystem.setPause(false);
}

void Overlay::showMenu()
{
    // The menu stays shut until the app state reaches Running, relying on the enum order; a second
    // call while it shows does nothing.
    if (!m_mainMenu->isHidden() || _AppState.appState() < AppState::Running)
        return;
    pauseSonar();
    _beeper.tap(true);
    show();
    // Keys and focus highlights follow the active window; without a window
    // manager nothing else activates it.
    activateWindow();
    m_mainMenu->show();
    // The sonar stays paused for 200 ms while the menu comes up.
    QTimer::singleShot(200, this, &Overlay::unpauseSonar);
}

void Overlay::hideMenu()
{
    // Unlike showMenu this does not check whether the menu is visible; it beeps and pauses either
    // way.
    pauseSonar();
    _beeper.tap(true);
    m_mainMenu->hide();
    tryHideOverlay();
    _mainWindow()->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(100, this, &Overlay::unpauseSonar);
}

void Overlay::showDialog(LDialog *dialog, QPoint pos, QObject *requestor)
{
    if (!dialog)
        return;
    // Without a requestor the focused widget is used, except the agreement buttons, which are left
    // as no requestor so focus does not return to them on close.
    if (!requestor) {
        QWidget *focus = QApplication::focusWidget();
        const bool onAgreement = focus
                                 && (focus->objectName() == QLatin1String("btnAccept")
                                     || focus->objectName() == QLatin1String("btnDecline"));
        if (!onAgreement)
            requestor = focus;
    }
    dialog->setParent(m_dialogLayer);
    dialog->installEventFilter(this);
    dialog->setRequestor(requestor);
    // The two keypads are placed at fixed points and the given position is ignored for them.
    if (dialog->objectName() == QLatin1String("UserKeypad"))
        dialog->move(50, 340);
    else if (dialog->objectName() == QLatin1String("WaypointKeypad"))
        dialog->move(130, 340);
    else
        dialog->move(pos);
    dialog->show();
    if (isHidden())
        show();
    activateWindow();
    dialog->setFocus(Qt::OtherFocusReason);
}

void Overlay::closeDialog(LDialog *dialog)
{
    if (!dialog)
        return;
    // The requestor is read before detaching, because once the dialog has no parent it no longer
    // counts for the mask or isDialogShowing.
    QObject *requestor = dialog->requestor();
    dialog->removeEventFilter(this);
    dialog->setParent(nullptr);
    updateShape();
    tryHideOverlay();
    // A requestor that is not a widget, such as the app state during power-off, gets no focus
    // back.
    if (auto *widget = qobject_cast<QWidget *>(requestor))
        widget->setFocus(Qt::OtherFocusReason);
    // Deletion waits for the event loop, so this may be called from the dialog's own code.
    dialog->deleteLater();
}

void Overlay::hideAllDialogs()
{
    // Children are deleted at once until none remains; requestors get no focus back.
    while (QWidget *child = m_dialogLayer->findChild<QWidget *>())
        delete child;
    updateShape();
    tryHideOverlay();
}

void Overlay::hideAll()
{
    pauseSonar();
    m_mainMenu->hide();
    hideAllDialogs();
    // The overlay is hidden outright rather than through tryHideOverlay, since menu and dialogs
    // are already gone.
    hide();
    _mainWindow()->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(100, this, &Overlay::unpauseSonar);
}

bool Overlay::systemKeyPressEvent(QKeyEvent *event)
{
    return _mainWindow()->systemKeyPressEvent(event);
}

bool Overlay::systemKeyReleaseEvent(QKeyEvent *event)
{
    return _mainWindow()->systemKeyReleaseEvent(event);
}

bool Overlay::isDialogShowing() const
{
    // Any child object of the layer counts, hidden or not.
    return !m_dialogLayer->children().isEmpty();
}

void Overlay::tryHideOverlay()
{
    if (isMenuShowing() || isDialogShowing())
        return;
    hide();
    _mainWindow()->activateWindow();
}
