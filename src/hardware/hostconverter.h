#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <random>

// The desktop's stand-in for the board's converter: keeps the converter's
// sysfs attributes in the sandbox filled with a battery slowly discharging
// from 12.8 V and water a few degrees above freezing, so the monitor, the
// gauges and the readouts show live values. An attribute a developer writes
// by hand is left alone from then on (e.g. a low battery to try the
// power-off). Host build only.
class HostConverter : public QObject
{
    Q_OBJECT
public:
    static constexpr int updateMs = 2000;
    static constexpr float fullBatteryVolts = 12.8f;
    static constexpr float restingBatteryVolts = 11.6f;
    static constexpr float dischargeVoltsPerHour = 0.25f;

    explicit HostConverter(QObject *parent = nullptr);

    // Writes the first values and keeps them moving.
    void start();
    // Writes the values for this many seconds after the start.
    void update(double seconds);

    static float batteryVolts(double seconds);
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

    std::array<Attribute, 3> m_attributes;
    std::minstd_rand m_noise;
    QElapsedTimer m_clock;
    int m_timerId = -1;
};
