#pragma once

#include "chart/lcartridgemanager.h"

#include <QObject>
#include <QPointer>

// Tells a chart settings page that what it shows may have changed: the
// engine's system state (reported on any thread, passed on queued to the GUI
// thread) or the depth unit.
class ChartEngineWatch : public QObject, private navsdk::SystemStateChangeListener
{
    Q_OBJECT
public:
    ChartEngineWatch(LCartridgeManager *cartridgeManager, QObject *parent);
    ~ChartEngineWatch() override;

signals:
    void signalChanged();

private:
    void OnSystemStateChanged(navsdk::ESystemState state) override;

    // The cartridge manager goes before the menu at quit.
    QPointer<LCartridgeManager> m_cartridgeManager;
};
