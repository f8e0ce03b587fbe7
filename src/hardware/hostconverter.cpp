/*
 * Simulates the converter's three attributes from a closed-form battery: the charge falls linearly
 * from the start percent, the chemistry's curve turns it into a loaded voltage, and each update
 * writes every value as a noisy count into its attribute file. The same model answers
 * batteryPercent, batteryVolts and minutesToCutoff for any time, so tests can call update by hand
 * and compare.
 */
#include "hostconverter.h"

#include "hardware/adc.h"
#include "platform/systempaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr float sonarTxSupplyVolts = 24.0f;
constexpr unsigned maxCount = 4095;

// The converter counts, before rounding, that the monitor turns back into
// these values.
float batteryCount(float volts)
{
    return (volts - 0.42f) / 0.0048339842f;
}

float waterCount(float celsius)
{
    return (74.267853f - celsius) / 0.02374666f;
}

float sonarTxCount(float volts)
{
    return volts / 0.0090393191f;
}
} // namespace

HostConverter::HostConverter(QObject *parent)
    : HostConverter(Battery(), parent)
{
}

HostConverter::HostConverter(const Battery &battery, QObject *parent)
    : QObject(parent)
    , m_battery(battery)
    , m_attributes {
        { { Adc::Battery, {} }, { Adc::WaterTemperature, {} }, { Adc::SonarTxSupply, {} } }
    }
{
}

void HostConverter::start()
{
    // A second start restarts the clock, but the m_timerId check keeps it from adding another
    // timer.
    m_clock.start();
    update(0.0);
    if (m_timerId < 0)
        m_timerId = startTimer(updateMs, Qt::VeryCoarseTimer);
}

void HostConverter::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId)
        update(m_clock.elapsed() / 1000.0);
}

double HostConverter::fallPercentPerSecond() const
{
    // The cold battery gives less of its rated capacity.
    return 100.0
        / (m_battery.warmHours * 3600.0
           * double(BatteryCurve::capacityFactor(m_battery.chemistry, m_battery.celsius)));
}

float HostConverter::batteryPercent(double seconds) const
{
    const double percent = double(m_battery.startPercent) - fallPercentPerSecond() * seconds;
    // Clamped at the curve's lowest point, so a long run holds the voltage at the end of the tail
    // instead of leaving the curve.
    return float(std::max(percent, double(BatteryCurve::lowestPercent)));
}

float HostConverter::batteryVolts(double seconds) const
{
    return BatteryCurve::loadedVolts(m_battery.chemistry, batteryPercent(seconds))
        - BatteryCurve::coldSagVolts(m_battery.chemistry, m_battery.celsius);
}

double HostConverter::minutesToCutoff(double seconds, float cutoffVolts) const
{
    const float sag = BatteryCurve::coldSagVolts(m_battery.chemistry, m_battery.celsius);
    // The sag is added back because the curve is the warm one: a cold battery reaches the cut-off
    // voltage at a higher charge.
    const double cutoffPercent
        = BatteryCurve::percentAtLoadedVolts(m_battery.chemistry, cutoffVolts + sag);
    const double left = (double(batteryPercent(seconds)) - cutoffPercent) / fallPercentPerSecond();
    return std::max(left, 0.0) / 60.0;
}

float HostConverter::waterCelsius(double seconds)
{
    // Drifts between 2 and 4 degrees over ten minutes.
    return float(3.0 + std::sin(2.0 * pi * seconds / 600.0));
}

void HostConverter::update(double seconds)
{
    // A count or two of noise ahead of the rounding, as a real converter's
    // input has.
    std::uniform_real_distribution<float> jitter(-2.0f, 2.0f);
    // Rounds after the jitter, then clamps to 0..4095 so that noise near either end stays in the
    // converter's range.
    const auto noisy = [&](float count) {
        return unsigned(std::clamp(int(std::lround(count + jitter(m_noise))), 0, int(maxCount)));
    };
    // Some readings fall on a transmit pulse.
    const bool pulse = m_noise() % unsigned(pingDutyDivisor) == 0;
    const float battery = batteryVolts(seconds) - (pulse ? pingSagVolts : 0.0f);
    write(m_attributes[0], noisy(batteryCount(battery)));
    write(m_attributes[1], noisy(waterCount(waterCelsius(seconds))));
    write(m_attributes[2], noisy(sonarTxCount(sonarTxSupplyVolts)));
}

void HostConverter::write(Attribute &attribute, unsigned raw)
{
    if (attribute.handWritten)
        return;
    QFile file(SystemPaths::resolve(Adc::attributePath(attribute.channel)));
    if (!attribute.lastWritten.isEmpty() && file.open(QIODevice::ReadOnly)) {
        // Any difference from the last text this object wrote means someone else wrote the file,
        // and from then on the attribute is never written again.
        attribute.handWritten = file.readAll() != attribute.lastWritten;
        file.close();
        if (attribute.handWritten)
            return;
    }
    QDir().mkpath(QFileInfo(file).path());
    const QByteArray text = QByteArray::number(raw) + '\n';
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size())
        attribute.lastWritten = text;
}
