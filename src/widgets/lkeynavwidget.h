#pragma once

#include "widgets/ldialog.h"
#include "widgets/ltitleicon.h"

#include <QList>
#include <QRect>

// The base of every menu page and keyed dialog. F1 to F4 move the focus to
// the nearest widget above, below, left or right; the page remembers the
// rectangle of its current widget, so coming back restores the focus there.
// All rectangles are in the page's own coordinates.
class LKeyNavWidget : public LDialog, public LTitleIcon
{
    Q_OBJECT
public:
    enum Direction { Up, Down, Left, Right };

    // How far to the side (in pixels) a move still looks for a widget.
    static constexpr int defaultReach = 100;

    LKeyNavWidget(const QString &objectName, QWidget *parent = nullptr, int tabIndex = -1);

    bool hasNavItems() const { return m_hasNavItems; }
    void setHasNavItems(bool has) { m_hasNavItems = has; }
    int horizontalReach() const { return m_horizontalReach; }
    int verticalReach() const { return m_verticalReach; }

    // The enabled, visible widgets that take the focus: the page's children
    // and the children of its group boxes and border widgets.
    QList<QWidget *> widgetList() const;
    QWidget *widgetAtPosition(QPoint position) const;
    QWidget *currentWidget() const;
    QRect currentWidgetRect() const { return m_currentRect; }
    QRect previousWidgetRect() const { return m_previousRect; }
    QRect currentOrUpperLeftRect() const;
    void setCurrentWidget(QWidget *widget);
    void setCurrentWidgetRectangle(const QRect &rect);
    // Forgets the current widget: the next entry starts at the top left.
    void clearCurrentWidget();
    QRect navWidgetRect(const QWidget *widget) const;
    static LKeyNavWidget *widgetsNavWidget(const QWidget *widget);

    // Each moves the focus and returns the new current widget, or returns
    // none and changes nothing (and makes no sound).
    QWidget *nextWidget(Direction direction, bool sound);
    QWidget *nextWidgetUp(bool sound);
    QWidget *nextWidgetDown(bool sound) { return nextWidget(Down, sound); }
    QWidget *nextWidgetLeft(bool sound) { return nextWidget(Left, sound); }
    QWidget *nextWidgetRight(bool sound) { return nextWidget(Right, sound); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    static const QRect noRect;

    bool m_hasNavItems = true;
    int m_horizontalReach = defaultReach;
    int m_verticalReach = defaultReach;
    QRect m_currentRect = noRect;
    QRect m_previousRect = noRect;
};
