#include "stationdata.h"

#include <cmath>

using namespace navsdk;

namespace {

const QString governmentCut = QStringLiteral("Government Cut, Miami Harbor entrance, Florida");
const QString dodgeIsland
    = QStringLiteral("Dodge Island, Fishermans Channel, Biscayne Bay, Florida");
const QString tampaCurrent
    = QStringLiteral("Tampa Bay entrance (Egmont Channel), Florida Current (15d)");
const QString hellGateCurrent = QStringLiteral("Hell Gate (off Mill Rock), New York Current");
const QString egmontMarker10
    = QStringLiteral("Egmont Channel, marker '10' (Depth 15ft), Tampa Bay, Florida Current");

constexpr qint64 minuteMs = 60000;

const TideStation &stationNamed(const QString &name)
{
    const TideStation *station = packagedStations().FindByName(name);
    if (!station) {
        ADD_FAILURE() << "no station " << name.toStdString();
        std::abort(); // the converted file lacks what every test here needs
    }
    return *station;
}

double predict(const TideStation &station, qint64 ms)
{
    double value = NAN;
    EXPECT_TRUE(station.GetSinglePrediction(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC), value));
    return value;
}

struct Extreme
{
    qint64 timeMs;
    double value;
    bool high;
};

// Turning points of a curve found the slow way: sampled every minute, a
// sample higher (lower) than both neighbours is a high (low).
QVector<Extreme> scanExtremes(const std::function<double(qint64)> &curve, qint64 from, qint64 to)
{
    QVector<Extreme> found;
    double before = curve(from - minuteMs), now = curve(from);
    for (qint64 t = from; t < to; t += minuteMs) {
        const double after = curve(t + minuteMs);
        if (now > before && now >= after)
            found.append({ t, now, true });
        else if (now < before && now <= after)
            found.append({ t, now, false });
        before = now;
        now = after;
    }
    return found;
}

} // namespace

// NOAA's published predictions of 2024-03-01 (UTC, feet above MLLW).
TEST(TidePrediction, GovernmentCutMatchesPublishedDay)
{
    const TideStation &station = stationNamed(governmentCut);
    const struct
    {
        int hour, minute;
        double height;
        TideEvent::Type type;
    } published[] = { { 4, 53, 2.05, TideEvent::High },
                      { 10, 31, 0.25, TideEvent::Low },
                      { 16, 54, 1.91, TideEvent::High },
                      { 22, 49, -0.02, TideEvent::Low } };

    QVector<TideEvent> events;
    ASSERT_TRUE(station.GetEvents(utcMs(2024, 3, 1, 0, 0), utcMs(2024, 3, 2, 0, 0), events));
    ASSERT_EQ(events.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto &p = published[i];
        EXPECT_EQ(events[i].type, p.type);
        EXPECT_NEAR(events[i].timeMs, utcMs(2024, 3, 1, p.hour, p.minute), 2 * minuteMs);
        EXPECT_NEAR(events[i].value, p.height, 0.05);
        EXPECT_NEAR(predict(station, events[i].timeMs), p.height, 0.05);
    }
    EXPECT_EQ(station.units(), TideStation::Feet);
    EXPECT_EQ(station.kind(), eObjectTide);
}

TEST(TidePrediction, DailyCurveCoversTheLocalDayAndAgreesWithEvents)
{
    const TideStation &station = stationNamed(governmentCut);
    const struct
    {
        QDate day;
        double hours;
    } days[] = { { QDate(2024, 3, 1), 24.0 },
                 { QDate(2024, 3, 10), 23.0 },
                 { QDate(2024, 11, 3), 25.0 } };
    for (const auto &d : days) {
        SCOPED_TRACE(d.day.toString().toStdString());
        QVector<QPointF> samples;
        QVector<TideEvent> events;
        ASSERT_TRUE(station.GetDailyPrediction(d.day, samples, 6));
        ASSERT_TRUE(station.GetDailyEvents(d.day, events));
        EXPECT_EQ(samples.first().x(), 0.0);
        EXPECT_DOUBLE_EQ(samples.last().x(), d.hours);
        EXPECT_EQ(samples.size(), int(d.hours * 10) + 1);
        const qint64 midnight
            = QDateTime(d.day, QTime(0, 0), station.timeZone()).toMSecsSinceEpoch();
        ASSERT_GE(events.size(), 3);
        for (const TideEvent &e : events) {
            // Each event is a turning point of the curve: the samples on
            // either side of it lie below a high water, above a low water.
            const double hours = (e.timeMs - midnight) / 3600000.0;
            ASSERT_GE(hours, 0.0);
            ASSERT_LT(hours, d.hours);
            const int before = int(hours * 10), after = before + 1;
            const double sign = e.type == TideEvent::High ? 1.0 : -1.0;
            EXPECT_GE(sign * e.value, sign * samples[before].y());
            EXPECT_GE(sign * e.value, sign * samples[after].y());
            EXPECT_NEAR(e.value, samples[before].y(), 0.02);
        }
    }
}

// Dodge Island has no harmonics of its own: the harmonics database gives it
// as Government Cut shifted by +0:34 at high water (heights × 0.91) and
// +1:10 at low water. Here the reference's turning points are found by a
// plain minute-by-minute scan of its curve and shifted by hand.
TEST(TidePrediction, SubordinateStationFollowsItsReferenceByItsOffsets)
{
    const TideStation &reference = stationNamed(governmentCut);
    const TideStation &station = stationNamed(dodgeIsland);
    ASSERT_EQ(station.referenceStation(), &reference);
    // The window ends where no event falls near its edge.
    const qint64 from = utcMs(2024, 3, 1, 0, 0), to = utcMs(2024, 3, 1, 23, 30);

    QVector<Extreme> expected;
    for (Extreme e :
         scanExtremes([&](qint64 t) { return predict(reference, t); }, from - 2 * 3600000, to)) {
        e.timeMs += (e.high ? 34 : 70) * minuteMs;
        e.value *= e.high ? 0.91 : 1.0;
        if (e.timeMs >= from && e.timeMs < to)
            expected.append(e);
    }
    QVector<TideEvent> events;
    ASSERT_TRUE(station.GetEvents(from, to, events));
    ASSERT_EQ(events.size(), expected.size());
    ASSERT_EQ(events.size(), 3);
    for (int i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].type == TideEvent::High, expected[i].high);
        EXPECT_NEAR(events[i].timeMs, expected[i].timeMs, minuteMs);
        EXPECT_NEAR(events[i].value, expected[i].value, 0.005);
        EXPECT_NEAR(predict(station, events[i].timeMs), events[i].value, 1e-6);
    }
    // Between two turning points the height follows a half cosine: half-way
    // in time it is half-way in height, a quarter of the way in it has
    // covered (1 − cos 45°) / 2 of the fall.
    for (int i = 0; i + 1 < events.size(); ++i) {
        const TideEvent &a = events[i], &b = events[i + 1];
        EXPECT_NEAR(predict(station, a.timeMs + (b.timeMs - a.timeMs) / 2), (a.value + b.value) / 2,
                    1e-3);
        EXPECT_NEAR(predict(station, a.timeMs + (b.timeMs - a.timeMs) / 4),
                    a.value + (b.value - a.value) * (1 - std::sqrt(0.5)) / 2, 1e-3);
    }
}

// The current stations are checked against the harmonic sum written out
// again here in its other form: the constants' time zone applied to the
// clock (hours of local standard time) instead of folded into the phases,
// and for knots² stations the signed square root taken by hand. Its slack
// waters (sign changes) and strengths (turning points) are found by the
// minute scan. Node factors and equilibrium arguments are those of the
// year's table row, as the database prescribes.
TEST(TidePrediction, CurrentStationsMatchAnIndependentHarmonicSum)
{
    for (const QString &name : { tampaCurrent, hellGateCurrent }) {
        SCOPED_TRACE(name.toStdString());
        const TideStation &station = stationNamed(name);
        const StationSet &set = packagedStations().data();
        const StationRecord &r = set.stations[station.index()];
        ASSERT_EQ(station.kind(), eObjectCurrent);
        ASSERT_EQ(station.units(), TideStation::Knots);
        const int row = 2024 - set.firstYear;
        const qint64 yearStart = utcMs(2024, 1, 1, 0, 0);
        auto speed = [&](qint64 t) {
            const double localHours = (t - yearStart) / 3600000.0 + r.zoneOffsetMin / 60.0;
            double sum = 0;
            for (const HarmonicTerm &term : r.terms) {
                const Constituent &c = set.constituents[term.constituent];
                const double degrees
                    = c.speedDegPerHour * localHours + c.equilibriumDeg[row] - term.epochDeg;
                sum += c.nodeFactor[row] * term.amplitude * std::cos(degrees * M_PI / 180);
            }
            if (station.isHydraulic())
                sum = sum < 0 ? -std::sqrt(-sum) : std::sqrt(sum);
            return r.datum + sum;
        };
        const qint64 from = utcMs(2024, 3, 1, 0, 0), to = utcMs(2024, 3, 2, 0, 0);

        QVector<TideEvent> expected;
        for (const Extreme &e : scanExtremes(speed, from, to)) {
            if (e.high && e.value > 0)
                expected.append({ e.timeMs, e.value, TideEvent::MaxFlood });
            else if (!e.high && e.value < 0)
                expected.append({ e.timeMs, e.value, TideEvent::MaxEbb });
        }
        for (qint64 t = from; t < to; t += minuteMs) {
            const double a = speed(t), b = speed(t + minuteMs);
            if ((a > 0) != (b > 0))
                expected.append(
                    { t, 0.0, a > 0 ? TideEvent::SlackBeforeEbb : TideEvent::SlackBeforeFlood });
        }
        std::sort(expected.begin(), expected.end(),
                  [](auto &a, auto &b) { return a.timeMs < b.timeMs; });

        QVector<TideEvent> events;
        ASSERT_TRUE(station.GetEvents(from, to, events));
        ASSERT_EQ(events.size(), expected.size());
        ASSERT_GE(events.size(), 6);
        for (int i = 0; i < events.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(events[i].type, expected[i].type);
            EXPECT_NEAR(events[i].timeMs, expected[i].timeMs, minuteMs * 3 / 2);
            EXPECT_NEAR(events[i].value, expected[i].value, 0.01);
        }
        for (qint64 t = from; t < to; t += 37 * minuteMs)
            EXPECT_NEAR(predict(station, t), speed(t), 1e-3);
    }
}

// Slack waters and strengths of a subordinate current move by their own
// offsets (database: flood begins −2:04, max flood −3:17, ebb begins −2:22,
// max ebb −1:31, speeds × 0.2).
TEST(TidePrediction, SubordinateCurrentShiftsEachEventKindByItsOwnOffset)
{
    const TideStation &reference = stationNamed(tampaCurrent);
    const TideStation &station = stationNamed(egmontMarker10);
    ASSERT_EQ(station.referenceStation(), &reference);
    const struct
    {
        TideEvent::Type type;
        int shiftMin;
        double factor;
    } offsets[] = { { TideEvent::SlackBeforeFlood, -124, 0.0 },
                    { TideEvent::MaxFlood, -197, 0.2 },
                    { TideEvent::SlackBeforeEbb, -142, 0.0 },
                    { TideEvent::MaxEbb, -91, 0.2 } };
    const qint64 from = utcMs(2024, 3, 1, 0, 0), to = utcMs(2024, 3, 2, 0, 0);
    QVector<TideEvent> refEvents, events;
    ASSERT_TRUE(reference.GetEvents(from - 86400000, to + 86400000, refEvents));
    ASSERT_TRUE(station.GetEvents(from, to, events));
    ASSERT_GE(events.size(), 6);
    for (const TideEvent &e : events) {
        const auto &o = *std::find_if(std::begin(offsets), std::end(offsets),
                                      [&](auto &o) { return o.type == e.type; });
        const auto match = std::find_if(refEvents.begin(), refEvents.end(), [&](auto &r) {
            return r.type == e.type
                && std::llabs(r.timeMs + o.shiftMin * minuteMs - e.timeMs) < 2000;
        });
        ASSERT_NE(match, refEvents.end()) << e.type << " at " << e.timeMs;
        EXPECT_NEAR(e.value, match->value * o.factor, 1e-4);
    }
}

TEST(TidePrediction, YearsOutsideTheTablesAreRefusedAndNewYearHasNoFalseEvent)
{
    const TideStation &station = stationNamed(governmentCut);
    double value = 0;
    for (int year : { 1999, 2100 }) {
        EXPECT_FALSE(station.GetSinglePrediction(
            QDateTime(QDate(year, 6, 1), QTime(12, 0), Qt::UTC), value));
        QVector<QPointF> samples;
        EXPECT_FALSE(station.GetDailyPrediction(QDate(year, 6, 1), samples));
        EXPECT_TRUE(samples.isEmpty());
    }
    EXPECT_FALSE(station.GetSinglePrediction(QDateTime(), value));
    QVector<TideEvent> events;
    EXPECT_FALSE(station.GetEvents(utcMs(2024, 3, 2, 0, 0), utcMs(2024, 3, 1, 0, 0), events));

    // The tables change at midnight UTC of 1 January: the curve takes a step
    // of the size of the yearly change of the node factors, no more, and the
    // event search sees no turning point there.
    const qint64 newYear = utcMs(2025, 1, 1, 0, 0);
    const double step = std::fabs(predict(station, newYear) - predict(station, newYear - 1000));
    EXPECT_LT(step, 0.05);
    ASSERT_TRUE(station.GetEvents(newYear - 6 * 3600000, newYear + 6 * 3600000, events));
    for (const TideEvent &e : events)
        EXPECT_GT(std::llabs(e.timeMs - newYear), 2 * minuteMs);
}

TEST(TidePrediction, FarFutureTimesNeedSixtyFourBits)
{
    // 2040 lies beyond a 32-bit time_t; the predictions must not wrap.
    const TideStation &station = stationNamed(governmentCut);
    QVector<TideEvent> events;
    ASSERT_TRUE(station.GetDailyEvents(QDate(2040, 7, 4), events));
    ASSERT_GE(events.size(), 3);
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(events.first().timeMs, station.timeZone()).date(),
              QDate(2040, 7, 4));
}
