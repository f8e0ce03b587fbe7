#pragma once

#include "widgets/lhighlighting.h"

#include <QLabel>

// A label that can stand in the navigation: when its status tip names a
// widget, the focus goes on to that widget; otherwise it highlights itself.
class LLabel : public LHighlighting<QLabel>
{
    Q_OBJECT
public:
    explicit LLabel(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override { passOn(event); }
};
