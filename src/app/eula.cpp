/*
 * Builds a full-screen agreement page with read-only text and two buttons, driven by the unit's
 * function keys. F1 and F2 scroll the text, F3 and F4 move focus between the buttons, and F12
 * presses the focused one. Accepting closes the page and moves the global AppState to Running.
 * Declining moves it to PoweringOff and leaves the page shown.
 */
#include "eula.h"

#include "app/appstate.h"
#include "app/mainwindow.h"
#include "hardware/lcd.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

EULA::EULA(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , m_text(new QTextEdit(this))
    , m_accept(new QPushButton(tr("I Agree"), this))
    , m_decline(new QPushButton(tr("I Decline"), this))
{
    setObjectName(QStringLiteral("EULA"));
    // The page covers the whole panel, from its top left corner.
    setGeometry(QRect(QPoint(0, 0), Lcd::size()));
    setStyleSheet(QStringLiteral(
        "EULA { background: #10202e; }"
        "QLabel { color: #e8eef4; }"
        "QTextEdit { background: #f4f6f8; color: #1a1a1a; border: 1px solid #7fa7c9;"
        " border-radius: 6px; padding: 6px; }"
        "QPushButton { background: #2c4a63; color: white; border: 2px solid #4d7595;"
        " border-radius: 8px; padding: 8px 28px; }"
        "QPushButton:focus { background: #e8a23a; color: #10202e; border-color: #ffd38a; }"));
    // Without this attribute, a plain QWidget subclass would not paint the style sheet's
    // background.
    setAttribute(Qt::WA_StyledBackground);

    auto *title = new QLabel(tr("Ordo GPS — Safe Use on the Ice"), this);
    QFont titleFont(QStringLiteral("Arial"), 20, QFont::Bold);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    m_text->setObjectName(QStringLiteral("textEdit"));
    m_text->setReadOnly(true);
    // The text never takes focus, so focus always stays on a button for F12, and the text scrolls
    // only through F1 and F2.
    m_text->setFocusPolicy(Qt::NoFocus);
    m_text->setFont(QFont(QStringLiteral("Arial"), 13));
    m_text->setHtml(tr(
        "<p>This unit is an aid to fishing and navigation. It does not replace your own "
        "judgement, an official chart or a check of the ice.</p>"
        "<p><b>Ice thickness and safety are never shown by this unit.</b> Always test the ice "
        "before you step on it, fish with a companion and carry ice picks and a throw line.</p>"
        "<p>Depths, positions and chart data can be wrong or out of date. Sonar echoes are "
        "affected by water conditions, the transducer's position and interference from other "
        "sonars. GPS positions depend on the satellites in view.</p>"
        "<p>Do not watch the screen while driving a vehicle or a boat.</p>"
        "<p>By selecting <b>I Agree</b> you accept that you use the unit and its data at your "
        "own risk. Select <b>I Decline</b> to switch the unit off.</p>"));

    m_accept->setObjectName(QStringLiteral("btnAccept"));
    m_decline->setObjectName(QStringLiteral("btnDecline"));
    for (QPushButton *button : {m_accept, m_decline}) {
        button->setFont(QFont(QStringLiteral("Arial"), 14, QFont::Bold));
        button->setFocusPolicy(Qt::StrongFocus);
    }
    connect(m_accept, &QPushButton::clicked, this, &EULA::accept);
    connect(m_decline, &QPushButton::clicked, this, &EULA::decline);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_accept);
    buttons->addSpacing(40);
    buttons->addWidget(m_decline);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 24, 40, 24);
    layout->setSpacing(16);
    layout->addWidget(title);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
}

void EULA::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    activateWindow();
    // Focus is reset to I Agree at every show, so F12 always has a target straight away.
    m_accept->setFocus(Qt::OtherFocusReason);
}

void EULA::accept()
{
    // With WA_DeleteOnClose set by its creator, closing also deletes the page before the state
    // change runs the unit.
    close();
    _AppState.setAppState(AppState::Running);
}

void EULA::decline()
{
    // The page is not closed, so it stays on screen while the power-off steps run.
    _AppState.setAppState(AppState::PoweringOff);
}

void EULA::keyPressEvent(QKeyEvent *event)
{
    // Keys with any modifier skip this handling and go to the base class.
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Print:
            // The screenshot key is handed to the main window's system key handling.
            _mainWindow()->systemKeyPressEvent(event);
            return;
        case Qt::Key_F1:
        case Qt::Key_F2: {
            // Scroll the agreement text.
            QKeyEvent scroll(event->type(), event->key() == Qt::Key_F1 ? Qt::Key_Up : Qt::Key_Down,
                             Qt::NoModifier);
            // sendEvent delivers synchronously, so the stack-allocated event is still valid.
            QApplication::sendEvent(m_text, &scroll);
            return;
        }
        case Qt::Key_F3:
            m_accept->setFocus(Qt::OtherFocusReason);
            return;
        case Qt::Key_F4:
            m_decline->setFocus(Qt::OtherFocusReason);
            return;
        case Qt::Key_F12:
            // F12 acts only when a button has focus, but it is consumed either way.
            if (QWidget *focus = focusWidget(); focus == m_accept || focus == m_decline)
                static_cast<QPushButton *>(focus)->click();
            return;
        default:
            break;
        }
    }
    // Unhandled keys, including modified ones, go to the default handling.
    QWidget::keyPressEvent(event);
}
