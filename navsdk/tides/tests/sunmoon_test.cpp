#include "stationdata.h"

#include <libnova/lunar.h>
#include <libnova/solar.h>
#include <libnova/transform.h>

#include <optional>

using namespace navsdk;

namespace {

constexpr qint64 minuteMs = 60000;

struct Crossings
{
    std::optional<qint64> rise, set;
};

double julianDay(qint64 ms)
{
    return 2440587.5 + ms / 86400000.0;
}

// The slow way: the body's altitude every ten minutes of the local day,
// each crossing of the standard horizon narrowed down to ten seconds.
Crossings scanAltitude(bool moon, qint64 dayStart, qint64 dayEnd, double lat, double lon)
{
    ln_lnlat_posn observer { lon, lat };
    const double horizon = moon ? LN_LUNAR_STANDART_HORIZON : LN_SOLAR_STANDART_HORIZON;
    auto above = [&](qint64 ms) {
        ln_equ_posn equ;
        if (moon)
            ln_get_lunar_equ_coords(julianDay(ms), &equ);
        else
            ln_get_solar_equ_coords(julianDay(ms), &equ);
        ln_hrz_posn hrz;
        ln_get_hrz_from_equ(&equ, &observer, julianDay(ms), &hrz);
        return hrz.alt - horizon;
    };
    Crossings found;
    double before = above(dayStart);
    for (qint64 t = dayStart; t < dayEnd; t += 10 * minuteMs) {
        const qint64 next = std::min(t + 10 * minuteMs, dayEnd);
        const double after = above(next);
        if ((before > 0) != (after > 0)) {
            qint64 lo = t, hi = next;
            while (hi - lo > 10000) {
                const qint64 mid = lo + (hi - lo) / 2;
                ((above(mid) > 0) == (before > 0) ? lo : hi) = mid;
            }
            (after > 0 ? found.rise : found.set) = lo + (hi - lo) / 2;
        }
        before = after;
    }
    return found;
}

void expectSame(const QDateTime &computed, const std::optional<qint64> &scanned, const char *what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(computed.isValid(), scanned.has_value());
    if (scanned) {
        // The astronomy library alone is off by up to two and a half
        // minutes for the moon; refined on the altitude it agrees to the
        // scan's resolution.
        EXPECT_NEAR(computed.toMSecsSinceEpoch(), *scanned, 30000);
    }
}

const QTimeZone newYork("America/New_York");
constexpr double miamiLat = 25.7743, miamiLon = -80.1937;

} // namespace

// 2 March 2024 has no moonrise in Miami: the moon rose at 23:49 on the 1st
// and rises next at 00:5x on the 3rd. On 8 March at Utqiagvik the moon only
// grazes the horizon for four hours, a day the astronomy library takes for
// one without moonrise.
TEST(SunMoon, AgreesWithAnAltitudeScanIncludingDaysWithoutMoonrise)
{
    const QTimeZone anchorage("America/Anchorage");
    const struct
    {
        const char *place;
        double lat, lon;
        const QTimeZone &zone;
        QDate day;
        bool moonrise;
    } cases[] = {
        { "Miami", miamiLat, miamiLon, newYork, QDate(2024, 3, 1), true },
        { "Miami", miamiLat, miamiLon, newYork, QDate(2024, 3, 2), false },
        { "Miami", miamiLat, miamiLon, newYork, QDate(2024, 3, 3), true },
        { "Utqiagvik", 71.29, -156.79, anchorage, QDate(2024, 3, 8), true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.place + (" " + c.day.toString(Qt::ISODate).toStdString()));
        const qint64 start = QDateTime(c.day, QTime(0, 0), c.zone).toMSecsSinceEpoch();
        const qint64 end = QDateTime(c.day.addDays(1), QTime(0, 0), c.zone).toMSecsSinceEpoch();
        const SunMoonTimes times = SunMoon::Compute(c.day, c.lat, c.lon, c.zone);
        const Crossings sun = scanAltitude(false, start, end, c.lat, c.lon);
        const Crossings moon = scanAltitude(true, start, end, c.lat, c.lon);
        expectSame(times.sunrise, sun.rise, "sunrise");
        expectSame(times.sunset, sun.set, "sunset");
        expectSame(times.moonrise, moon.rise, "moonrise");
        expectSame(times.moonset, moon.set, "moonset");
        EXPECT_EQ(times.moonrise.isValid(), c.moonrise);
    }
    const SunMoonTimes first = SunMoon::Compute(QDate(2024, 3, 1), miamiLat, miamiLon, newYork);
    EXPECT_EQ(first.sunrise.toTimeZone(newYork).time().hour(), 6);
    EXPECT_EQ(first.moonrise.toTimeZone(newYork).time().hour(), 23);
}

TEST(SunMoon, StationsGiveTheirDaysTimesAndDashesForAbsentEvents)
{
    const TideStation &station = *packagedStations().FindByName(
        QStringLiteral("Government Cut, Miami Harbor entrance, Florida"));
    const QDate day(2024, 3, 2);
    EXPECT_EQ(station.FormatTime(station.GetMoonriseTime(day)), QStringLiteral("--:--"));
    const QString sunrise = station.FormatTime(station.GetSunriseTime(day));
    EXPECT_TRUE(sunrise.startsWith(QStringLiteral("06:4"))) << sunrise.toStdString();
    EXPECT_TRUE(station.GetSunsetTime(day).isValid());
    EXPECT_TRUE(station.GetMoonsetTime(day).isValid());
    // Asked again, the cached answer is the computed one.
    const SunMoonTimes cached = packagedStations().sunMoon().Times(
        day, station.latitude(), station.longitude(), station.timeZone());
    EXPECT_EQ(cached.sunset, station.GetSunsetTime(day));
    EXPECT_EQ(
        cached.moonset,
        SunMoon::Compute(day, station.latitude(), station.longitude(), station.timeZone()).moonset);
}

TEST(SunMoon, MidnightSunHasNeitherRiseNorSet)
{
    const QTimeZone oslo("Europe/Oslo");
    const SunMoonTimes svalbard = SunMoon::Compute(QDate(2024, 6, 21), 78.22, 15.65, oslo);
    EXPECT_FALSE(svalbard.sunrise.isValid());
    EXPECT_FALSE(svalbard.sunset.isValid());
    const SunMoonTimes invalid = SunMoon::Compute(QDate(), 25.0, -80.0, oslo);
    EXPECT_FALSE(invalid.sunrise.isValid());
}
