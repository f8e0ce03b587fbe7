#pragma once

#include "widgets/lkeypad.h"

#include <QGroupBox>

// A titled container; navigation looks through it to its children.
class LGroupBox : public QGroupBox, public LKeypad
{
    Q_OBJECT
public:
    explicit LGroupBox(QWidget *parent = nullptr)
        : QGroupBox(parent)
    {
    }
};
