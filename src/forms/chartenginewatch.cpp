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

void ChartEngineWatch::OnSystemStateChanged(navsdk::ESystemState)
{
    QMetaObject::invokeMethod(this, &ChartEngineWatch::signalChanged, Qt::QueuedConnection);
}
