/*
 * A highlighting push button that F12 clicks with a beep, passing other keys on.
 */
#pragma once

#include "widgets/lhighlighting.h"

#include <QPushButton>

// A button clicked with F12.
class LPushButton : public LHighlighting<QPushButton>
{
    Q_OBJECT
public:
    explicit LPushButton(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
