/*
 * Averages GPS fixes taken while standing still into one position with an error estimate, and
 * tells when to stop. start resets the state and the clock. add refuses fixes without a 3D
 * solution, counts fixes in a row that show movement, stores the rest and calls recompute.
 * recompute works in east/north metres from the first stored fix, drops outliers and derives the
 * mean and an error allowing for correlated fixes and slow drift. The status runs from Waiting
 * through Averaging to Moved, TimedOut or CannotImprove.
 */
#include "positionaverager.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double metresPerDegree = 111319.49;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2)
        return *middle;
    // For an even count the median is the mean of the two middle values. After nth_element, the
    // lower middle one is the largest element before middle. For example, {4,1,3,2} gives 3 at
    // middle and 2 before it, so the result is 2.5.
    const double upper = *middle;
    return (upper + *std::max_element(values.begin(), middle)) / 2.0;
}

// Lag-one correlation of a series about its mean, 0 when it cannot be told.
double lagOneCorrelation(const std::vector<double> &x)
{
    const size_t n = x.size();
    if (n < 3)
        return 0.0;
    double mean = 0.0;
    for (double v : x)
        mean += v;
    mean /= double(n);
    double variance = 0.0;
    double covariance = 0.0;
    for (size_t i = 0; i < n; ++i) {
        variance += (x[i] - mean) * (x[i] - mean);
        if (i > 0)
            covariance += (x[i] - mean) * (x[i - 1] - mean);
    }
    return variance > 0.0 ? covariance / variance : 0.0;
}
} // namespace

PositionAverager::PositionAverager(std::function<qint64()> clockMs)
    : m_clock(std::move(clockMs))
{
    m_fixes.reserve(maxFixes);
}

void PositionAverager::start()
{
    m_startMs = m_clock();
    m_status = Waiting;
    m_fixes.clear();
    m_used = 0;
    m_refused = 0;
    m_movingInRow = 0;
    m_error = 0.0;
    m_referenceError = 0.0;
    m_referenceMs = m_startMs;
}

PositionAverager::Local PositionAverager::toLocal(double lat, double lon) const
{
    return { (lon - m_lon0) * m_metresPerDegLon, (lat - m_lat0) * metresPerDegree };
}

bool PositionAverager::movedBy(const Fix &fix) const
{
    if (fix.speedKmh >= movingKmh)
        return true;
    if (m_fixes.empty())
        return false;
    const Local at = toLocal(fix.lat, fix.lon);
    return std::hypot(at.east - m_medianEast, at.north - m_medianNorth) > walkedAwayMetres;
}

PositionAverager::Status PositionAverager::add(const Fix &fix)
{
    if (!isRunning())
        return m_status;
    const qint64 now = m_clock();
    // The time limit is checked before the fix itself, so once maxDurationMs has passed even a
    // refused fix ends the run.
    if (now - m_startMs >= maxDurationMs)
        return m_status = TimedOut;
    if (!fix.fix3D || !std::isfinite(fix.lat) || !std::isfinite(fix.lon)) {
        ++m_refused;
        return m_status;
    }
    if (movedBy(fix)) {
        // A receiver that moves before the first fix was taken is no mark.
        if (++m_movingInRow >= movingFixes && hasPosition())
            m_status = Moved;
        return m_status;
    }
    m_movingInRow = 0;
    // The first stored fix anchors the local frame, and its latitude sets the longitude scale. For
    // example, at 60 degrees a degree of longitude is about 55660 m.
    if (m_fixes.empty()) {
        m_lat0 = fix.lat;
        m_lon0 = fix.lon;
        m_metresPerDegLon = metresPerDegree * std::cos(fix.lat * M_PI / 180.0);
    }
    if (int(m_fixes.size()) == maxFixes)
        return m_status = TimedOut;
    m_fixes.push_back(fix);
    recompute();
    m_status = Averaging;
    // The spread of few fixes is no measure yet: the watch starts with it.
    if (m_used < minSpreadFixes) {
        m_referenceError = 0.0;
        m_referenceMs = now;
    } else if (m_referenceError == 0.0 || m_error < m_referenceError * plateauShrink) {
        m_referenceError = m_error;
        m_referenceMs = now;
    }
    const bool settled = now - m_startMs >= settleMs && m_used >= minSpreadFixes;
    if (settled && (m_error <= floorMetres || now - m_referenceMs >= plateauMs))
        m_status = CannotImprove;
    return m_status;
}

void PositionAverager::recompute()
{
    std::vector<Local> at;
    at.reserve(m_fixes.size());
    std::vector<double> east;
    std::vector<double> north;
    for (const Fix &f : m_fixes) {
        at.push_back(toLocal(f.lat, f.lon));
        east.push_back(at.back().east);
        north.push_back(at.back().north);
    }
    m_medianEast = median(east);
    m_medianNorth = median(north);
    std::vector<double> distance;
    for (const Local &p : at)
        distance.push_back(std::hypot(p.east - m_medianEast, p.north - m_medianNorth));
    // The outlier limit is three times the median distance but never less than minOutlierMetres,
    // so a tight cluster keeps its fixes. For example, a median of 0.5 m gives max(1.5,
    // minOutlierMetres).
    const double limit = std::max(3.0 * median(distance), minOutlierMetres);

    std::vector<double> keptEast;
    std::vector<double> keptNorth;
    float hdop = 0.0f;
    for (size_t i = 0; i < at.size(); ++i) {
        if (distance[i] > limit)
            continue;
        keptEast.push_back(at[i].east);
        keptNorth.push_back(at[i].north);
        hdop += m_fixes[i].hdop;
    }
    m_used = int(keptEast.size());
    double meanEast = 0.0;
    double meanNorth = 0.0;
    for (int i = 0; i < m_used; ++i) {
        meanEast += keptEast[size_t(i)];
        meanNorth += keptNorth[size_t(i)];
    }
    meanEast /= m_used;
    meanNorth /= m_used;
    m_lat = m_lat0 + meanNorth / metresPerDegree;
    m_lon = m_lon0 + (m_metresPerDegLon > 0.0 ? meanEast / m_metresPerDegLon : 0.0);

    const double meanHdop = std::max(double(hdop / m_used), 0.5);
    if (m_used < minSpreadFixes) {
        // Too few fixes to show their spread: what the receiver says of one.
        m_error = std::max(meanHdop * metresPerHdop / std::sqrt(double(m_used)), floorMetres);
        return;
    }
    double variance = 0.0;
    for (int i = 0; i < m_used; ++i) {
        const double e = keptEast[size_t(i)] - meanEast;
        const double n = keptNorth[size_t(i)] - meanNorth;
        variance += e * e + n * n;
    }
    variance /= double(m_used - 1);
    const double rho = std::clamp(
        (lagOneCorrelation(keptEast) + lagOneCorrelation(keptNorth)) / 2.0, 0.0, 0.99);
    // Correlated fixes count as fewer independent ones, n(1-rho)/(1+rho), and at least 1. For
    // example, 20 fixes with rho 0.5 count as about 6.7.
    const double independent = std::max(1.0, m_used * (1.0 - rho) / (1.0 + rho));
    const double seconds = double(m_clock() - m_startMs) / 1000.0;
    // The slow term is an error shared by all fixes that shrinks only with time. After
    // slowErrorSeconds it is 1/sqrt(2) of its start value, and it is added in quadrature to the
    // spread's standard error.
    const double slow = meanHdop * slowMetresPerHdop / std::sqrt(1.0 + seconds / slowErrorSeconds);
    m_error = std::max(std::sqrt(variance / independent + slow * slow), floorMetres);
}
