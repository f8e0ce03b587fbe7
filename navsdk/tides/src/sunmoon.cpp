#include <navsdk/sunmoon.h>

#include <libnova/lunar.h>
#include <libnova/solar.h>
#include <libnova/transform.h>

#include <QMutexLocker>

#include <cmath>

namespace navsdk {

namespace {

constexpr double unixEpochJulianDay = 2440587.5;
constexpr double msPerDay = 86400000.0;

double julianDayOf(qint64 ms)
{
    return unixEpochJulianDay + double(ms) / msPerDay;
}

qint64 msOf(double julianDay)
{
    return qint64(std::llround((julianDay - unixEpochJulianDay) * msPerDay));
}

struct Body
{
    int (*riseSetTransit)(double, ln_lnlat_posn *, ln_rst_time *);
    void (*position)(double, ln_equ_posn *);
    double horizonDeg;
};

const Body sun { ln_get_solar_rst, ln_get_solar_equ_coords, LN_SOLAR_STANDART_HORIZON };
const Body moon { ln_get_lunar_rst, ln_get_lunar_equ_coords, LN_LUNAR_STANDART_HORIZON };

double altitudeAboveHorizon(const Body &body, double jd, ln_lnlat_posn &observer)
{
    ln_equ_posn equatorial;
    body.position(jd, &equatorial);
    ln_hrz_posn horizontal;
    ln_get_hrz_from_equ(&equatorial, &observer, jd, &horizontal);
    return horizontal.alt - body.horizonDeg;
}

// The library interpolates the body's course over the day: for the moon its
// times can be minutes off, at high latitudes an hour or more. So its answer
// only says where to look: the event is the nearest crossing of the horizon
// in the right direction, within three hours, found on the altitude itself.
bool crossing(const Body &body, double estimate, bool rising, ln_lnlat_posn &observer, double &jd)
{
    constexpr double step = 10.0 / 1440.0, fiveSeconds = 5.0 / 86400.0;
    constexpr int maxSteps = 18;
    auto altitude = [&](double t) { return altitudeAboveHorizon(body, t, observer); };
    auto crosses = [&](double before, double after) {
        return rising ? (before < 0.0 && after >= 0.0) : (before > 0.0 && after <= 0.0);
    };

    double lo = 0, hi = 0, fLo = 0, fHi = 0;
    double left = estimate, right = estimate;
    double fLeft = altitude(estimate), fRight = fLeft;
    bool bracketed = false;
    for (int i = 1; i <= maxSteps && !bracketed; ++i) {
        const double later = estimate + i * step, fLater = altitude(later);
        if (crosses(fRight, fLater)) {
            lo = right, fLo = fRight, hi = later, fHi = fLater;
            bracketed = true;
            break;
        }
        right = later, fRight = fLater;
        const double earlier = estimate - i * step, fEarlier = altitude(earlier);
        if (crosses(fEarlier, fLeft)) {
            lo = earlier, fLo = fEarlier, hi = left, fHi = fLeft;
            bracketed = true;
        }
        left = earlier, fLeft = fEarlier;
    }
    if (!bracketed)
        return false;

    // Regula falsi, Illinois variant: a few altitudes where bisection would
    // need a dozen, and each lunar altitude costs more than a millisecond.
    double t = lo;
    int kept = 0;
    for (int k = 0; k < 30; ++k) {
        const double previous = t;
        t = fHi == fLo ? (lo + hi) / 2 : (lo * fHi - hi * fLo) / (fHi - fLo);
        if (std::fabs(t - previous) < fiveSeconds || hi - lo < fiveSeconds)
            break;
        const double fT = altitude(t);
        if ((fT > 0.0) == (fHi > 0.0)) {
            hi = t, fHi = fT;
            if (kept == -1)
                fLo /= 2;
            kept = -1;
        } else {
            lo = t, fLo = fT;
            if (kept == 1)
                fHi /= 2;
            kept = 1;
        }
    }
    jd = t;
    return true;
}

// The library answers with the events around the Julian day it is given, and
// on a day without one of them with the neighbouring day's. Asked at local
// midnight and, for what fell outside, at local noon, every event of the
// local day is found; the rest is dropped.
void findEvents(const Body &body, qint64 dayStartMs, qint64 dayEndMs, ln_lnlat_posn observer,
                QDateTime &rise, QDateTime &set, const QTimeZone &zone)
{
    auto take = [&](double estimate, bool rising, QDateTime &out) {
        double jd = 0;
        if (out.isValid() || !crossing(body, estimate, rising, observer, jd))
            return;
        const qint64 ms = msOf(jd);
        if (ms >= dayStartMs && ms < dayEndMs)
            out = QDateTime::fromMSecsSinceEpoch(ms, zone);
    };
    for (const qint64 askMs : { dayStartMs, dayStartMs + (dayEndMs - dayStartMs) / 2 }) {
        ln_rst_time times {};
        if (body.riseSetTransit(julianDayOf(askMs), &observer, &times) != 0) {
            // "Always up" or "always down" by the library; far north the
            // moon may still graze the horizon for an hour or two, so the
            // day is searched by altitude instead.
            constexpr qint64 stepMs = 20 * 60000;
            double before = altitudeAboveHorizon(body, julianDayOf(dayStartMs), observer);
            for (qint64 t = dayStartMs; t < dayEndMs; t += stepMs) {
                const double after = altitudeAboveHorizon(body, julianDayOf(t + stepMs), observer);
                if ((before > 0.0) != (after > 0.0))
                    take(julianDayOf(t + stepMs / 2), after > 0.0, after > 0.0 ? rise : set);
                before = after;
            }
            return;
        }
        take(times.rise, true, rise);
        take(times.set, false, set);
        if (rise.isValid() && set.isValid())
            return;
    }
}

} // namespace

SunMoonTimes SunMoon::Compute(const QDate &localDay, double latitudeDeg, double longitudeDeg,
                              const QTimeZone &zone)
{
    SunMoonTimes result;
    if (!localDay.isValid() || !zone.isValid())
        return result;
    const qint64 dayStart = QDateTime(localDay, QTime(0, 0), zone).toMSecsSinceEpoch();
    const qint64 dayEnd = QDateTime(localDay.addDays(1), QTime(0, 0), zone).toMSecsSinceEpoch();
    const ln_lnlat_posn observer { longitudeDeg, latitudeDeg };
    findEvents(sun, dayStart, dayEnd, observer, result.sunrise, result.sunset, zone);
    findEvents(moon, dayStart, dayEnd, observer, result.moonrise, result.moonset, zone);
    return result;
}

SunMoonTimes SunMoon::Times(const QDate &localDay, double latitudeDeg, double longitudeDeg,
                            const QTimeZone &zone)
{
    // Places closer than about 100 m share their times.
    const QString key = QStringLiteral("%1 %2 %3 %4")
                            .arg(localDay.toJulianDay())
                            .arg(qRound(latitudeDeg * 1000.0))
                            .arg(qRound(longitudeDeg * 1000.0))
                            .arg(QString::fromUtf8(zone.id()));
    {
        QMutexLocker lock(&mutex);
        const auto found = cache.constFind(key);
        if (found != cache.constEnd())
            return *found;
    }
    const SunMoonTimes times = Compute(localDay, latitudeDeg, longitudeDeg, zone);
    QMutexLocker lock(&mutex);
    if (cache.size() >= maxCachedDays)
        cache.clear();
    cache.insert(key, times);
    return times;
}

} // namespace navsdk
