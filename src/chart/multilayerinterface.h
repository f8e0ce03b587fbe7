#pragma once

#include "app/appstate.h"
#include "lcartridgemanager.h"

#include <navsdk/chartsettings.h>

#include <QObject>
#include <QStringList>

class LChartViewer;

// Shows the multi-layer overlay the chart settings name, with their mode
// and transparency; a name the engine does not offer shows none.
class MultilayerInterface : public QObject
{
    Q_OBJECT
public:
    explicit MultilayerInterface(LChartViewer *viewer);

    QStringList GetLayersList() const;
    navsdk::Layer *GetLayerByName(const QString &name) const;

signals:
    void signalLayersListChanged();

public slots:
    void slotAppState(AppState::RunState state);
    void slotMultiLayerName();
    void slotMultiLayerTransparency();
    void slotMultiLayerMode();
    void slotMapStatus(LCartridgeManager::MapStatus status);

private:
    void connectSlots();
    void applyOptions();
    navsdk::MultiLayerController &controller() const;

    LChartViewer *m_viewer;
};
