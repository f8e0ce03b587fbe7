/*
 * Drives MainWindow's system-key handlers, language switching, focus recovery, waypoint capture,
 * sonar recording and menu closing. The fixture sets the application state to Running. On teardown
 * it returns to Booting, delivers any pending power-off timer by hand and hides the overlay. Key
 * events come from the press and release helpers and go straight to systemKeyPressEvent or
 * systemKeyReleaseEvent, whose boolean result says whether the window consumed the key. Long
 * presses are made with hold, a first press followed by auto-repeats, and the repeat counters the
 * window exposes are checked after each step.
 */
#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/overlay.h"
#include "forms/infobox.h"
#include "forms/mainmenu.h"
#include "forms/mapmenu.h"
#include "platform/shellrunner.h"
#include "support/cardslot.h"
#include "support/sandbox.h"
#include "widgets/lkeynavwidget.h"
#include "widgets/ltabbar.h"
#include "widgets/ltabwidget.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimerEvent>

#include <gtest/gtest.h>

namespace {
// Builds a key press with no text. autoRepeat marks the repeats a held key produces after its
// first press; the handlers count these toward a long press.
QKeyEvent press(int key, bool autoRepeat = false, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
}

// The release counterpart. The handlers treat an auto-repeated release differently from the final
// one, so the flag is passed through.
QKeyEvent release(int key, bool autoRepeat = false)
{
    return QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
}

// Each test starts in Running, which the power-key test relies on to see the move to PoweringOff.
class MainWindowTest : public SandboxTest
{
protected:
    MainWindowTest() { _AppState.setAppState(AppState::Running); }
    // The timer id is read before the state is changed, and the timer event is then delivered by
    // hand. A power-off started by a test is settled here rather than firing during a later one.
    ~MainWindowTest() override
    {
        // Leave no power-off pending for the next test.
        const int timer = _AppState.powerOffTimerId();
        _AppState.setAppState(AppState::Booting);
        // -1 stands for no power-off timer pending.
        if (timer != -1) {
            QTimerEvent event(timer);
            QCoreApplication::sendEvent(&_AppState, &event);
        }
        // Hides dialogs and menus a test left showing, so the next test starts with nothing on the
        // overlay.
        _Overlay()->hideAll();
    }

    // Returns whether the window consumed the press, which is what most expectations below check.
    bool keyPress(int key, bool autoRepeat = false)
    {
        QKeyEvent event = press(key, autoRepeat);
        return window->systemKeyPressEvent(&event);
    }
    bool keyRelease(int key, bool autoRepeat = false)
    {
        QKeyEvent event = release(key, autoRepeat);
        return window->systemKeyReleaseEvent(&event);
    }
    // A first press and n auto-repeats.
    void hold(int key, int repeats)
    {
        // hold(key, 14) sends 15 press events in all: one first press and 14 repeats.
        keyPress(key);
        for (int i = 0; i < repeats; ++i)
            keyPress(key, true);
    }

    // Every test drives the application's main window, except the waypoint test's short press,
    // which builds one of its own.
    MainWindow *window = _mainWindow();
};
} // namespace

TEST_F(MainWindowTest, PowerKeyHeldFor15RepeatsPowersOff)
{
    // The first press and 14 repeats fall one short of the power-off threshold, so the state stays
    // Running.
    hold(Qt::Key_Print, 14);
    EXPECT_EQ(_AppState.appState(), AppState::Running);
    // Releasing early and pressing again counts from 0.
    keyRelease(Qt::Key_Print);
    // The release reset the counter, so the second hold again reaches exactly 14, not 28.
    hold(Qt::Key_Print, 14);
    EXPECT_EQ(window->powerKeyRepeats(), 14);
    EXPECT_EQ(_AppState.appState(), AppState::Running);
    // The 15th repeat is consumed and moves the application to PoweringOff.
    EXPECT_TRUE(keyPress(Qt::Key_Print, true));
    EXPECT_EQ(_AppState.appState(), AppState::PoweringOff);
    EXPECT_FALSE(ShellRunner::recorded().contains(QStringLiteral("poweroff")))
        << "nothing runs before the power-off delay";
}

TEST_F(MainWindowTest, KeysWithModifiersAreNotSystemKeys)
{
    // Print with Shift held is not a system key. F1 and F12 are not system keys even without
    // modifiers, while F7 and F8 are.
    QKeyEvent event = press(Qt::Key_Print, false, Qt::ShiftModifier);
    EXPECT_FALSE(window->systemKeyPressEvent(&event));
    EXPECT_FALSE(keyPress(Qt::Key_F1));
    EXPECT_FALSE(keyPress(Qt::Key_F12));
    EXPECT_TRUE(keyPress(Qt::Key_F7));
    EXPECT_TRUE(keyPress(Qt::Key_F8));
}

TEST_F(MainWindowTest, LongPressFiresOnceOnThe12thRepeat)
{
    const int keys[] = {Qt::Key_F9, Qt::Key_F10, Qt::Key_F11};
    for (int key : keys) {
        // Eleven repeats leave the key's counter at 11. hold(key, 0) is a single fresh press with
        // no repeats, and it must bring the counter back to 0.
        hold(key, 11);
        // Each key has its own counter: F9 the map-only one, F10 the backlight one, F11 the
        // waypoint one.
        int repeats = key == Qt::Key_F9    ? window->mapOnlyKeyRepeats()
                      : key == Qt::Key_F10 ? window->backlightKeyRepeats()
                                           : window->waypointKeyRepeats();
        EXPECT_EQ(repeats, 11) << key;
        hold(key, 0);
        repeats = key == Qt::Key_F9    ? window->mapOnlyKeyRepeats()
                  : key == Qt::Key_F10 ? window->backlightKeyRepeats()
                                       : window->waypointKeyRepeats();
        EXPECT_EQ(repeats, 0) << "a new press restarts the count";
    }
}

TEST_F(MainWindowTest, F9AndF10ReleasesDependOnTheLongPress)
{
    // Short presses pass their release on.
    keyPress(Qt::Key_F9);
    EXPECT_FALSE(keyRelease(Qt::Key_F9));
    keyPress(Qt::Key_F10);
    EXPECT_FALSE(keyRelease(Qt::Key_F10));
    // An F10 release flagged as auto-repeat is consumed even though the plain release before it
    // was not.
    EXPECT_TRUE(keyRelease(Qt::Key_F10, true)) << "auto-repeated F10 releases are consumed";

    // After a long press F9's release does not open the menu and stays
    // unconsumed; F10's is consumed.
    hold(Qt::Key_F9, 12);
    EXPECT_FALSE(keyRelease(Qt::Key_F9));
    EXPECT_EQ(window->mapOnlyKeyRepeats(), 12) << "the long press is not reset by its release";
    // After F10's long press its release is consumed. A lone F11 release with no press in this
    // test is consumed as well.
    hold(Qt::Key_F10, 12);
    EXPECT_TRUE(keyRelease(Qt::Key_F10));
    EXPECT_TRUE(keyRelease(Qt::Key_F11));
}

TEST_F(MainWindowTest, RepeatsWhileADialogShowsAreConsumedWithoutCounting)
{
    keyPress(Qt::Key_F9);
    // The dialog appears after the first F9 press. All 20 repeats that follow are consumed, but
    // none is counted, so the counter stays at the 0 the fresh press set.
    _Overlay()->showDialog(new InfoBox(QStringLiteral("x"), 0, 14), QPoint(), window);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(keyPress(Qt::Key_F9, true));
    EXPECT_EQ(window->mapOnlyKeyRepeats(), 0);
    // F7 is still consumed while the dialog shows.
    EXPECT_TRUE(keyPress(Qt::Key_F7));
    EXPECT_FALSE(keyRelease(Qt::Key_F9)) << "F9 released over a dialog is passed on";
}

TEST_F(MainWindowTest, SameLanguageEmitsNothingAndUnknownLanguageLoadsEnglish)
{
    QSignalSpy changing(window, &MainWindow::signalLanguageChanging);
    QSignalSpy changed(window, &MainWindow::signalLanguageChanged);

    // Switching to French emits one changing and one changed signal and sets the default locale to
    // fr_FR.
    window->slotLanguage(Language::French);
    EXPECT_EQ(QLocale().name(), QStringLiteral("fr_FR"));
    EXPECT_EQ(QCoreApplication::translate("AppState", "Powering Off"), QStringLiteral("Extinction"))
        << "the French file beside the executable is loaded";
    // Asking again for the language already set is ignored, so both counts stay at 1.
    window->slotLanguage(Language::French);
    EXPECT_EQ(changing.count(), 1);
    EXPECT_EQ(changed.count(), 1);

    // The out-of-list value 7 is stored as given. The locale falls back to en_US and the strings
    // to their untranslated English, and a change is still emitted, so the changed count becomes
    // 2.
    window->slotLanguage(Language::Languages(7));
    EXPECT_EQ(window->language(), 7);
    EXPECT_EQ(QLocale().name(), QStringLiteral("en_US"));
    EXPECT_EQ(QCoreApplication::translate("AppState", "Powering Off"), QStringLiteral("Powering Off"));
    EXPECT_EQ(changed.count(), 2);
    // Restores English so later tests see untranslated text.
    window->slotLanguage(Language::English);
}

TEST_F(MainWindowTest, LostFocusReturnsToTheVisibleTabWidgetOfThePage)
{
    // A top-level window holding a tab widget whose only page contains a button.
    QWidget top;
    auto *tabs = new LTabWidget(&top);
    auto *page = new QWidget;
    tabs->addTab(page, QStringLiteral("Page"));
    auto *button = new QPushButton(page);
    top.show();
    // The hidden button can no longer hold focus, which is the situation slotFocusChanged recovers
    // from.
    button->hide();

    // Focus lost from the hidden button goes to the tab bar of the LTabWidget holding its page,
    // and the tab widget's highlight is turned on.
    window->slotFocusChanged(button, nullptr);
    EXPECT_TRUE(tabs->highlighted());
    EXPECT_TRUE(tabs->shouldHighlight());
    EXPECT_EQ(top.focusWidget(), tabs->lTabBar());
}

TEST_F(MainWindowTest, LostFocusOutsideTheMainWindowClosesEverything)
{
    _Overlay()->showDialog(new InfoBox(QStringLiteral("x"), 0, 14), QPoint(), window);
    ASSERT_TRUE(_Overlay()->isDialogShowing());

    // Focus moving to a usable widget changes nothing.
    QPushButton visible;
    visible.show();
    window->slotFocusChanged(nullptr, &visible);
    EXPECT_TRUE(_Overlay()->isDialogShowing());

    // A widget of the main window itself: nothing more to do.
    QWidget inside(window);
    window->slotFocusChanged(&inside, nullptr);
    EXPECT_TRUE(_Overlay()->isDialogShowing());

    // Focus lost from nowhere: everything is hidden.
    window->slotFocusChanged(nullptr, nullptr);
    EXPECT_FALSE(_Overlay()->isDialogShowing());
    // Hiding everything also hides the overlay window itself.
    EXPECT_FALSE(_Overlay()->isVisible());
}


TEST_F(MainWindowTest, WaypointKeyCapturesOnAShortPressAndOpensTheListOnALongOne)
{
    // Looks for the capture dialog by its object name on the overlay's dialog layer.
    const auto editShown = [] {
        return _Overlay()->dialogLayer()->findChild<QWidget *>(QStringLiteral("WaypointEdit"))
            != nullptr;
    };
    // A window of its own: earlier tests quit the application, which takes
    // the shared window's chart side down.
    MainWindow own(nullptr, Qt::FramelessWindowHint);
    // A short press: one first press, then an auto-repeated release, then the final release.
    QKeyEvent first = press(Qt::Key_F11);
    QKeyEvent repeated = release(Qt::Key_F11, true);
    QKeyEvent last = release(Qt::Key_F11);
    own.systemKeyPressEvent(&first);
    EXPECT_TRUE(own.systemKeyReleaseEvent(&repeated)) << "auto-repeated releases capture nothing";
    EXPECT_FALSE(editShown());
    // Only the final release of a short press is what opens the waypoint editor.
    EXPECT_TRUE(own.systemKeyReleaseEvent(&last));
    EXPECT_TRUE(editShown());
    _Overlay()->hideAll();

    // Twelve repeats on the main window is a long press. It opens the menu with the show-waypoints
    // check box as the current widget of its navigation page.
    hold(Qt::Key_F11, 12);
    EXPECT_TRUE(_Overlay()->isMenuShowing());
    QWidget *showWaypoints = _MainMenu()->getWidget(QStringLiteral("cbShowWaypoints"));
    ASSERT_NE(showWaypoints, nullptr);
    EXPECT_EQ(LKeyNavWidget::widgetsNavWidget(showWaypoints)->currentWidget(), showWaypoints);
    EXPECT_TRUE(keyRelease(Qt::Key_F11));
    EXPECT_FALSE(editShown()) << "the long press's release captures nothing";
}

TEST_F(MainWindowTest, RecordingStartsOnlyOnAMountedCard)
{
    // The message of the most recently shown InfoBox, or an empty string when none shows.
    const auto shown = [] {
        const auto boxes = _Overlay()->dialogLayer()->findChildren<InfoBox *>();
        return boxes.isEmpty() ? QString() : boxes.last()->message();
    };
    // The card's mount point, located inside the test's sandbox.
    const QString card = sandbox.path(QLatin1String(SDCard::firstPartitionMount));
    // With no card in the reader, the request only shows the No SD Card message.
    window->setRecordingSonar(true);
    EXPECT_EQ(shown(), QStringLiteral("No SD Card"));

    // In the reader and its mount point there (a folder in RAM on the unit),
    // but not mounted yet: nothing goes there.
    CardSlot::insert();
    ASSERT_TRUE(QDir().mkpath(card));
    // Clears the earlier message so shown() reads the one from this attempt.
    _Overlay()->hideAllDialogs();
    window->setRecordingSonar(true);
    EXPECT_EQ(shown(), QStringLiteral("No SD Card"));
    // Nothing was written into the mount-point folder while the card was not mounted.
    EXPECT_TRUE(QDir(card).isEmpty());

    CardSlot::mount();
    _Overlay()->hideAllDialogs();
    window->setRecordingSonar(true);
    EXPECT_EQ(shown(), QStringLiteral("Recording Sonar"));
    // Once recording stops, something has been written below the mount point.
    window->setRecordingSonar(false);
    EXPECT_FALSE(QDir(card).isEmpty());
}

// F10 closes the menu wherever the keys are: on the main tabs, on the map
// menu's tabs (which once kept it for the long press of the backlight key)
// and inside every page of both.
TEST_F(MainWindowTest, F10ClosesTheMenuFromEveryTabAndPage)
{
    MainMenu *menu = _MainMenu();
    LTabWidget *map = menu->mapMenu();
    ASSERT_NE(map, nullptr);
    ASSERT_GT(map->count(), 0);
    // Opens the menu, sends F10 to the given widget and checks that the menu closed. Each place is
    // tried from a freshly shown menu.
    const auto closes = [&](QWidget *target, const QString &where) {
        _Overlay()->showMenu();
        ASSERT_TRUE(_Overlay()->isMenuShowing()) << where.toStdString();
        QTest::keyClick(target, Qt::Key_F10);
        EXPECT_FALSE(_Overlay()->isMenuShowing()) << where.toStdString();
        _Overlay()->hideAll();
    };
    // Walks every main tab. The tab holding the map menu is walked through each of the map's
    // sub-tabs instead, and the loop then moves on.
    for (int tab = 0; tab < menu->count(); ++tab) {
        menu->setCurrentIndex(tab);
        closes(menu, QStringLiteral("main tab %1").arg(tab));
        // The map menu may be the tab's page itself or nested inside it.
        if (menu->widget(tab)->isAncestorOf(map) || menu->widget(tab) == map) {
            for (int sub = 0; sub < map->count(); ++sub) {
                map->setCurrentIndex(sub);
                const QString name = map->tabText(sub);
                closes(map, QStringLiteral("map tab ") + name);
                QWidget *page = map->widget(sub);
                auto *nav = qobject_cast<LKeyNavWidget *>(page);
                // Inside a page, the key goes to the navigation widget's current widget when there
                // is one, and otherwise to the page itself.
                closes(nav && nav->currentWidget() ? nav->currentWidget() : page,
                       QStringLiteral("inside map page ") + name);
            }
            continue;
        }
        auto *nav = qobject_cast<LKeyNavWidget *>(menu->widget(tab));
        closes(nav && nav->currentWidget() ? nav->currentWidget() : menu->widget(tab),
               QStringLiteral("inside main page %1").arg(tab));
    }
}
