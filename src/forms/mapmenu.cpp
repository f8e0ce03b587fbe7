#include "mapmenu.h"

#include "forms/waypointsandroutesform.h"

MapMenu::MapMenu(QWidget *parent)
    : LTabWidget(parent)
{
    setObjectName(QStringLiteral("tabWidgetMap"));
    setIndex(1);
    setLightIcon(QIcon(QStringLiteral(":/images/GPS-16x16-rgb224.png")));
    setDarkIcon(QIcon(QStringLiteral(":/images/GPS-16x16-rgb32.png")));
    addTab(new WaypointsAndRoutesForm, QString());
    retranslate();
}

void MapMenu::retranslate()
{
    setTitle(tr("GPS Map"));
}
