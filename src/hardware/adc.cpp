#include "adc.h"

#include "hardware/beeper.h"
#include "hardware/lis3mdl.h"
#include "platform/shellrunner.h"
#include "platform/systempaths.h"
#include "settings/usersettings.h"

#include <QFile>
#include <QMutexLocker>
#include <QTimerEvent>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {
// The battery smoothing coefficient of the first five readings; later
// readings keep the last one.
constexpr float coefficientSchedule[] = { 0.75f, 0.6f, 0.45f, 0.3f, 0.15f };
constexpr int scheduleLength = int(sizeof coefficientSchedule / sizeof *coefficientSchedule);

// A converter attribute holds a count of at most a few digits and a newline;
// anything that fills this buffer is not one.
constexpr size_t attributeBufferSize = 64;

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// An unsigned decimal number with optional white space around it and nothing
// else.
bool parseCount(const char *text, size_t length, unsigned &value)
{
    size_t i = 0;
    while (i < length && isSpace(text[i]))
        ++i;
    const size_t firstDigit = i;
    unsigned long long parsed = 0;
    while (i < length && text[i] >= '0' && text[i] <= '9') {
        parsed = parsed * 10 + unsigned(text[i] - '0');
        if (parsed > UINT_MAX)
            return false;
        ++i;
    }
    if (i == firstDigit)
        return false;
    while (i < length && isSpace(text[i]))
        ++i;
    if (i != length)
        return false;
    value = unsigned(parsed);
    return true;
}

// The whole attribute read straight from sysfs: no shell is started for it.
bool readAttribute(const QString &path, unsigned &value)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[attributeBufferSize];
    size_t length = 0;
    bool ok = true;
    while (length < sizeof text) {
        const ssize_t n = ::read(fd, text + length, sizeof text - length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        length += size_t(n);
    }
    ::close(fd);
    return ok && length < sizeof text && parseCount(text, length, value);
}
} // namespace

Adc::Adc()
    : m_secondsNow([this] { return double(m_clock.elapsed()) / 1000.0; })
{
    m_clock.start();
    qRegisterMetaType<Temperature>("Temperature");
    qRegisterMetaType<BatteryEstimator::Warning>();
    connect(&_AppState, &AppState::signalAppState, this, &Adc::slotAppState);
}

QString Adc::attributePath(unsigned channel)
{
    return QStringLiteral("/sys/bus/iio/devices/iio:device0/in_voltage%1_raw").arg(channel);
}

void Adc::slotAppState(AppState::RunState state)
{
    if (state == AppState::Initialize && m_timerId < 0)
        m_timerId = startTimer(tickMs, Qt::CoarseTimer);
}

bool Adc::getChannel(Channel channel, unsigned int &value)
{
    if (channel > 7)
        return false;
    QMutexLocker lock(&m_readMutex);
    return readAttribute(SystemPaths::resolve(attributePath(channel)), value);
}

float Adc::getBatteryVoltage() const
{
    return m_replayed ? m_replayedVolts : m_batteryVoltage;
}

float Adc::getWaterTemperature(bool &valid) const
{
    if (m_replayed) {
        valid = m_replayedWaterValid;
        return m_replayedWaterCelsius;
    }
    if (!liveSonar()) {
        valid = true;
        return simulatorWaterTemperature;
    }
    valid = m_waterTemperature >= minValidWaterTemperature;
    return m_waterTemperature;
}

void Adc::showReplayedReading(float volts, float waterCelsius, bool waterValid)
{
    m_replayed = true;
    m_replayedVolts = volts;
    m_replayedWaterCelsius = waterCelsius;
    m_replayedWaterValid = waterValid;
}

bool Adc::getSonarTxSuppyVoltage(float &volts)
{
    unsigned raw = 0;
    if (!getChannel(SonarTxSupply, raw))
        return false;
    volts = sonarTxVolts(raw);
    return true;
}

bool Adc::liveSonar() const
{
    return _userSettings.sonarMode() == SonarProcess::SimulatorOff;
}

void Adc::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId || m_busy)
        return;
    m_busy = true;
    if (++m_ticks >= maintenanceTicks) {
        m_ticks = 0;
        runMaintenance();
    }
    const Channel channel = m_lastChannel == Battery ? WaterTemperature : Battery;
    m_lastChannel = channel;
    unsigned raw = 0;
    if (getChannel(channel, raw)) {
        if (channel == Battery)
            updateBattery(raw);
        else
            updateWaterTemperature(raw);
    }
    m_busy = false;
}

void Adc::runMaintenance()
{
    // The unit runs for days on a small root file system.
    ShellRunner::run(QStringLiteral(">/var/log/messages"));
    ShellRunner::run(QStringLiteral(">/var/log/weston.log"));
    ShellRunner::run(QStringLiteral("sync; echo 3 > /proc/sys/vm/drop_caches"));
}

void Adc::updateBattery(unsigned raw)
{
    // Two stages whose coefficient falls from 0.75 to 0.15 over the first
    // five readings: quick to leave the start value, then steady.
    const float a = m_coefficient;
    m_batteryFirstStage = (1.0f - a) * m_batteryFirstStage + a * batteryVolts(raw);
    m_batteryVoltage = a * m_batteryFirstStage + (1.0f - a) * m_batteryVoltage;
    if (m_batteryReadings < scheduleLength - 1)
        m_coefficient = coefficientSchedule[++m_batteryReadings];
    m_estimator.setChemistry(_userSettings.batteryChemistry());
    m_estimator.setCutoffVolts(_userSettings.batteryCutoff());
    m_estimator.setCapacityAh(float(_userSettings.batteryCapacityAh()));
    m_estimator.setCelsius(batteryCelsius());
    // The estimate takes the readings themselves: it sets aside those taken
    // during a transmit pulse, which the smoothing would spread.
    const BatteryEstimator::Warning warning
        = m_estimator.addReading(m_secondsNow(), batteryVolts(raw));
    emit signalBatteryVoltageUpdated(m_batteryVoltage);
    if (warning == BatteryEstimator::NoWarning)
        return;
    _beeper.beep(warning == BatteryEstimator::LowCharge ? lowChargeToneHz : lowTimeToneHz,
                 warningToneMs);
    emit signalBatteryWarning(warning);
}

float Adc::batteryCelsius()
{
    if (!_userSettings.batteryTemperatureAuto())
        return float(_userSettings.batteryCelsius());
    // The compass chip's sensor, inside the unit that stands in the same
    // cold as its battery; read once a point, and again at the next reading
    // while its first conversion is not in.
    if (--m_unitCelsiusReadings > 0)
        return m_unitCelsius;
    const int status = _magnetometer.GetTemperature(&m_unitCelsius);
    m_unitCelsiusReadings
        = status == LIS3MDL::NotMeasuredYet ? 1 : BatteryEstimator::readingsPerPoint;
    return m_unitCelsius;
}

void Adc::updateWaterTemperature(unsigned raw)
{
    m_waterTemperature = waterCelsius(raw);
    if (liveSonar())
        emit signalWaterTempUpdated(Temperature(m_waterTemperature),
                                    m_waterTemperature >= minValidWaterTemperature);
    else
        emit signalWaterTempUpdated(Temperature(simulatorWaterTemperature), true);
}
