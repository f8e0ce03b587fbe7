/*
 * Drives the EULA screen with key events sent to its focus widget, and checks the focus and the
 * application state that F12 leads to. Each test starts in Ready with the screen shown and active.
 */
#include "app/appstate.h"
#include "app/eula.h"
#include "app/overlay.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimerEvent>

#include <gtest/gtest.h>

namespace {
class EulaTest : public SandboxTest
{
protected:
    EulaTest()
    {
        _AppState.setAppState(AppState::Ready);
        screen.show();
        QApplication::setActiveWindow(&screen);
    }
    ~EulaTest() override
    {
        const int timer = _AppState.powerOffTimerId();
        // Booting is set first, so any pending power-off timer delivered next finds the state
        // changed and does nothing.
        _AppState.setAppState(AppState::Booting);
        if (timer != -1) {
            QTimerEvent event(timer);
            QCoreApplication::sendEvent(&_AppState, &event);
        }
        _Overlay()->hideAll();
    }

    void key(int k)
    {
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
        // Keys go where the focus really is, or to the screen itself when nothing inside has it.
        QApplication::sendEvent(screen.focusWidget() ? screen.focusWidget() : &screen, &event);
    }
    QPushButton *button(const char *name) { return screen.findChild<QPushButton *>(name); }

    EULA screen;
};
} // namespace

TEST_F(EulaTest, AgreeHasTheFocusAndF3F4MoveBetweenTheButtons)
{
    EXPECT_EQ(screen.focusWidget(), button("btnAccept"));
    key(Qt::Key_F4);
    EXPECT_EQ(screen.focusWidget(), button("btnDecline"));
    key(Qt::Key_F3);
    EXPECT_EQ(screen.focusWidget(), button("btnAccept"));
}

TEST_F(EulaTest, F12OnAgreeRunsTheUnit)
{
    key(Qt::Key_F12);
    EXPECT_EQ(_AppState.appState(), AppState::Running);
    EXPECT_FALSE(screen.isVisible());
}

TEST_F(EulaTest, F12OnDeclinePowersOff)
{
    key(Qt::Key_F4);
    key(Qt::Key_F12);
    EXPECT_EQ(_AppState.appState(), AppState::PoweringOff);
}
