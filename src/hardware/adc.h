#pragma once

#include "app/appstate.h"
#include "hardware/batteryestimator.h"
#include "settings/temperature.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>

#include <functional>

// The supply and temperature monitor: samples the board's converter every
// 500 ms, one channel a tick (battery, then water temperature), smooths the
// battery voltage and publishes each value once a second, with the battery's
// charge and time left; it sounds a tone at 20 % and at ten minutes left. The
// same timer does the system's periodic housekeeping.
class Adc : public QObject
{
    Q_OBJECT
public:
    // The converter input, 0..7.
    enum Channel : unsigned {
        SonarTxSupply = 2,
        WaterTemperature = 3,
        Battery = 7,
    };

    static constexpr int tickMs = 500;
    // Every 250 s: truncate the logs and drop the page cache.
    static constexpr int maintenanceTicks = 500;
    static constexpr float simulatorWaterTemperature = 14.0f;
    static constexpr float minValidWaterTemperature = -20.0f;
    static constexpr int lowChargeToneHz = 2000;
    static constexpr int lowTimeToneHz = 2600;
    static constexpr int warningToneMs = 700;

    Adc();

    // One raw conversion; false (value untouched) for a channel above 7 or a
    // read that fails.
    bool getChannel(Channel channel, unsigned int &value);
    // The values shown: the live ones, or a replay's recorded ones while it
    // plays. The simulators show a fixed temperature whatever the sensor reads.
    float getBatteryVoltage() const;
    float getWaterTemperature(bool &valid) const;
    // A replay's recorded reading shown in place of the live one until
    // endReplayedReading(); the live voltage still guards the battery.
    void showReplayedReading(float volts, float waterCelsius, bool waterValid);
    void endReplayedReading() { m_replayed = false; }
    bool getSonarTxSuppyVoltage(float &volts);

    // The conversions of the raw counts.
    static float batteryVolts(unsigned raw) { return 0.42f + float(raw) * 0.0048339842f; }
    static float waterCelsius(unsigned raw) { return 74.267853f - 0.02374666f * float(raw); }
    static float sonarTxVolts(unsigned raw) { return float(raw) * 0.0090393191f; }
    // The converter's sysfs attribute of a channel, e.g. ".../in_voltage7_raw"
    // (a system path).
    static QString attributePath(unsigned channel);

    // The live battery's charge and time left (never a replay's).
    const BatteryEstimator &batteryEstimate() const { return m_estimator; }
    // Seconds on the clock the estimate runs on; tests set one they move
    // by hand. By default the monotonic clock.
    void setClock(std::function<double()> secondsNow) { m_secondsNow = std::move(secondsNow); }

    int timerId() const { return m_timerId; }
    float smoothingCoefficient() const { return m_coefficient; }

signals:
    void signalBatteryVoltageUpdated(float volts);
    void signalWaterTempUpdated(Temperature temperature, bool valid);
    // The charge came down to 20 % or the time left to ten minutes; once each.
    void signalBatteryWarning(BatteryEstimator::Warning warning);

public slots:
    void slotAppState(AppState::RunState state);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void runMaintenance();
    void updateBattery(unsigned raw);
    void updateWaterTemperature(unsigned raw);
    bool liveSonar() const;
    float batteryCelsius();

    int m_timerId = -1;
    bool m_busy = false;
    QMutex m_readMutex;
    float m_coefficient = 0.75f;
    int m_batteryReadings = 0;
    float m_batteryFirstStage = 16.0f;
    float m_batteryVoltage = 16.0f;
    float m_waterTemperature = 20.0f;
    Channel m_lastChannel = Channel(0);
    bool m_replayed = false;
    float m_replayedVolts = 0.0f;
    float m_replayedWaterCelsius = 0.0f;
    bool m_replayedWaterValid = false;
    int m_ticks = 0;
    BatteryEstimator m_estimator;
    // The unit's own temperature, warm until read, and how many battery
    // readings until it is read again.
    float m_unitCelsius = 20.0f;
    int m_unitCelsiusReadings = 0;
    QElapsedTimer m_clock;
    std::function<double()> m_secondsNow;
};

extern Adc _adc;
