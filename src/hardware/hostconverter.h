#pragma once

#include "hardware/batterycurve.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <random>

// The desktop's stand-in for the board's converter: keeps the converter's
// sysfs attributes in the sandbox filled with a battery discharging along
// its chemistry's curve under the unit's load (at a temperature, so a cold
// one too) and water a few degrees above freezing, so the monitor, the
// gauges and the readouts show live values. The battery's charge and time
// left are known exactly at every moment, which is what the monitor's
// estimate is checked against. An attribute a developer writes by hand is
// left alone from then on (e.g. a low battery to try the power-off). Host
// build only.
class HostConverter : public QObject
{
    Q_OBJECT
public:
    static constexpr int updateMs = 2000;
    // A warm battery that lasts this long from full to its rated end.
    static constexpr double defaultHours = 8.0;
    // A reading taken while the transmitter pulses stands this much lower;
    // one reading in pingDutyDivisor does.
    static constexpr float pingSagVolts = 0.06f;
    static constexpr int pingDutyDivisor = 8;

    struct Battery
    {
        BatteryCurve::Chemistry chemistry = BatteryCurve::SealedLeadAcid;
        float celsius = 20.0f;
        // From full to the rated end of discharge, warm.
        double warmHours = defaultHours;
        float startPercent = 100.0f;
    };

    // A warm lead-acid battery, full.
    explicit HostConverter(QObject *parent = nullptr);
    explicit HostConverter(const Battery &battery, QObject *parent = nullptr);

    // Writes the first values and keeps them moving on the real clock.
    void start();
    // Writes the values for this many seconds after the start (the clock
    // tests move by hand).
    void update(double seconds);

    // The battery's truth at this many seconds after the start.
    float batteryPercent(double seconds) const;
    float batteryVolts(double seconds) const;
    // Until the voltage under load falls to the cut-off; 0 once there.
    double minutesToCutoff(double seconds, float cutoffVolts) const;
    static float waterCelsius(double seconds);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    struct Attribute
    {
        unsigned channel;
        QByteArray lastWritten;
        bool handWritten = false;
    };
    void write(Attribute &attribute, unsigned raw);
    // Percent of the rated capacity used per second at this temperature.
    double fallPercentPerSecond() const;

    Battery m_battery;
    std::array<Attribute, 3> m_attributes;
    std::minstd_rand m_noise;
    QElapsedTimer m_clock;
    int m_timerId = -1;
};
