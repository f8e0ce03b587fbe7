#pragma once

#include "widgets/lhighlighting.h"

#include <QTreeWidget>

// A tree walked with F1 / F2; F12 opens or closes a branch and picks a leaf.
class LTreeWidget : public LHighlighting<QTreeWidget>
{
    Q_OBJECT
public:
    explicit LTreeWidget(QWidget *parent = nullptr);

    void setHighlighted(bool highlighted) override;

signals:
    void signalItemClicked(QTreeWidgetItem *inItem, int column);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
