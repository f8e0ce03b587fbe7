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

// The converter counts that the monitor turns back into these values.
unsigned batteryCount(float volts)
{
    return unsigned(std::lround((volts - 0.42f) / 0.0048339842f));
}

unsigned waterCount(float celsius)
{
    return unsigned(std::lround((74.267853f - celsius) / 0.02374666f));
}

unsigned sonarTxCount(float volts)
{
    return unsigned(std::lround(volts / 0.0090393191f));
}
} // namespace

HostConverter::HostConverter(QObject *parent)
    : QObject(parent)
    , m_attributes {
        { { Adc::Battery, {} }, { Adc::WaterTemperature, {} }, { Adc::SonarTxSupply, {} } }
    }
{
}

void HostConverter::start()
{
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

float HostConverter::batteryVolts(double seconds)
{
    const double volts = fullBatteryVolts - dischargeVoltsPerHour * seconds / 3600.0;
    return float(std::max(volts, double(restingBatteryVolts)));
}

float HostConverter::waterCelsius(double seconds)
{
    // Drifts between 2 and 4 degrees over ten minutes.
    return float(3.0 + std::sin(2.0 * pi * seconds / 600.0));
}

void HostConverter::update(double seconds)
{
    // A count or two of noise, as a real converter gives.
    std::uniform_int_distribution<int> jitter(-2, 2);
    const auto noisy = [&](unsigned count) {
        return unsigned(std::clamp(int(count) + jitter(m_noise), 0, int(maxCount)));
    };
    write(m_attributes[0], noisy(batteryCount(batteryVolts(seconds))));
    write(m_attributes[1], noisy(waterCount(waterCelsius(seconds))));
    write(m_attributes[2], noisy(sonarTxCount(sonarTxSupplyVolts)));
}

void HostConverter::write(Attribute &attribute, unsigned raw)
{
    if (attribute.handWritten)
        return;
    QFile file(SystemPaths::resolve(Adc::attributePath(attribute.channel)));
    if (!attribute.lastWritten.isEmpty() && file.open(QIODevice::ReadOnly)) {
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
