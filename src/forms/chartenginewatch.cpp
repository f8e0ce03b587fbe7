/*
 * Merges the cartridge manager's depth-unit signal and the engine's system-state callbacks into
 * one signalChanged. The listener is added on construction and removed on destruction, but only if
 * the manager still exists then.
 */
#include "chartenginewatch.h"

#include <QMetaObject>

ChartEngineWatch::ChartEngineWatch(LCartridgeManager *cartridgeManager, QObject *parent)
    : QObject(parent)
    , m_cartridgeManager(cartridgeManager)
{
    connect(cartridgeManager, &LCartridgeManager::signalDepthUnits, this,
            &ChartEngineWatch::signalChanged);
    cartridgeManager->AddSystemStateChangeListener(this);
}

ChartEngineWatch::~ChartEngineWatch()
{
    if (m_cartridgeManager)
        m_cartridgeManager->RemoveSystemStateChangeListener(this);
}

void ChartEngineWatch::OnSystemStateChanged(navsdk::ESystemState state)
{
    // The boat moving changes nothing the pages show.
    if (state == navsdk::eStateVesselChanged)
        return;
    // Queued, so the signal is emitted later on this object's thread rather than on the engine's
    // calling thread.
    QMetaObject::invokeMethod(this, &ChartEngineWatch::signalChanged, Qt::QueuedConnection);
}
