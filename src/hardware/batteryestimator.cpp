#include "hardware/batteryestimator.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double secondsPerHour = 3600.0;
// Above the warnings by this much, a battery counts as charged again.
constexpr double rechargedPercent = 10.0;
// How far a battery's voltage under load may stand off the curve at its
// temperature: spread between batteries, the converter's error, a temperature
// read a few degrees off.
constexpr double voltsUncertainty = 0.02;
// How much the charge and the rate may drift from the count of the draw in an
// hour (the draw changes with the screen and the sonar), as variances.
constexpr double percentDriftPerHour = 1.0;
constexpr double rateDriftPerHour = 0.05 * 0.05;
// How far a battery may give more or less than its rating: a fresh one a bit
// more, an old one much less.
constexpr double rateFactorVariance = 0.3 * 0.3;
// A voltage this many standard deviations off the estimate is not noise.
constexpr double jumpDeviations = 4.0;
} // namespace

void BatteryEstimator::setChemistry(BatteryCurve::Chemistry chemistry)
{
    if (chemistry == m_chemistry)
        return;
    m_chemistry = chemistry;
    // Earlier charges were read on the other curve.
    reset();
}

void BatteryEstimator::setCapacityAh(float ampHours)
{
    m_capacityAh = std::clamp(ampHours, minCapacityAh, maxCapacityAh);
}

void BatteryEstimator::reset()
{
    BatteryEstimator fresh;
    fresh.m_chemistry = m_chemistry;
    fresh.m_cutoffVolts = m_cutoffVolts;
    fresh.m_celsius = m_celsius;
    fresh.m_capacityAh = m_capacityAh;
    *this = fresh;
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

double BatteryEstimator::percentAtVolts(float volts) const
{
    return BatteryCurve::percentAtLoadedVolts(
        m_chemistry, volts + BatteryCurve::coldSagVolts(m_chemistry, m_celsius));
}

double BatteryEstimator::ratedFallPercentPerHour() const
{
    const double ampHours
        = double(m_capacityAh) * double(BatteryCurve::capacityFactor(m_chemistry, m_celsius));
    return 100.0 * drawAmps / ampHours;
}

void BatteryEstimator::start(double seconds, double percent, double percentVariance)
{
    m_hasPoint = true;
    m_lastSeconds = seconds;
    m_percent = percent;
    m_rateFactor = 1.0;
    m_varPercent = percentVariance;
    m_covariance = 0.0;
    m_varRate = rateFactorVariance;
}

BatteryEstimator::Warning BatteryEstimator::addPoint(double seconds, float volts)
{
    const double measured = percentAtVolts(volts);
    // The voltage's uncertainty as charge: small where the curve is steep.
    const double steepness = std::max(
        double(BatteryCurve::voltsPerPercent(m_chemistry, float(measured))), 1e-4);
    const double noise = std::pow(voltsUncertainty / steepness, 2.0);

    if (!m_hasPoint) {
        start(seconds, measured, noise);
    } else {
        // Carried forward by the draw.
        const double hours = (seconds - m_lastSeconds) / secondsPerHour;
        m_lastSeconds = seconds;
        const double fall = ratedFallPercentPerHour() * hours;
        m_percent -= m_rateFactor * fall;
        m_varPercent += -2.0 * fall * m_covariance + fall * fall * m_varRate
            + percentDriftPerHour * hours;
        m_covariance -= fall * m_varRate;
        m_varRate += rateDriftPerHour * hours;

        // Pulled towards what the voltage reads.
        const double innovation = measured - m_percent;
        const double spread = m_varPercent + noise;
        if (std::fabs(innovation) > jumpPercent
            && innovation * innovation > jumpDeviations * jumpDeviations * spread) {
            // Another battery, or this one charged.
            start(seconds, measured, noise);
        } else {
            const double gainPercent = m_varPercent / spread;
            const double gainRate = m_covariance / spread;
            m_percent += gainPercent * innovation;
            m_rateFactor += gainRate * innovation;
            m_varRate -= gainRate * m_covariance;
            m_varPercent *= 1.0 - gainPercent;
            m_covariance *= 1.0 - gainPercent;
        }
    }

    if (m_percent > double(lowChargePercent) + rechargedPercent)
        m_warnedCharge = m_warnedTime = false;
    if (!m_warnedCharge && m_percent <= double(lowChargePercent)) {
        m_warnedCharge = true;
        return LowCharge;
    }
    if (!m_warnedTime && hasTimeLeft() && minutesLeft() <= lowTimeMinutes) {
        m_warnedTime = true;
        return LowTime;
    }
    return NoWarning;
}

int BatteryEstimator::percent() const
{
    if (!hasCharge())
        return 0;
    double charge = m_percent;
    if (!m_hasPoint) {
        // The first minute: the middle reading so far.
        std::array<float, readingsPerPoint> sorted = m_window;
        const auto end = sorted.begin() + m_windowCount;
        std::nth_element(sorted.begin(), sorted.begin() + m_windowCount / 2, end);
        charge = percentAtVolts(sorted[size_t(m_windowCount / 2)]);
    }
    return int(std::lround(std::clamp(charge, 0.0, 100.0)));
}

bool BatteryEstimator::hasTimeLeft() const
{
    return m_hasPoint && fallPercentPerHour() >= slowestFallPercentPerHour;
}

int BatteryEstimator::minutesLeft() const
{
    if (!hasTimeLeft())
        return -1;
    const double cutoff = percentAtVolts(m_cutoffVolts);
    const double hours = std::max(m_percent - cutoff, 0.0) / fallPercentPerHour();
    return int(std::lround(hours * 60.0));
}

QString BatteryEstimator::timeLeftText(int minutes)
{
    if (minutes < 0)
        return QStringLiteral("-:--");
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
