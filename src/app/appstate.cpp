#include "appstate.h"

#include "platform/shellrunner.h"

#include <QCoreApplication>
#include <QTimerEvent>

AppState::AppState()
{
    // So that the state can travel through queued connections and spies.
    qRegisterMetaType<AppState::RunState>("AppState::RunState");
}

void AppState::setAppState(const RunState &state)
{
    m_appState = state;
    emit signalAppState(state);
    switch (state) {
    case ConnectSlots:
        connectSlots();
        break;
    case Running:
        startRunning();
        break;
    case PoweringOff:
        powerOff();
        break;
    default:
        break;
    }
}

void AppState::connectSlots()
{
    if (s_steps.connectSlots)
        s_steps.connectSlots(*this);
}

void AppState::startRunning()
{
    // Frees the serial port of the login console and the memory held by the
    // page cache after start-up.
    ShellRunner::run(QStringLiteral("systemctl stop serial-getty@ttyS3.service"));
    ShellRunner::run(QStringLiteral("sync; echo 3 > /proc/sys/vm/drop_caches"));
}

void AppState::powerOff()
{
    if (s_steps.powerOff)
        s_steps.powerOff(*this);
    m_powerOffTimerId = startTimer(powerOffDelayMs, Qt::CoarseTimer);
}

void AppState::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_powerOffTimerId)
        return;
    if (m_appState == PoweringOff) {
        if (s_steps.switchOff)
            s_steps.switchOff();
        ShellRunner::run(QStringLiteral("poweroff"));
    }
    killTimer(m_powerOffTimerId);
    m_powerOffTimerId = -1;
}

void AppState::slotStopRequested()
{
    // Already powering off: everything is saved; only the switch-off is left.
    if (m_appState != PoweringOff)
        setAppState(PoweringOff);
    if (m_powerOffTimerId != -1) {
        killTimer(m_powerOffTimerId);
        m_powerOffTimerId = -1;
    }
    // Queued, so that it also ends an event loop that has yet to start.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "quit", Qt::QueuedConnection);
}

void AppState::slotBatteryCutoff(float voltage)
{
    m_batteryReadingsToSkip = 4;
    m_batteryCutoff = qBound(minBatteryCutoff, voltage, maxBatteryCutoff);
}

void AppState::slotBatteryVoltageUpdated(float voltage)
{
    if (m_batteryReadingsToSkip != 0) {
        --m_batteryReadingsToSkip;
        return;
    }
    if (voltage < noBatteryVoltage)
        return;
    if (m_batteryCutoff > voltage && m_appState != PoweringOff)
        setAppState(PoweringOff);
}
