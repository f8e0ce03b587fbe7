#pragma once

#include <navsdk/stationset.h>
#include <navsdk/sunmoon.h>

#include <QDateTime>
#include <QMutex>
#include <QPointF>
#include <QTimeZone>
#include <QVector>

namespace navsdk {

class TideDatabase;

struct TideEvent
{
    enum Type { High, Low, MaxFlood, MaxEbb, SlackBeforeFlood, SlackBeforeEbb };

    qint64 timeMs = 0; // UTC, milliseconds since 1970
    double value = 0.0; // height, or signed speed (flood positive)
    Type type = High;
};

// A tide or current station of a TideDatabase, which owns it. Predictions
// are in the station's units: heights in feet or metres above its datum,
// currents in knots (flood positive, ebb negative). Times are 64-bit
// milliseconds or QDateTime throughout. Methods fail (return false, with an
// empty result) only for times outside the years of the station file's
// tables and for invalid arguments.
class TideStation
{
public:
    enum Units { Feet, Meters, Knots };

    TideStation(const TideDatabase &database, int index);
    TideStation(const TideStation &) = delete;
    TideStation &operator=(const TideStation &) = delete;

    int index() const { return stationIndex; }
    QString id() const { return record().id; }
    QString name() const { return record().name; }
    EObjectType kind() const { return record().kind; }
    double latitude() const { return record().latitudeE7 * 1e-7; }
    double longitude() const { return record().longitudeE7 * 1e-7; }
    QTimeZone timeZone() const { return zone; }
    Units units() const;
    bool isHydraulic() const { return record().units == StationUnits::KnotsSquared; }
    bool isReference() const { return record().isReference(); }
    const TideStation *referenceStation() const;
    int floodDirection() const { return record().floodDirectionDeg; } // -1: unknown
    int ebbDirection() const { return record().ebbDirectionDeg; }

    bool GetSinglePrediction(const QDateTime &time, double &value) const;
    // The local day in the station's time zone, sampled every stepMinutes:
    // x = hours since local midnight, y = height or speed.
    bool GetDailyPrediction(const QDate &localDay, QVector<QPointF> &samples,
                            int stepMinutes = defaultStepMinutes) const;
    bool GetDailyEvents(const QDate &localDay, QVector<TideEvent> &events) const;
    // Events in [fromMs, toMs), in time order.
    bool GetEvents(qint64 fromMs, qint64 toMs, QVector<TideEvent> &events) const;

    QDateTime GetSunriseTime(const QDate &localDay) const { return sunMoon(localDay).sunrise; }
    QDateTime GetSunsetTime(const QDate &localDay) const { return sunMoon(localDay).sunset; }
    QDateTime GetMoonriseTime(const QDate &localDay) const { return sunMoon(localDay).moonrise; }
    QDateTime GetMoonsetTime(const QDate &localDay) const { return sunMoon(localDay).moonset; }

    // "HH:mm" in the station's time zone, "--:--" for an absent event.
    QString FormatTime(const QDateTime &time) const;

    static constexpr int defaultStepMinutes = 10;

private:
    struct Day
    {
        QDate date;
        int stepMinutes = 0;
        QVector<QPointF> samples;
        QVector<TideEvent> events;
    };

    const StationRecord &record() const;
    SunMoonTimes sunMoon(const QDate &localDay) const;
    bool referenceEvents(qint64 fromMs, qint64 toMs, QVector<TideEvent> &events) const;
    bool subordinateEvents(qint64 fromMs, qint64 toMs, QVector<TideEvent> &events) const;
    bool computeDay(const QDate &localDay, int stepMinutes, Day &day) const;
    bool cachedDay(const QDate &localDay, int stepMinutes, Day &day) const;

    const TideDatabase &database;
    const int stationIndex;
    const QTimeZone zone;

    mutable QMutex dayMutex;
    mutable Day lastDay; // the views ask for curve and events of the same day
};

} // namespace navsdk
