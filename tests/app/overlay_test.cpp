/*
 * Checks how Overlay places, tracks and masks the dialogs it shows, how it picks a dialog's
 * requestor, and that an InfoBox with a period closes itself. Each test gets a sandbox and hides
 * every dialog on teardown. The dialogs are InfoBoxes whose object name decides where the overlay
 * puts them. waitFor runs a local event loop so that timers in the overlay and the dialogs can
 * fire.
 */
#include "app/mainwindow.h"
#include "app/overlay.h"
#include "forms/infobox.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
class OverlayTest : public SandboxTest
{
protected:
    ~OverlayTest() override { overlay->hideAll(); }

    // The object name is what the overlay uses for placement. showDialog reparents the box to the
    // dialog layer.
    static InfoBox *box(const QString &name = QStringLiteral("InfoBox"))
    {
        auto *b = new InfoBox(QStringLiteral("Saved"), 0, 14);
        b->setObjectName(name);
        return b;
    }

    // Runs the event loop until the condition holds or a generous limit passes.
    template<typename Condition>
    static bool waitFor(Condition condition, int limitMs = 5000)
    {
        QEventLoop loop;
        QTimer poll;
        // The 5 ms poll exits the loop with 0 as soon as the condition holds.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (condition())
                loop.exit(0);
        });
        // The single shot exits with 1 once the limit passes, which makes waitFor return false.
        QTimer::singleShot(limitMs, &loop, [&loop] { loop.exit(1); });
        poll.start(5);
        // When the condition already holds, waitFor returns at once without running the loop.
        return condition() || loop.exec() == 0;
    }

    Overlay *overlay = _Overlay();
};
} // namespace

TEST_F(OverlayTest, DialogsArePlacedByName)
{
    const struct {
        const char *name;
        QPoint expected;
    } cases[] = {{"UserKeypad", {50, 340}}, {"WaypointKeypad", {130, 340}}, {"Other", {30, 380}}};
    for (const auto &c : cases) {
        InfoBox *b = box(QString::fromLatin1(c.name));
        overlay->showDialog(b, QPoint(30, 380), _mainWindow());
        EXPECT_EQ(b->pos(), c.expected) << c.name;
        EXPECT_EQ(b->parentWidget(), overlay->dialogLayer());
    }
    // A null dialog with no parent is accepted without crashing.
    overlay->showDialog(nullptr, QPoint(), nullptr);
}

TEST_F(OverlayTest, VisibleExactlyWhileADialogIsShown)
{
    EXPECT_FALSE(overlay->isVisible());
    InfoBox *first = box();
    InfoBox *second = box();
    overlay->showDialog(first, QPoint(), _mainWindow());
    overlay->showDialog(second, QPoint(), _mainWindow());
    EXPECT_TRUE(overlay->isVisible());

    // Closing one of two dialogs keeps the overlay up. It hides only when the last one closes.
    overlay->closeDialog(first);
    EXPECT_TRUE(overlay->isVisible());
    overlay->closeDialog(second);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(overlay->isDialogShowing());

    overlay->showDialog(box(), QPoint(), _mainWindow());
    overlay->showDialog(box(), QPoint(), _mainWindow());
    // hideAllDialogs empties the overlay in one call and hides it as well.
    overlay->hideAllDialogs();
    EXPECT_FALSE(overlay->isDialogShowing());
    EXPECT_FALSE(overlay->isVisible());
}

// The overlay's window covers its dialogs and nothing else: an X server
// without a compositor would show the rest of it black over the sonar.
TEST_F(OverlayTest, ShapedToItsDialogs)
{
    InfoBox *first = box();
    InfoBox *keypad = box(QStringLiteral("UserKeypad"));
    overlay->showDialog(first, QPoint(300, 100), _mainWindow());
    overlay->showDialog(keypad, QPoint(), _mainWindow());
    // The mask is the union of the dialogs' geometries, so a point outside both, such as (5, 5),
    // is not covered.
    const QRegion both = QRegion(first->geometry()) + keypad->geometry();
    EXPECT_EQ(overlay->mask(), both);
    EXPECT_FALSE(overlay->mask().contains(QPoint(5, 5)));

    // The mask follows a resize of a dialog already shown, and it shrinks again when that dialog
    // closes.
    keypad->resize(keypad->size() + QSize(40, 10));
    EXPECT_EQ(overlay->mask(), QRegion(first->geometry()) + keypad->geometry());
    overlay->closeDialog(keypad);
    EXPECT_EQ(overlay->mask(), QRegion(first->geometry()));
}

TEST_F(OverlayTest, RequestorDefaultsToTheFocusUnlessOnTheAgreementButtons)
{
    QWidget screen;
    auto *accept = new QPushButton(&screen);
    accept->setObjectName(QStringLiteral("btnAccept"));
    auto *other = new QPushButton(&screen);
    screen.show();
    // The window must be active for setFocus to take. Where the window manager withholds focus,
    // the test is skipped.
    QApplication::setActiveWindow(&screen);

    accept->setFocus();
    if (QApplication::focusWidget() != accept)
        GTEST_SKIP() << "the window manager gave no focus";
    InfoBox *b = box();
    // No requestor is passed. With focus on the button named btnAccept the box gets no requestor,
    // while focus on any other widget makes that widget the requestor.
    overlay->showDialog(b, QPoint(), nullptr);
    EXPECT_EQ(b->requestor(), nullptr);
    overlay->hideAllDialogs();

    QApplication::setActiveWindow(&screen);
    other->setFocus();
    b = box();
    overlay->showDialog(b, QPoint(), nullptr);
    EXPECT_EQ(b->requestor(), other);
}

TEST_F(OverlayTest, InfoBoxClosesItselfAfterItsPeriod)
{
    // The QPointer turns null when the box deletes itself after its period of 20. The spy checks
    // that the close signal came exactly once.
    QPointer<InfoBox> b = new InfoBox(QStringLiteral("Settings Saved"), 20, 14);
    QSignalSpy closed(b.data(), &LDialog::signalDialogClosed);
    overlay->showDialog(b, QPoint(415, 200), _mainWindow());
    EXPECT_TRUE(waitFor([&] { return b.isNull(); }));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(overlay->isVisible());
}
