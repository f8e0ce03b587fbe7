#pragma once

#include "widgets/lkeypad.h"
#include "widgets/ltitleicon.h"

#include <QTabWidget>

class LTabBar;

// A tab widget worked with the keys: F3 / F4 change tabs (wrapping), F2
// enters the current page, F1 climbs to an outer tab widget.
class LTabWidget : public QTabWidget, public LKeypad, public LTitleIcon
{
    Q_OBJECT
public:
    explicit LTabWidget(QWidget *parent = nullptr);

    LTabBar *lTabBar() const { return m_tabBar; }
    bool shouldHighlight() const;
    // The LTabWidget this one is a page of, if any.
    LTabWidget *outerTabWidget() const;

public slots:
    void setHighlighted(bool highlighted) override { LKeypad::setHighlighted(highlighted); }
    void setShouldHighlight(bool on);
    // Each page's tab text and icon, the current one standing out.
    void updateTabs(int index);
    void updateTabs() { updateTabs(currentIndex()); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void enterCurrentPage();

    LTabBar *m_tabBar;
};
