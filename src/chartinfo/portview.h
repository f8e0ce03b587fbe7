#pragma once

#include "widgets/ldialog.h"

#include <navsdk/chartobject.h>

#include <memory>

class LTreeWidget;
class QTreeWidgetItem;

// A port: its services and dockage as a tree, with its pilot books and
// photos, each opened with F12.
class PortView : public LDialog
{
    Q_OBJECT
public:
    explicit PortView(std::shared_ptr<const navsdk::ChartObject> port, QWidget *parent = nullptr);

    LTreeWidget *tree() const { return m_tree; }

private:
    void slotItemClicked(QTreeWidgetItem *item, int column);

    std::shared_ptr<const navsdk::ChartObject> m_port;
    LTreeWidget *m_tree;
};
