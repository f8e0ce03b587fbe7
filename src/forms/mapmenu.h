#pragma once

#include "widgets/ltabwidget.h"

// The "GPS Map" tab: a tab widget of its own ("tabWidgetMap") that takes the
// chart plotter's pages once the map system provides them.
class MapMenu : public LTabWidget
{
    Q_OBJECT
public:
    explicit MapMenu(QWidget *parent = nullptr);

    void retranslate();
};
