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

// The library interpolates the moon's course over the day and can be off by
// a few minutes; a few secant steps on the altitude itself put the event
// where the body really crosses the horizon.
double refine(const Body &body, double jd, ln_lnlat_posn &observer)
{
    constexpr double twoMinutes = 2.0 / 1440.0, fiveSeconds = 5.0 / 86400.0;
    double a = jd, b = jd + twoMinutes;
    double fa = altitudeAboveHorizon(body, a, observer);
    double fb = altitudeAboveHorizon(body, b, observer);
    for (int step = 0; step < 6 && fb != fa; ++step) {
        const double next = b - fb * (b - a) / (fb - fa);
        if (std::fabs(next - jd) > 10 * twoMinutes)
            return jd; // wandering off: keep the library's answer
        a = b;
        fa = fb;
        b = next;
        if (std::fabs(b - a) < fiveSeconds)
            return b;
        fb = altitudeAboveHorizon(body, b, observer);
    }
    return b;
}

// The library answers with the events around the Julian day it is given, and
// on a day without one of them with the neighbouring day's. Asked at local
// midnight and, for what fell outside, at local noon, every event of the
// local day is found; the rest is dropped.
void findEvents(const Body &body, qint64 dayStartMs, qint64 dayEndMs, ln_lnlat_posn observer,
                QDateTime &rise, QDateTime &set, const QTimeZone &zone)
{
    auto take = [&](double jd, QDateTime &out) {
        if (out.isValid())
            return;
        const qint64 ms = msOf(refine(body, jd, observer));
        if (ms >= dayStartMs && ms < dayEndMs)
            out = QDateTime::fromMSecsSinceEpoch(ms, zone);
    };
    for (const qint64 askMs : { dayStartMs, dayStartMs + (dayEndMs - dayStartMs) / 2 }) {
        ln_rst_time times {};
        // 1: always above the horizon, -1: always below; no event either way.
        if (body.riseSetTransit(julianDayOf(askMs), &observer, &times) != 0)
            return;
        take(times.rise, rise);
        take(times.set, set);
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
