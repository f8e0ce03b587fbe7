#pragma once

#include <QObject>

// The run state of the whole unit. Every service object follows
// signalAppState and does its part in each state: connect at ConnectSlots,
// load stored data at LoadData, open devices at Initialize.
class AppState : public QObject
{
    Q_OBJECT
public:
    enum RunState {
        Booting = 0,
        ConnectSlots = 1,
        LoadData = 2,
        Initialize = 3,
        Ready = 4,
        Running = 5,
        PoweringOff = 6,
    };
    Q_ENUM(RunState)

    static constexpr float minBatteryCutoff = 9.0f;
    static constexpr float maxBatteryCutoff = 11.7f;
    // Below this no battery is fitted (the unit runs from another supply).
    static constexpr float noBatteryVoltage = 6.0f;
    // From PoweringOff to "poweroff": time to read "Powering Off". Every card
    // worker is told to stop at PoweringOff, so nothing running delays it.
    static constexpr int powerOffDelayMs = 5000;

    // What the run state's steps do in the layers above it: follow the supply
    // and the cut-off setting (ConnectSlots), save and say so (PoweringOff),
    // darken the panel just before switching off. The application sets them
    // before main() runs; they hold for every instance.
    struct Steps
    {
        void (*connectSlots)(AppState &state);
        void (*powerOff)(AppState &state);
        void (*switchOff)();
    };
    static void setSteps(const Steps &steps) { s_steps = steps; }

    AppState();

    RunState appState() const { return m_appState; }
    void setAppState(const RunState &state);
    void connectSlots();

    float batteryCutoff() const { return m_batteryCutoff; }
    unsigned batteryReadingsToSkip() const { return m_batteryReadingsToSkip; }
    int powerOffTimerId() const { return m_powerOffTimerId; }

signals:
    void signalAppState(AppState::RunState state);

public slots:
    void slotBatteryCutoff(float voltage);
    void slotBatteryVoltageUpdated(float voltage);
    // The application is being stopped from outside (SIGTERM, SIGINT): goes
    // through PoweringOff, so everything that power-off saves is saved, then
    // quits at once instead of switching the unit off.
    void slotStopRequested();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void startRunning();
    void powerOff();

    static inline Steps s_steps {};

    int m_powerOffTimerId = -1;
    RunState m_appState = Booting;
    float m_batteryCutoff = minBatteryCutoff;
    unsigned m_batteryReadingsToSkip = 20;
};

extern AppState _AppState;
