#include "hardware/batteryestimator.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double secondsPerHour = 3600.0;
// Above the warnings by this much, a battery counts as charged again.
constexpr double rechargedPercent = 10.0;
} // namespace

void BatteryEstimator::setChemistry(BatteryCurve::Chemistry chemistry)
{
    if (chemistry == m_chemistry)
        return;
    m_chemistry = chemistry;
    // Earlier charges were read on the other curve.
    reset();
}

void BatteryEstimator::reset()
{
    const BatteryCurve::Chemistry chemistry = m_chemistry;
    const float cutoff = m_cutoffVolts;
    *this = BatteryEstimator();
    m_chemistry = chemistry;
    m_cutoffVolts = cutoff;
}

BatteryEstimator::Warning BatteryEstimator::addReading(double seconds, float volts)
{
    if (m_windowCount == 0)
        m_windowStart = seconds;
    m_window[size_t(m_windowCount++)] = volts;
    if (m_windowCount < readingsPerPoint)
        return NoWarning;
    m_windowCount = 0;
    // The mean of the middle half: a median's accuracy, finer than the
    // converter's count.
    std::sort(m_window.begin(), m_window.end());
    double sum = 0.0;
    for (int i = readingsPerPoint / 4; i < readingsPerPoint * 3 / 4; ++i)
        sum += double(m_window[size_t(i)]);
    return addPoint((m_windowStart + seconds) / 2.0, float(sum / (readingsPerPoint / 2)));
}

BatteryEstimator::Warning BatteryEstimator::addPoint(double seconds, float volts)
{
    const double q = BatteryCurve::percentAtLoadedVolts(m_chemistry, volts);
    if (hasCharge() && std::fabs(q - m_fitted) > jumpPercent)
        reset();
    if (!hasCharge())
        m_firstSeconds = seconds;
    const double t = (seconds - m_firstSeconds) / secondsPerHour;
    const double decay = std::exp(-(seconds - m_lastSeconds) / memorySeconds);
    m_lastSeconds = seconds;
    m_weight = m_weight * decay + 1.0;
    m_sumT = m_sumT * decay + t;
    m_sumQ = m_sumQ * decay + q;
    m_sumTT = m_sumTT * decay + t * t;
    m_sumTQ = m_sumTQ * decay + t * q;
    fit(t);

    if (m_fitted > double(lowChargePercent) + rechargedPercent)
        m_warnedCharge = m_warnedTime = false;
    if (!m_warnedCharge && m_fitted <= double(lowChargePercent)) {
        m_warnedCharge = true;
        return LowCharge;
    }
    if (!m_warnedTime && hasTimeLeft() && minutesLeft() <= lowTimeMinutes) {
        m_warnedTime = true;
        return LowTime;
    }
    return NoWarning;
}

void BatteryEstimator::fit(double t)
{
    const double meanT = m_sumT / m_weight;
    const double meanQ = m_sumQ / m_weight;
    const double spread = m_sumTT / m_weight - meanT * meanT;
    // One reading, or all at one time: no slope yet.
    const double slope
        = spread > 1e-12 ? (m_sumTQ / m_weight - meanT * meanQ) / spread : 0.0;
    m_fitted = meanQ + slope * (t - meanT);
    m_fallPerHour = -slope;
}

int BatteryEstimator::percent() const
{
    return hasCharge() ? int(std::lround(std::clamp(m_fitted, 0.0, 100.0))) : 0;
}

bool BatteryEstimator::hasTimeLeft() const
{
    return hasCharge() && m_lastSeconds - m_firstSeconds >= firstEstimateSeconds
        && m_fallPerHour >= slowestFallPercentPerHour;
}

int BatteryEstimator::minutesLeft() const
{
    if (!hasTimeLeft())
        return -1;
    const double cutoff = BatteryCurve::percentAtLoadedVolts(m_chemistry, m_cutoffVolts);
    const double hours = std::max(m_fitted - cutoff, 0.0) / m_fallPerHour;
    return int(std::lround(hours * 60.0));
}

QString BatteryEstimator::timeLeftText(int minutes)
{
    if (minutes < 0)
        return QStringLiteral("-:--");
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
