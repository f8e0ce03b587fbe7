#pragma once

#include "widgets/lkeypad.h"

#include <QTabBar>

// The tab bar of an LTabWidget; it frames the current tab while the tab bar
// is where the keys act.
class LTabBar : public QTabBar, public LKeypad
{
    Q_OBJECT
public:
    explicit LTabBar(QWidget *parent = nullptr);

    bool shouldHighlight() const { return m_shouldHighlight; }
    void setShouldHighlight(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_shouldHighlight = false;
};
