/*
 * Tests the key-driven widgets. F1 to F4 move focus up, down, left and right across an
 * LKeyNavWidget page, and step and enter tabs of an LTabWidget. The controls are also tested:
 * combo box, check box, slider, dialog, title icon and image scaling. activate makes each
 * top-level widget the active window so focus changes happen. press sends a key to whatever has
 * the focus, falling back to a given widget. Each move is checked against the current widget, the
 * focus, the highlight and the beeper's tap count.
 */
#include "app/overlay.h"
#include "forms/mainmenu.h"
#include "forms/sonarmenuform.h"
#include "hardware/beeper.h"
#include "settings/usersettings.h"
#include "support/sandbox.h"
#include "widgets/lborderwidget.h"
#include "widgets/lcheckbox.h"
#include "widgets/lcombobox.h"
#include "widgets/limage.h"
#include "widgets/lkeynavwidget.h"
#include "widgets/lpushbutton.h"
#include "widgets/lslider.h"
#include "widgets/ltabbar.h"
#include "widgets/ltabwidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <string>

namespace {
// Shows a top-level widget and makes it the active window, so focus moves
// and focus events happen as on the unit.
void activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // Being a void helper, a failure here ends only this call, not the calling test.
    ASSERT_EQ(QApplication::activeWindow(), window) << "could not activate the test window";
}

// A key as the unit sends it: to whatever has the focus.
void press(Qt::Key key, QWidget *fallback)
{
    // With no focus widget, the key goes to the fallback instead.
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : fallback, key);
}

// A page of known geometry:
//
//   a(10,10)                          f(300,10)
//   b(10,60)       c(150,60)
//   d(10,110)
//        e(105,160)
class NavigationTest : public SandboxTest
{
protected:
    NavigationTest()
    {
        page.resize(400, 220);
        // c first, so that finding b first is not a matter of order.
        for (const auto &[name, rect] :
             std::map<std::string, QRect> { { "c", { 150, 60, 80, 30 } },
                                            { "a", { 10, 10, 80, 30 } },
                                            { "b", { 10, 60, 80, 30 } },
                                            { "d", { 10, 110, 80, 30 } },
                                            { "e", { 105, 160, 80, 30 } },
                                            { "f", { 300, 10, 80, 30 } } }) {
            // Each button is owned by the page and is found again by its object name.
            auto *button = new LPushButton(&page);
            button->setObjectName(QString::fromStdString(name));
            button->setGeometry(rect);
        }
        activate(&page);
    }
    QWidget *widget(const char *name) { return page.findChild<QWidget *>(QLatin1String(name)); }

    LKeyNavWidget page { QStringLiteral("Page") };
};
} // namespace

// F1 moves up, F2 down, F3 left and F4 right. From a, b and c are both 50 px below, but c lies 140
// px to the side, beyond the reach of less than 100 px.
TEST_F(NavigationTest, EachDirectionFindsTheNearestWidgetWithinReach)
{
    const struct
    {
        const char *from;
        Qt::Key key;
        const char *to;
    } moves[] = {
        { "a", Qt::Key_F2, "b" }, // c is as near but 140 px to the side
        { "b", Qt::Key_F1, "a" }, { "b", Qt::Key_F4, "c" },
        { "c", Qt::Key_F2, "e" }, // d is out of reach, e 45 px aside
        { "d", Qt::Key_F2, "e" }, // 95 px aside: still within reach
        { "a", Qt::Key_F4, "c" }, // nearer horizontally than f
        { "f", Qt::Key_F3, "c" }, { "e", Qt::Key_F3, "d" },
        { "c", Qt::Key_F3, "b" },
    };
    for (const auto &m : moves) {
        page.setCurrentWidget(widget(m.from));
        const unsigned taps = _beeper.tapCount();
        press(m.key, &page);
        EXPECT_EQ(page.currentWidget(), widget(m.to)) << m.from << " key " << m.key;
        EXPECT_EQ(QApplication::focusWidget(), widget(m.to)) << m.from;
        EXPECT_TRUE(static_cast<LPushButton *>(widget(m.to))->highlighted()) << m.to;
        // A successful move taps the beeper exactly once.
        EXPECT_EQ(_beeper.tapCount(), taps + 1) << m.from;
    }
}

// Each edge has nothing within reach in its direction; the current widget, its rectangle and the
// tap count stay unchanged.
TEST_F(NavigationTest, NothingInThatDirectionMeansNoMoveAndNoSound)
{
    const struct
    {
        const char *from;
        Qt::Key key;
    } edges[]
        = { { "e", Qt::Key_F2 }, { "f", Qt::Key_F4 }, { "a", Qt::Key_F3 }, { "f", Qt::Key_F2 } };
    for (const auto &e : edges) {
        page.setCurrentWidget(widget(e.from));
        const QRect before = page.currentWidgetRect();
        const unsigned taps = _beeper.tapCount();
        press(e.key, &page);
        EXPECT_EQ(page.currentWidget(), widget(e.from)) << e.from;
        EXPECT_EQ(page.currentWidgetRect(), before);
        EXPECT_EQ(_beeper.tapCount(), taps) << e.from;
    }
}

TEST_F(NavigationTest, ReachIsStrictlyLessThanAHundredPixels)
{
    auto *below = new LPushButton(&page);
    below->show();
    // f sits at x 300 and the new button at 300 ± offset, below it; ±99 is within reach and ±100
    // is not.
    for (const int offset : { 99, 100, -99, -100 }) {
        page.setCurrentWidget(widget("f"));
        below->setGeometry(300 + offset, 200, 10, 10);
        page.nextWidgetDown(false);
        EXPECT_EQ(page.currentWidget() == below, std::abs(offset) < 100) << offset;
    }
}

// From a, b is hidden and d is disabled, so down leads to e. Each call moves the current widget,
// so the second starts from e and finds the button inside the border.
TEST_F(NavigationTest, HiddenAndDisabledWidgetsAreSkippedAndGroupsAreLookedInto)
{
    widget("b")->hide();
    widget("d")->setEnabled(false);
    auto *border = new LBorderWidget(&page);
    border->setGeometry(0, 190, 200, 30);
    auto *inner = new LPushButton(border);
    inner->setGeometry(10, 5, 50, 20);
    border->show();
    page.setCurrentWidget(widget("a"));
    EXPECT_EQ(page.nextWidgetDown(false), widget("e"));
    // In page coordinates: the border's (0,190) plus the button's (10,5).
    EXPECT_EQ(page.navWidgetRect(inner), QRect(10, 195, 50, 20));
    EXPECT_EQ(page.nextWidgetDown(false), inner);
}

TEST_F(NavigationTest, EnteringThePageRestoresTheRememberedWidget)
{
    page.setCurrentWidget(widget("c"));
    // Focus is moved elsewhere first, so the check shows that focusing the page hands it to c.
    widget("f")->setFocus();
    page.setFocus();
    EXPECT_EQ(QApplication::focusWidget(), widget("c"));

    LKeyNavWidget fresh { QStringLiteral("Fresh") };
    auto *only = new LPushButton(&fresh);
    only->setGeometry(200, 5, 40, 20);
    activate(&fresh);
    fresh.setFocus();
    // Nothing below or right of the top-left corner within reach but this.
    EXPECT_EQ(QApplication::focusWidget(), only);
}

namespace {
// Three pages, each with one button at (20,20); tabs takes ownership of each page and pages only
// points at them. The tab text is left empty here, and the test at 846 shows it taken from the
// page title.
class TabWidgetTest : public SandboxTest
{
protected:
    TabWidgetTest()
    {
        for (int i = 0; i < 3; ++i) {
            auto *page = new LKeyNavWidget(QStringLiteral("Page%1").arg(i));
            auto *button = new LPushButton(page);
            button->setObjectName(QStringLiteral("button%1").arg(i));
            button->setGeometry(20, 20, 80, 30);
            page->setTitle(QStringLiteral("Tab %1").arg(i));
            pages[i] = page;
            tabs.addTab(page, QString());
        }
        tabs.resize(400, 300);
        activate(&tabs);
        tabs.setFocus();
    }

    LTabWidget tabs;
    LKeyNavWidget *pages[3] {};
};
} // namespace

TEST_F(TabWidgetTest, F3AndF4WrapAroundTheTabs)
{
    const struct
    {
        Qt::Key key;
        int expected;
    } steps[] = { { Qt::Key_F3, 2 }, { Qt::Key_F4, 0 }, { Qt::Key_F4, 1 }, { Qt::Key_F3, 0 } };
    for (const auto &s : steps) {
        press(s.key, &tabs);
        EXPECT_EQ(tabs.currentIndex(), s.expected);
    }
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Tab 0"));
}

// F4 picks tab 1 and F2 enters it, focusing its top button and dropping the tab bar's highlight.
// F1 from that top row gives the focus back to the tab bar, clears the page's current widget and
// taps once.
TEST_F(TabWidgetTest, F2EntersThePageAndF1FromItsTopRowReturnsToTheTabBar)
{
    tabs.setShouldHighlight(true);
    press(Qt::Key_F4, &tabs);
    press(Qt::Key_F2, &tabs);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("button1"));
    EXPECT_FALSE(tabs.shouldHighlight());

    const unsigned taps = _beeper.tapCount();
    press(Qt::Key_F1, &tabs);
    EXPECT_TRUE(tabs.shouldHighlight());
    EXPECT_EQ(QApplication::focusWidget(), tabs.lTabBar());
    EXPECT_EQ(pages[1]->currentWidget(), nullptr);
    EXPECT_EQ(_beeper.tapCount(), taps + 1);
    // The keys work the tab bar again.
    press(Qt::Key_F4, &tabs);
    EXPECT_EQ(tabs.currentIndex(), 2);
}

// A tab widget nested as a fourth tab: F2 enters it and it takes the highlight. F1 sent to it
// passes the highlight and focus up to the outer tab bar.
TEST_F(TabWidgetTest, F1InAnInnerTabWidgetClimbsToTheOuterOne)
{
    auto *inner = new LTabWidget;
    inner->addTab(new LKeyNavWidget(QStringLiteral("InnerPage")), QStringLiteral("Inner"));
    tabs.addTab(inner, QString());
    tabs.setCurrentWidget(inner);
    press(Qt::Key_F2, &tabs);
    EXPECT_TRUE(inner->shouldHighlight());
    EXPECT_FALSE(tabs.shouldHighlight());
    press(Qt::Key_F1, inner);
    EXPECT_FALSE(inner->shouldHighlight());
    EXPECT_TRUE(tabs.shouldHighlight());
    EXPECT_EQ(QApplication::focusWidget(), tabs.lTabBar());
}

// In the light scheme the current tab shows the dark icon and the others the light one, and the
// dark scheme swaps them. Pixel (0,0) tells which pixmap was used.
TEST(TitleIconTest, TheCurrentTabStandsOutInEitherScheme)
{
    QPixmap lightPixmap(16, 16), darkPixmap(16, 16);
    lightPixmap.fill(Qt::white);
    darkPixmap.fill(Qt::black);
    LTitleIcon titled;
    titled.setLightIcon(QIcon(lightPixmap));
    titled.setDarkIcon(QIcon(darkPixmap));
    const auto isDark = [&](bool current) {
        return titled.icon(current).pixmap(16).toImage().pixelColor(0, 0) == QColor(Qt::black);
    };
    _userSettings.setSystemColors(LColors::Light);
    EXPECT_TRUE(isDark(true));
    EXPECT_FALSE(isDark(false));
    _userSettings.setSystemColors(LColors::DarkMode);
    EXPECT_FALSE(isDark(true));
    EXPECT_TRUE(isDark(false));
}

namespace {
class ControlsTest : public SandboxTest
{
protected:
    // The page is not activated here; each test activates it after adding its controls.
    ControlsTest() { page.resize(300, 200); }

    LKeyNavWidget page { QStringLiteral("Controls") };
};
} // namespace

TEST_F(ControlsTest, ClosedComboWrapsOpenListStops)
{
    auto *combo = new LComboBox(&page);
    combo->addItems({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    activate(&page);
    combo->setFocus();
    QSignalSpy changed(combo, qOverload<int>(&QComboBox::currentIndexChanged));

    const struct
    {
        Qt::Key key;
        int expected;
    } closed[] = { { Qt::Key_F5, 2 }, { Qt::Key_F6, 0 }, { Qt::Key_F6, 1 } };
    for (const auto &c : closed) {
        QTest::keyClick(combo, c.key);
        EXPECT_EQ(combo->currentIndex(), c.expected);
    }
    EXPECT_EQ(changed.count(), 3);

    QTest::keyClick(combo, Qt::Key_F12);
    ASSERT_TRUE(combo->isListVisible());
    const struct
    {
        Qt::Key key;
        int expected;
    } open[] = { { Qt::Key_F1, 0 }, { Qt::Key_F5, 0 }, { Qt::Key_F2, 1 },
                 { Qt::Key_F6, 2 }, { Qt::Key_F6, 2 }, { Qt::Key_F2, 2 } };
    for (const auto &o : open) {
        QTest::keyClick(combo->view(), o.key);
        EXPECT_EQ(combo->currentIndex(), o.expected);
        EXPECT_EQ(combo->view()->currentIndex().row(), o.expected);
    }
    QTest::keyClick(combo->view(), Qt::Key_F12);
    EXPECT_FALSE(combo->isListVisible());
}

// The first F12 checks the box and starts the hold-off. The next F12 and F5 are swallowed until
// key events are enabled again, after which F5 clears it.
TEST_F(ControlsTest, CheckBoxHoldOffSwallowsABouncingKey)
{
    auto *box = new LCheckBox(&page);
    box->setHoldoffPeriodmS(500);
    activate(&page);
    QTest::keyClick(box, Qt::Key_F12);
    EXPECT_TRUE(box->isChecked());
    QTest::keyClick(box, Qt::Key_F12);
    QTest::keyClick(box, Qt::Key_F5);
    EXPECT_TRUE(box->isChecked());
    box->enableKeyEvents(); // what the hold-off timer does
    QTest::keyClick(box, Qt::Key_F5);
    EXPECT_FALSE(box->isChecked());

    // Without a hold-off every key acts; F5 / F6 set rather than toggle.
    LCheckBox plain;
    const struct
    {
        Qt::Key key;
        bool checked;
    } keys[] = { { Qt::Key_F6, true },
                 { Qt::Key_F6, true },
                 { Qt::Key_F12, false },
                 { Qt::Key_F5, false },
                 { Qt::Key_F12, true } };
    for (const auto &k : keys) {
        QTest::keyClick(&plain, k.key);
        EXPECT_EQ(plain.isChecked(), k.checked);
    }
}

// The slider's status tip names the auto check box, which any change made by key unchecks.
// Focusing the slider highlights its border.
TEST_F(ControlsTest, SliderMovedByHandClearsItsAutoBox)
{
    auto *border = new LBorderWidget(&page);
    auto *slider = new LSlider(border);
    slider->setRange(0, 3);
    slider->setValue(2);
    slider->setStatusTip(QStringLiteral("checkBoxAuto"));
    auto *autoBox = new LCheckBox(&page);
    autoBox->setObjectName(QStringLiteral("checkBoxAuto"));
    autoBox->setChecked(true);
    activate(&page);

    slider->setFocus();
    EXPECT_TRUE(border->highlighted());
    QTest::keyClick(slider, Qt::Key_F6);
    EXPECT_EQ(slider->value(), 3);
    EXPECT_FALSE(autoBox->isChecked());

    autoBox->setChecked(true);
    const unsigned taps = _beeper.tapCount();
    // A key that cannot move the slider changes nothing: no value, no unchecking, no tap.
    QTest::keyClick(slider, Qt::Key_F6); // already at the end
    EXPECT_EQ(slider->value(), 3);
    EXPECT_TRUE(autoBox->isChecked());
    EXPECT_EQ(_beeper.tapCount(), taps);
    QTest::keyClick(slider, Qt::Key_F5);
    EXPECT_EQ(slider->value(), 2);
    autoBox->setFocus();
    EXPECT_FALSE(border->highlighted());
}

// A dialog shown through the overlay closes on F10 with Cancelled as the signal's second argument.
// One inside the sonar menu lets the key reach the menu, which hides itself instead.
TEST_F(ControlsTest, F10ClosesAPopUpButReachesTheMenuInsideIt)
{
    auto *popUp = new LDialog(QStringLiteral("PopUp"));
    _Overlay()->showDialog(popUp, QPoint(10, 10), nullptr);
    QSignalSpy closed(popUp, &LDialog::signalDialogClosed);
    QTest::keyClick(popUp, Qt::Key_F10);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(1).value<DialogResult>(), Cancelled);

    auto *inMenu = new LDialog(QStringLiteral("InMenu"), _MainMenu()->sonarMenu());
    QSignalSpy notClosed(inMenu, &LDialog::signalDialogClosed);
    const unsigned taps = _beeper.tapCount();
    QTest::keyClick(inMenu, Qt::Key_F10);
    EXPECT_EQ(notClosed.count(), 0);
    // The menu got the key and closed itself, with its one click.
    EXPECT_EQ(_beeper.tapCount(), taps + 1);
    EXPECT_TRUE(_MainMenu()->isHidden());
    delete inMenu;
}

TEST(ImageTest, PictureIsScaledToFitAndCentred)
{
    LImage image;
    image.resize(200, 100);
    // The scale is the smaller of 200/width and 100/height, and the scaled picture is centred. For
    // 400×100 that is 0.5, giving 200×50 placed at y (100 − 50) / 2 = 25.
    const struct
    {
        QSize picture;
        double scale;
        QRectF target;
    } cases[] = { { { 100, 100 }, 1.0, { 50, 0, 100, 100 } },
                  { { 400, 100 }, 0.5, { 0, 25, 200, 50 } },
                  { { 50, 100 }, 1.0, { 75, 0, 50, 100 } } };
    for (const auto &c : cases) {
        image.setImage(new QImage(c.picture, QImage::Format_RGB32));
        EXPECT_DOUBLE_EQ(image.scale(), c.scale);
        EXPECT_EQ(image.targetRect(), c.target);
    }
}
