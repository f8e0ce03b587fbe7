#pragma once

#include "widgets/lhighlighting.h"

#include <QListWidget>

// A list walked with F1 / F2; F12 ticks or clears a checkable row. At either
// end the key goes on to the page, so the focus can leave the list.
class LListWidget : public LHighlighting<QListWidget>
{
    Q_OBJECT
public:
    explicit LListWidget(QWidget *parent = nullptr);

    void setHighlighted(bool highlighted) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
