#pragma once

#include "widgets/lhighlighting.h"

#include <QTextEdit>

class QScrollBar;

// A text scrolled with F1 / F2; at an end the key goes on to the page.
class LTextEdit : public LHighlighting<QTextEdit>
{
    Q_OBJECT
public:
    explicit LTextEdit(QWidget *parent = nullptr);

    // One step of a scroll bar in the direction's sign; false at its end.
    static bool scrollStep(QScrollBar *bar, int direction);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
