/*
 * Moves the focus across a page's widgets by their geometry when F1 to F4 are pressed. widgetList
 * collects the focusable widgets, looking through group boxes and border widgets. navWidgetRect
 * places each one in page coordinates, and nextWidget picks the nearest candidate in the chosen
 * direction within a sideways reach. The current widget is remembered only as a rectangle in
 * m_currentRect and is found again by its position. Moving up from the top row hands the focus to
 * the enclosing tab widget's bar.
 */
#include "lkeynavwidget.h"

#include "hardware/beeper.h"
#include "widgets/lborderwidget.h"
#include "widgets/ltabwidget.h"

#include <QGroupBox>
#include <QKeyEvent>

#include <climits>
#include <cstdlib>

// A rectangle at (-1, -1) means there is no current widget: currentWidget and
// currentOrUpperLeftRect test for a negative left or top.
const QRect LKeyNavWidget::noRect { QPoint(-1, -1), QPoint(-1, -1) };

namespace {
// Distances from the reference rectangle to a candidate in one direction:
// along the move (primary) and across it (secondary, limited by the reach).
struct Distance
{
    bool candidate;
    int primary;
    int secondary;
};

Distance distance(LKeyNavWidget::Direction direction, const QRect &from, const QRect &to)
{
    switch (direction) {
    case LKeyNavWidget::Down:
        // QRect's bottom() is top + height - 1. From a rectangle with left 10 and bottom 40, a
        // widget with top 45 and left 30 is a candidate with primary 5 and secondary 20.
        return { to.top() > from.bottom(), to.top() - from.bottom(),
                 std::abs(to.left() - from.left()) };
    case LKeyNavWidget::Up:
        return { to.bottom() < from.top(), from.top() - to.bottom(),
                 std::abs(to.left() - from.left()) };
    case LKeyNavWidget::Right:
        return { to.left() > from.right(), to.left() - from.right(),
                 std::abs(to.top() - from.top()) };
    case LKeyNavWidget::Left:
        return { to.right() < from.left(), from.left() - to.right(),
                 std::abs(to.top() - from.top()) };
    }
    // Reached only for a value outside the four directions; such a widget is never a candidate.
    return { false, 0, 0 };
}

bool takesFocus(const QWidget *widget)
{
    return widget->focusPolicy() != Qt::NoFocus && widget->isEnabled() && widget->isVisible();
}
} // namespace

LKeyNavWidget::LKeyNavWidget(const QString &objectName, QWidget *parent, int tabIndex)
    : LDialog(objectName, parent)
{
    setIndex(tabIndex);
    setFocusPolicy(Qt::StrongFocus);
}

QList<QWidget *> LKeyNavWidget::widgetList() const
{
    QList<QWidget *> candidates = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QList<QWidget *> list;
    // Containers append their children as they are met, so the walk sees
    // them too.
    for (int i = 0; i < candidates.size(); ++i) {
        QWidget *widget = candidates.at(i);
        const bool container
            = qobject_cast<QGroupBox *>(widget) || qobject_cast<LBorderWidget *>(widget);
        // A disabled or hidden container is not opened, though the container itself is still
        // listed if it takes focus.
        if (container && widget->isEnabled() && widget->isVisible())
            candidates += widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        if (takesFocus(widget))
            list += widget;
    }
    return list;
}

QWidget *LKeyNavWidget::widgetAtPosition(QPoint position) const
{
    const QList<QWidget *> list = widgetList();
    for (QWidget *widget : list) {
        // Exact top-left matches come first, so a widget inside a container is not mistaken for
        // that container, which merely contains the point.
        if (navWidgetRect(widget).topLeft() == position)
            return widget;
    }
    for (QWidget *widget : list) {
        if (navWidgetRect(widget).contains(position))
            return widget;
    }
    return childAt(position);
}

QWidget *LKeyNavWidget::currentWidget() const
{
    // A page with no children, or with no current rectangle, has no current widget.
    if (m_currentRect.left() < 0 || m_currentRect.top() < 0 || children().isEmpty())
        return nullptr;
    return widgetAtPosition(m_currentRect.topLeft());
}

QRect LKeyNavWidget::currentOrUpperLeftRect() const
{
    if (m_currentRect.left() >= 0 && m_currentRect.top() >= 0)
        return m_currentRect;
    // Without a current widget, searches start from a 1x1 rectangle at the page's origin.
    return QRect(0, 0, 1, 1);
}

void LKeyNavWidget::setCurrentWidget(QWidget *widget)
{
    if (widget)
        setCurrentWidgetRectangle(navWidgetRect(widget));
}

void LKeyNavWidget::setCurrentWidgetRectangle(const QRect &rect)
{
    m_previousRect = m_currentRect;
    m_currentRect = rect;
    QWidget *widget = widgetAtPosition(rect.topLeft());
    // When no widget lies at the rectangle's corner, the rectangle is still stored but the focus
    // does not move.
    if (!widget || widget == this)
        return;
    QWidget *parent = widget->parentWidget();
    // The holding container is focused first and the widget last, so the widget ends up with the
    // focus.
    if (parent && parent != this && !qobject_cast<LKeyNavWidget *>(parent))
        parent->setFocus(Qt::OtherFocusReason);
    widget->setFocus(Qt::OtherFocusReason);
}

void LKeyNavWidget::clearCurrentWidget()
{
    m_previousRect = m_currentRect;
    m_currentRect = noRect;
}

QRect LKeyNavWidget::navWidgetRect(const QWidget *widget) const
{
    QPoint position;
    // Positions are summed up to the page, or to a nested page, giving coordinates comparable
    // across containers.
    for (const QWidget *w = widget; w && w != this && !qobject_cast<const LKeyNavWidget *>(w);
         w = w->parentWidget())
        position += w->pos();
    return QRect(position, widget->size());
}

LKeyNavWidget *LKeyNavWidget::widgetsNavWidget(const QWidget *widget)
{
    // The search starts at the parent, so a page passed in yields the page enclosing it, not
    // itself.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *page = qobject_cast<LKeyNavWidget *>(w))
            return page;
    }
    return nullptr;
}

QWidget *LKeyNavWidget::nextWidget(Direction direction, bool sound)
{
    const QRect from = currentOrUpperLeftRect();
    const int reach = direction == Up || direction == Down ? m_verticalReach : m_horizontalReach;
    QWidget *best = nullptr;
    Distance bestDistance { false, INT_MAX, INT_MAX };
    const QList<QWidget *> list = widgetList();
    for (QWidget *widget : list) {
        const Distance d = distance(direction, from, navWidgetRect(widget));
        if (!d.candidate)
            continue;
        // Both tests require the sideways offset to stay under the reach. With a reach of 50, a
        // candidate at primary 5 and secondary 60 is skipped, and one at primary 8 and secondary
        // 10 wins.
        const bool nearer = d.primary < bestDistance.primary && d.secondary < reach;
        const bool asNearButStraighter = d.primary == bestDistance.primary
            && d.secondary < qMin(bestDistance.secondary, reach);
        if (nearer || asNearButStraighter) {
            best = widget;
            bestDistance = d;
        }
    }
    // With no candidate, the current rectangle and the focus stay as they were and no beep sounds.
    if (!best)
        return nullptr;
    if (sound)
        keyBeep();
    setCurrentWidgetRectangle(navWidgetRect(best));
    return best;
}

QWidget *LKeyNavWidget::nextWidgetUp(bool sound)
{
    if (QWidget *widget = nextWidget(Up, sound))
        return widget;
    // Above the top row lies the tab bar of the tab widget holding the page.
    QWidget *parent = parentWidget();
    // The tab widget is looked for two levels up from the page.
    auto *tabs = parent ? qobject_cast<LTabWidget *>(parent->parentWidget()) : nullptr;
    if (tabs) {
        tabs->setShouldHighlight(true);
        tabs->setFocus(Qt::OtherFocusReason);
        // The page forgets its position, so the next focus-in starts again from the upper-left
        // corner.
        clearCurrentWidget();
        keyBeep();
    }
    return nullptr;
}

void LKeyNavWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F1:
            nextWidgetUp(true);
            return;
        case Qt::Key_F2:
            nextWidgetDown(true);
            return;
        case Qt::Key_F3:
            nextWidgetLeft(true);
            return;
        case Qt::Key_F4:
            nextWidgetRight(true);
            return;
        default:
            break;
        }
    }
    // Modified keys and all other keys go to the dialog handling: menu keys, F10 to cancel, and
    // system keys.
    LDialog::keyPressEvent(event);
}

void LKeyNavWidget::focusInEvent(QFocusEvent *event)
{
    LDialog::focusInEvent(event);
    // Returning focus goes back to the remembered widget when it can still be found.
    if (QWidget *widget = currentWidget()) {
        if (widget != this) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Otherwise the directions are tried in the order down, right, left, up, starting from the
    // remembered rectangle or the origin; the first that finds a widget takes it with a beep.
    if (!nextWidgetDown(true) && !nextWidgetRight(true) && !nextWidgetLeft(true))
        nextWidget(Up, true);
}
