#pragma once

#include "widgets/lkeypad.h"

#include <QWidget>

// A framed container; its frame lights up while the list or slider inside
// it has the focus.
class LBorderWidget : public QWidget, public LKeypad
{
    Q_OBJECT
public:
    explicit LBorderWidget(QWidget *parent = nullptr);

    void setHighlighted(bool highlighted) override;
    // Lights up the border widget that holds child, if any.
    static void highlightParentOf(QWidget *child, bool highlighted);

protected:
    void paintEvent(QPaintEvent *event) override;
};
