/*
 * A tab widget driven by function keys. F3 and F4 cycle the tabs. F2 hands the focus and the
 * highlight down into the current page or an inner tab widget. F1 hands them up to the enclosing
 * tab widget. Other keys go first to the dialog host's system key handling, then to QTabWidget.
 * Every tab change rebuilds the tab texts and icons, so the current tab's icon stands out.
 */
#include "ltabwidget.h"

#include "hardware/beeper.h"
#include "widgets/ldialoghost.h"
#include "widgets/lkeynavwidget.h"
#include "widgets/ltabbar.h"

#include <QKeyEvent>

LTabWidget::LTabWidget(QWidget *parent)
    : QTabWidget(parent)
    , m_tabBar(new LTabBar(this))
{
    setTabBar(m_tabBar);
    // updateTabs is overloaded, so qOverload selects the int version matching currentChanged's
    // argument.
    connect(this, &QTabWidget::currentChanged, this, qOverload<int>(&LTabWidget::updateTabs));
}

bool LTabWidget::shouldHighlight() const
{
    return m_tabBar->shouldHighlight();
}

void LTabWidget::setShouldHighlight(bool on)
{
    m_tabBar->setShouldHighlight(on);
}

LTabWidget *LTabWidget::outerTabWidget() const
{
    QWidget *parent = parentWidget();
    // A page's parent is the tab widget's internal stack, so the enclosing tab widget is the
    // grandparent.
    return parent ? qobject_cast<LTabWidget *>(parent->parentWidget()) : nullptr;
}

void LTabWidget::updateTabs(int index)
{
    for (int page = 0; page < count(); ++page) {
        // LTitleIcon is a plain mixin, not a QObject, so qobject_cast cannot find it. Pages
        // without it keep their tab text and icon.
        if (auto *titled = dynamic_cast<LTitleIcon *>(widget(page))) {
            setTabIcon(page, titled->icon(page == index));
            setTabText(page, titled->title());
        }
    }
}

void LTabWidget::enterCurrentPage()
{
    QWidget *page = currentWidget();
    if (auto *inner = qobject_cast<LTabWidget *>(page)) {
        // An empty tab widget has nothing to enter.
        if (inner->count() == 0)
            return;
        keyBeep();
        setShouldHighlight(false);
        inner->setShouldHighlight(true);
        inner->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto *navPage = qobject_cast<LKeyNavWidget *>(page);
    // Only a key-nav page with at least one enabled, visible, focusable widget is entered.
    // Otherwise the bar keeps the focus and highlight, without a beep.
    if (navPage && navPage->hasNavItems() && !navPage->widgetList().isEmpty()) {
        setShouldHighlight(false);
        navPage->setFocus(Qt::OtherFocusReason);
    }
}

void LTabWidget::keyPressEvent(QKeyEvent *event)
{
    // With no tabs, or any modifier held, the base class handles the key.
    if (count() == 0 || event->modifiers() != Qt::NoModifier) {
        QTabWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_F1:
        if (LTabWidget *outer = outerTabWidget()) {
            keyBeep();
            setShouldHighlight(false);
            outer->setShouldHighlight(true);
            outer->setFocus(Qt::OtherFocusReason);
        }
        // F1 is consumed even for an outermost tab widget.
        return;
    case Qt::Key_F2:
        enterCurrentPage();
        return;
    case Qt::Key_F3:
        keyBeep();
        // Wraps around. For example, with 3 tabs, F3 on tab 0 selects tab 2 and F4 on tab 2
        // selects tab 0.
        setCurrentIndex(currentIndex() > 0 ? currentIndex() - 1 : count() - 1);
        return;
    case Qt::Key_F4:
        keyBeep();
        setCurrentIndex(currentIndex() + 1 < count() ? currentIndex() + 1 : 0);
        return;
    default:
        // Inside another tab widget (the map menu's tabs inside the main
        // menu) the menu's own keys, F7 to F10, are the outer one's: F10
        // closes the menu from here too.
        if (outerTabWidget() && event->key() >= Qt::Key_F7 && event->key() <= Qt::Key_F10) {
            event->ignore();
            return;
        }
        // Keys the dialog host does not claim fall back to QTabWidget.
        if (!LDialogHost::instance()->systemKeyPressEvent(event))
            QTabWidget::keyPressEvent(event);
        return;
    }
}

void LTabWidget::keyReleaseEvent(QKeyEvent *event)
{
    if (!LDialogHost::instance()->systemKeyReleaseEvent(event))
        QTabWidget::keyReleaseEvent(event);
}
