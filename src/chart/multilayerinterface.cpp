/*
 * Keeps the chart engine's multi-layer overlay in step with the user's chart settings. The
 * constructor only listens for the run state. At ConnectSlots it connects the name, transparency
 * and mode settings and the cartridge manager's map status. A name change makes the named layer
 * active, or hides the overlay, and then applies mode and transparency. A mode or transparency
 * change reapplies both to the named layer. When charts mount, the name is applied again and
 * signalLayersListChanged tells listeners the layer titles may have changed.
 */
#include "multilayerinterface.h"

#include "lchartviewer.h"
#include "settings/userchartsettings.h"

MultilayerInterface::MultilayerInterface(LChartViewer *viewer)
    : m_viewer(viewer)
{
    connect(&_AppState, &AppState::signalAppState, this, &MultilayerInterface::slotAppState);
}

void MultilayerInterface::slotAppState(AppState::RunState state)
{
    if (state == AppState::ConnectSlots)
        connectSlots();
}

void MultilayerInterface::connectSlots()
{
    using M = MultilayerInterface;
    connect(&_userChartSettings, &UserChartSettings::signalMultiLayerName, this,
            &M::slotMultiLayerName);
    connect(&_userChartSettings, &UserChartSettings::signalMultiLayerTransparency, this,
            &M::slotMultiLayerTransparency);
    connect(&_userChartSettings, &UserChartSettings::signalMultiLayerMode, this,
            &M::slotMultiLayerMode);
    // The viewer's cartridge manager is cast to LCartridgeManager so that its signalMapStatus can
    // be connected.
    connect(static_cast<LCartridgeManager *>(m_viewer->GetCartridgeManager()),
            &LCartridgeManager::signalMapStatus, this, &M::slotMapStatus);
}

navsdk::MultiLayerController &MultilayerInterface::controller() const
{
    return m_viewer->GetChartSettings()->GetMultiLayerController();
}

QStringList MultilayerInterface::GetLayersList() const
{
    QStringList titles;
    for (const navsdk::Layer *layer : controller().GetLayers())
        titles << layer->GetTitle();
    return titles;
}

navsdk::Layer *MultilayerInterface::GetLayerByName(const QString &name) const
{
    return controller().GetLayerByTitle(name);
}

void MultilayerInterface::slotMultiLayerName()
{
    const QString name = _userChartSettings.multiLayerName();
    // An empty name or the literal "None" hides the overlay without a lookup, and a title the
    // controller does not know also gives null and hides it.
    navsdk::Layer *layer
        = name.isEmpty() || name == QLatin1String("None") ? nullptr : GetLayerByName(name);
    if (!layer) {
        controller().HideLayer();
        return;
    }
    controller().SetActiveLayer(layer);
    applyOptions();
}

void MultilayerInterface::applyOptions()
{
    if (navsdk::Layer *layer = GetLayerByName(_userChartSettings.multiLayerName()))
        controller().SetLayerOptions(layer, _userChartSettings.multiLayerMode(),
                                     _userChartSettings.multiLayerTransparency());
}

void MultilayerInterface::slotMultiLayerTransparency()
{
    applyOptions();
}

void MultilayerInterface::slotMultiLayerMode()
{
    applyOptions();
}

void MultilayerInterface::slotMapStatus(LCartridgeManager::MapStatus status)
{
    if (status != LCartridgeManager::ChartsMounted)
        return;
    slotMultiLayerName();
    emit signalLayersListChanged();
}
