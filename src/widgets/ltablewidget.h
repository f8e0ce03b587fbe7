#pragma once

#include "widgets/lhighlighting.h"

#include <QTableWidget>

// A table scrolled with F1 / F2 and F3 / F4; at an edge the key goes on to
// the page.
class LTableWidget : public LHighlighting<QTableWidget>
{
    Q_OBJECT
public:
    explicit LTableWidget(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
