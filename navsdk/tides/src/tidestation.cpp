/*
 * Predicts water levels and currents for a station and finds its turning points. A reference
 * station sums its harmonic constituents with per-year node factors and equilibrium arguments,
 * scans in ten-minute steps for sign changes of the slope (high, low, strengths) and, for
 * currents, of the value (slacks), and bisects each one to a second. A subordinate station takes
 * its reference's events over a widened window, shifts and scales them by its offsets, and
 * interpolates between them with a half-cosine. Daily curves run from local midnight to local
 * midnight in the station's zone, and the last computed day is cached under a mutex.
 */
#include <navsdk/tidedatabase.h>
#include <navsdk/tidestation.h>

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace navsdk {

namespace {

constexpr qint64 msPerMinute = 60000;
constexpr qint64 msPerHour = 60 * msPerMinute;
constexpr qint64 msPerDay = 24 * msPerHour;
// QDate's Julian day number of the Unix epoch day, so a whole count of days since the epoch
// becomes a QDate by one addition.
constexpr qint64 unixEpochJulianDay = 2440588;
// Tides and currents turn at most every few hours; overtides of shallow
// water stations make the fastest wiggles, still far slower than this.
constexpr qint64 scanStepMs = 10 * msPerMinute;
// Bisection stops once the bracket is one second wide.
constexpr qint64 eventResolutionMs = 1000;
// GetEvents refuses any span longer than this.
constexpr qint64 maxEventSpanMs = 400 * msPerDay;
// A subordinate station's event before and after any instant is found among
// its reference's events this far (plus the station's time offsets) away.
constexpr qint64 eventGapMs = 16 * msPerHour;
constexpr double feetPerMeter = 1.0 / 0.3048;
constexpr double degToRad = M_PI / 180.0;

// Rounds toward negative infinity, so instants before the epoch fall on the day before:
// floorDiv(-1, msPerDay) gives 0 from the division, the nonzero remainder with differing signs
// subtracts 1, and the result is -1.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// UTC calendar year of the instant, which picks the row of node factors and equilibrium arguments.
int yearOf(qint64 ms)
{
    return QDate::fromJulianDay(floorDiv(ms, msPerDay) + unixEpochJulianDay).year();
}

qint64 yearStartMs(int year)
{
    return (QDate(year, 1, 1).toJulianDay() - unixEpochJulianDay) * msPerDay;
}

// A reference station's harmonic sum Σ f·H·cos(a·t + (V0+u) − κ), with t in
// hours since 1 January 00:00 UTC of the year the instant falls in, and
// κ = epoch − a·zone so that every phase is referred to UTC. f and V0+u are
// the table's values for the year, as published predictions use them; a few
// constituents (L2, M1) change too fast within a year to interpolate between
// rows, so the curve takes the small step at New Year that the tables imply.
class Harmonics
{
public:
    Harmonics(const StationSet &set, const StationRecord &station)
        : set(set)
        , station(station)
    {
    }

    // Fails when the instant's year lies outside the table's rows.
    bool value(qint64 ms, double &out)
    {
        if (!selectYear(ms))
            return false;
        const double t = double(ms - yearStart) / double(msPerHour);
        double sum = 0.0;
        for (int i = 0; i < amplitude.size(); ++i)
            sum += amplitude[i] * std::cos(speed[i] * t + phase[i]);
        // Hydraulic currents carry the square of the speed; the signed square root gives knots and
        // keeps the direction, so a sum of -4 becomes -2.
        if (station.units == StationUnits::KnotsSquared)
            sum = std::copysign(std::sqrt(std::fabs(sum)), sum);
        // The datum is added after the square root.
        out = station.datum + sum;
        return true;
    }

    // Proportional to the derivative of value(); its sign is all the event
    // search needs (the square root of hydraulic currents keeps it).
    bool slope(qint64 ms, double &out)
    {
        if (!selectYear(ms))
            return false;
        const double t = double(ms - yearStart) / double(msPerHour);
        double sum = 0.0;
        for (int i = 0; i < amplitude.size(); ++i)
            sum -= amplitude[i] * speed[i] * std::sin(speed[i] * t + phase[i]);
        out = sum;
        return true;
    }

private:
    // The per-term arrays are rebuilt only when the instant leaves the cached year; year 0 marks
    // an empty cache. With firstYear 2024 and yearCount 2, an instant in 2025 takes row 1 and one
    // in 2026 fails.
    bool selectYear(qint64 ms)
    {
        if (year != 0 && ms >= yearStart && ms < nextYearStart)
            return true;
        const int wanted = yearOf(ms);
        const int row = wanted - set.firstYear;
        if (row < 0 || row >= set.yearCount)
            return false;
        year = wanted;
        yearStart = yearStartMs(year);
        nextYearStart = yearStartMs(year + 1);
        const int n = station.terms.size();
        amplitude.resize(n);
        speed.resize(n);
        phase.resize(n);
        // Example: with a zone of -300 minutes, zoneHours is -5 and M2 at 28.9841 degrees per hour
        // gets kappa = epoch + 144.92 degrees, which refers its phase to UTC.
        const double zoneHours = station.zoneOffsetMin / 60.0;
        for (int i = 0; i < n; ++i) {
            const HarmonicTerm &term = station.terms[i];
            const Constituent &c = set.constituents[term.constituent];
            const double kappa = term.epochDeg - c.speedDegPerHour * zoneHours;
            // The node factor of the year scales the station's amplitude.
            amplitude[i] = c.nodeFactor[row] * term.amplitude;
            speed[i] = c.speedDegPerHour * degToRad;
            phase[i] = (c.equilibriumDeg[row] - kappa) * degToRad;
        }
        return true;
    }

    // Held by reference: the caller's station set must outlive the object, which each method here
    // builds locally.
    const StationSet &set;
    const StationRecord &station;
    int year = 0;
    qint64 yearStart = 0;
    qint64 nextYearStart = 0;
    QVector<double> amplitude, speed, phase;
};

// Narrows [lo, hi], across which f changes sign, to the resolution. The
// midpoint is taken as lo + (hi − lo) / 2 so it cannot overflow.
template<typename F> bool bisect(F f, qint64 lo, qint64 hi, double atLo, qint64 &root)
{
    // lo always keeps the sign of atLo, so the change of sign stays inside [lo, hi].
    while (hi - lo > eventResolutionMs) {
        const qint64 mid = lo + (hi - lo) / 2;
        double atMid = 0.0;
        // A failing evaluation, such as one outside the tabled years, fails the whole search.
        if (!f(mid, atMid))
            return false;
        if ((atMid > 0.0) == (atLo > 0.0)) {
            lo = mid;
            atLo = atMid;
        } else {
            hi = mid;
        }
    }
    // The middle of the last bracket, within half a second of the change of sign.
    root = lo + (hi - lo) / 2;
    return true;
}

bool byTime(const TideEvent &a, const TideEvent &b)
{
    return a.timeMs < b.timeMs;
}

// Half-cosine between the events around the instant, as between a high and
// a low water (or a slack and a strength of current).
bool interpolate(const QVector<TideEvent> &events, qint64 ms, double &value)
{
    // next is the first event strictly after ms, and the event before it is the last one at or
    // before ms.
    const auto next = std::upper_bound(events.begin(), events.end(), ms,
                                       [](qint64 t, const TideEvent &e) { return t < e.timeMs; });
    // A value needs an event on each side; before the first event or at or after the last, there
    // is none.
    if (next == events.begin() || next == events.end())
        return false;
    const TideEvent &a = *(next - 1), &b = *next;
    const double span = double(b.timeMs - a.timeMs);
    // Two events at the same instant give fraction 0, which yields the earlier value.
    const double fraction = span > 0.0 ? double(ms - a.timeMs) / span : 0.0;
    // fraction 0 gives a.value, 1 gives b.value and 0.5 the mean, with the curve flat at both
    // events.
    value = a.value + (b.value - a.value) * (1.0 - std::cos(M_PI * fraction)) / 2.0;
    return true;
}

// Only metres and feet are converted; every other pair, knots included, keeps a factor of 1.
double unitFactor(StationUnits from, StationUnits to)
{
    if (from == StationUnits::Meters && to == StationUnits::Feet)
        return feetPerMeter;
    if (from == StationUnits::Feet && to == StationUnits::Meters)
        return 1.0 / feetPerMeter;
    return 1.0;
}

} // namespace

// A named zone that Qt knows is used; otherwise a fixed offset, so -300 minutes becomes UTC-5 all
// year.
TideStation::TideStation(const TideDatabase &database, int index)
    : database(database)
    , stationIndex(index)
    , zone([&] {
        const StationRecord &r = database.data().stations[index];
        const QTimeZone named(r.timeZone.toUtf8());
        return named.isValid() ? named : QTimeZone(r.zoneOffsetMin * 60);
    }())
{
}

// Read through the database each time, so the reference is valid only until the database is reset
// or reloaded.
const StationRecord &TideStation::record() const
{
    return database.data().stations[stationIndex];
}

// Every kind other than feet and metres reports Knots, hydraulic currents included.
TideStation::Units TideStation::units() const
{
    switch (record().units) {
    case StationUnits::Feet:
        return Feet;
    case StationUnits::Meters:
        return Meters;
    default:
        return Knots;
    }
}

// A subordinate station's reference is the record at its reference index in the same database.
const TideStation *TideStation::referenceStation() const
{
    return isReference() ? this : &database.station(record().reference);
}

// Sun and moon times for the station's position and zone, served from the database's shared cache.
SunMoonTimes TideStation::sunMoon(const QDate &localDay) const
{
    return database.sunMoon().Times(localDay, latitude(), longitude(), zone);
}

// Shown in the station's zone; an invalid time gives "--:--".
QString TideStation::FormatTime(const QDateTime &time) const
{
    return time.isValid() ? time.toTimeZone(zone).toString(QStringLiteral("HH:mm"))
                          : QStringLiteral("--:--");
}

// Appends to events without clearing them and sorts the whole vector at the end.
bool TideStation::referenceEvents(qint64 fromMs, qint64 toMs, QVector<TideEvent> &events) const
{
    const StationRecord &station = record();
    Harmonics harmonics(database.data(), station);
    auto slope = [&](qint64 t, double &d) { return harmonics.slope(t, d); };
    auto value = [&](qint64 t, double &v) { return harmonics.value(t, v); };
    const bool current = station.kind == eObjectCurrent;

    double d0 = 0.0, v0 = 0.0;
    // Fails at once when fromMs lies outside the tabled years.
    if (!slope(fromMs, d0) || !value(fromMs, v0))
        return false;
    // Steps of scanStepMs, the last one cut at toMs; each boundary is evaluated once and carried
    // into the next step.
    for (qint64 t0 = fromMs; t0 < toMs;) {
        const qint64 t1 = std::min(t0 + scanStepMs, toMs);
        double d1 = 0.0, v1 = 0.0;
        if (!slope(t1, d1) || !value(t1, v1))
            return false;
        // A change of slope sign within (t0, t1] marks a high or low; a slope that was positive
        // before it marks a maximum.
        if ((d0 > 0.0) != (d1 > 0.0)) {
            TideEvent e;
            if (!bisect(slope, t0, t1, d0, e.timeMs) || !value(e.timeMs, e.value))
                return false;
            const bool maximum = d0 > 0.0;
            bool keep = true;
            // For a current, a maximum above zero is a flood strength and a minimum below zero an
            // ebb strength.
            if (!current)
                e.type = maximum ? TideEvent::High : TideEvent::Low;
            else if (maximum && e.value > 0.0)
                e.type = TideEvent::MaxFlood;
            else if (!maximum && e.value < 0.0)
                e.type = TideEvent::MaxEbb;
            else
                keep = false; // a lull that never reaches slack water is no strength
            // Keeps the window half-open at toMs.
            if (keep && e.timeMs < toMs)
                events.append(e);
        }
        // The current changing sign is a slack; going from flood (positive) to ebb gives
        // SlackBeforeEbb.
        if (current && (v0 > 0.0) != (v1 > 0.0)) {
            TideEvent e;
            if (!bisect(value, t0, t1, v0, e.timeMs))
                return false;
            e.type = v0 > 0.0 ? TideEvent::SlackBeforeEbb : TideEvent::SlackBeforeFlood;
            if (e.timeMs < toMs)
                events.append(e);
        }
        t0 = t1;
        d0 = d1;
        v0 = v1;
    }
    // An extremum and a slack in one step are appended in that order and may be out of time order
    // until this sort.
    std::sort(events.begin(), events.end(), byTime);
    return true;
}

bool TideStation::subordinateEvents(qint64 fromMs, qint64 toMs, QVector<TideEvent> &events) const
{
    const StationRecord &station = record();
    const SubordinateOffsets &o = station.offsets;
    const TideStation &ref = *referenceStation();
    // The largest time offset in minutes, turned into ms; slack offsets marked noSlackOffset are
    // left out.
    const qint64 maxShift = msPerMinute
        * std::max({ std::abs(int(o.minTimeAddMin)), std::abs(int(o.maxTimeAddMin)),
                     o.floodBeginsMin == o.noSlackOffset ? 0 : std::abs(int(o.floodBeginsMin)),
                     o.ebbBeginsMin == o.noSlackOffset ? 0 : std::abs(int(o.ebbBeginsMin)) });
    QVector<TideEvent> refEvents;
    // Widened by maxShift and eventGapMs on each side, so that after shifting there is still an
    // event before fromMs and after toMs. With a 30-minute offset the window opens 16.5 hours
    // early and closes 16.5 hours late.
    if (!ref.referenceEvents(fromMs - maxShift - eventGapMs, toMs + maxShift + eventGapMs,
                             refEvents))
        return false;

    // Converts the reference's heights into this station's units before its multiplier and addend
    // apply.
    const double toUnits = unitFactor(ref.record().units, station.units);
    // A missing slack offset follows the strength that comes after it.
    const qint64 floodBegins
        = o.floodBeginsMin == o.noSlackOffset ? o.maxTimeAddMin : o.floodBeginsMin;
    const qint64 ebbBegins = o.ebbBeginsMin == o.noSlackOffset ? o.minTimeAddMin : o.ebbBeginsMin;
    events.reserve(refEvents.size());
    // Each event is a copy, so the reference's own list is not changed.
    for (TideEvent e : refEvents) {
        switch (e.type) {
        case TideEvent::High:
        case TideEvent::MaxFlood:
            e.timeMs += o.maxTimeAddMin * msPerMinute;
            // Example: a reference high of 2.264 m, a station also in metres, multiplier 0.9 and
            // addend 0 give 2.0376.
            e.value = e.value * toUnits * o.maxLevelMultiply + o.maxLevelAdd;
            break;
        case TideEvent::Low:
        case TideEvent::MaxEbb:
            e.timeMs += o.minTimeAddMin * msPerMinute;
            e.value = e.value * toUnits * o.minLevelMultiply + o.minLevelAdd;
            break;
        case TideEvent::SlackBeforeFlood:
            e.timeMs += floodBegins * msPerMinute;
            // Slack water is zero speed whatever the offsets.
            e.value = 0.0;
            break;
        case TideEvent::SlackBeforeEbb:
            e.timeMs += ebbBegins * msPerMinute;
            e.value = 0.0;
            break;
        }
        events.append(e);
    }
    // Different offsets for highs and lows can reorder events; the stable sort keeps events at
    // equal times in the reference's order.
    std::stable_sort(events.begin(), events.end(), byTime);
    return true;
}

bool TideStation::GetEvents(qint64 fromMs, qint64 toMs, QVector<TideEvent> &events) const
{
    events.clear();
    // An empty or inverted window, or one longer than 400 days, is refused with no events.
    if (toMs <= fromMs || toMs - fromMs > maxEventSpanMs)
        return false;
    if (isReference())
        return referenceEvents(fromMs, toMs, events);
    QVector<TideEvent> all;
    if (!subordinateEvents(fromMs, toMs, all))
        return false;
    // Subordinate events span the widened window and are cut back to [fromMs, toMs) here.
    for (const TideEvent &e : all) {
        if (e.timeMs >= fromMs && e.timeMs < toMs)
            events.append(e);
    }
    return true;
}

bool TideStation::GetSinglePrediction(const QDateTime &time, double &value) const
{
    if (!time.isValid())
        return false;
    const qint64 ms = time.toMSecsSinceEpoch();
    if (isReference())
        return Harmonics(database.data(), record()).value(ms, value);
    QVector<TideEvent> events;
    // A one-millisecond window, widened inside subordinateEvents, yields events on both sides of
    // ms for the interpolation.
    return subordinateEvents(ms, ms + 1, events) && interpolate(events, ms, value);
}

bool TideStation::computeDay(const QDate &localDay, int stepMinutes, Day &day) const
{
    // The step must lie between one minute and one day.
    if (!localDay.isValid() || stepMinutes <= 0 || stepMinutes > 24 * 60)
        return false;
    // Local midnights in the station's zone, so a day when clocks change lasts 23 or 25 hours.
    const qint64 start = QDateTime(localDay, QTime(0, 0), zone).toMSecsSinceEpoch();
    const qint64 end = QDateTime(localDay.addDays(1), QTime(0, 0), zone).toMSecsSinceEpoch();
    const qint64 step = stepMinutes * msPerMinute;
    day.date = localDay;
    day.stepMinutes = stepMinutes;
    day.samples.clear();
    day.events.clear();
    day.samples.reserve(int((end - start) / step) + 1);

    if (isReference()) {
        Harmonics harmonics(database.data(), record());
        // Both ends are sampled, and x is hours since local midnight: a 60-minute step on a
        // 24-hour day gives 25 samples, 0 to 24.
        for (qint64 t = start; t <= end; t += step) {
            double v = 0.0;
            if (!harmonics.value(t, v))
                return false;
            day.samples.append(QPointF(double(t - start) / msPerHour, v));
        }
        // day.events was cleared above and is filled in time order by referenceEvents.
        return referenceEvents(start, end, day.events);
    }

    QVector<TideEvent> all;
    if (!subordinateEvents(start, end, all))
        return false;
    for (qint64 t = start; t <= end; t += step) {
        double v = 0.0;
        // Samples come from the shifted events, not from harmonics of the station's own.
        if (!interpolate(all, t, v))
            return false;
        day.samples.append(QPointF(double(t - start) / msPerHour, v));
    }
    for (const TideEvent &e : all) {
        if (e.timeMs >= start && e.timeMs < end)
            day.events.append(e);
    }
    return true;
}

// One cached day keyed by date and step. computeDay runs with the lock held, so concurrent callers
// wait, and it fills a fresh Day so a failure leaves the cached one intact.
bool TideStation::cachedDay(const QDate &localDay, int stepMinutes, Day &day) const
{
    QMutexLocker lock(&dayMutex);
    if (lastDay.date != localDay || lastDay.stepMinutes != stepMinutes) {
        Day fresh;
        if (!computeDay(localDay, stepMinutes, fresh))
            return false;
        lastDay = fresh;
    }
    day = lastDay;
    return true;
}

// samples are cleared first, so a failure leaves them empty.
bool TideStation::GetDailyPrediction(const QDate &localDay, QVector<QPointF> &samples,
                                     int stepMinutes) const
{
    Day day;
    samples.clear();
    if (!cachedDay(localDay, stepMinutes, day))
        return false;
    samples = day.samples;
    return true;
}

bool TideStation::GetDailyEvents(const QDate &localDay, QVector<TideEvent> &events) const
{
    Day day;
    events.clear();
    // Events do not depend on the sampling: any cached day will do.
    {
        QMutexLocker lock(&dayMutex);
        // A default Day has an invalid date, and the validity check keeps an invalid request from
        // matching that empty cache.
        if (lastDay.date == localDay && localDay.isValid()) {
            events = lastDay.events;
            return true;
        }
    }
    // Computing with the default step replaces the cached day, sampling included.
    if (!cachedDay(localDay, defaultStepMinutes, day))
        return false;
    events = day.events;
    return true;
}

} // namespace navsdk
