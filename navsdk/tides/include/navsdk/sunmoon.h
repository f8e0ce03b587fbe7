#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QTimeZone>

namespace navsdk {

// Rise and set of sun and moon within one local day; an invalid time means
// the body does not rise (or set) in that day and is shown as "--:--".
struct SunMoonTimes
{
    QDateTime sunrise;
    QDateTime sunset;
    QDateTime moonrise;
    QDateTime moonset;
};

// Computed with the astronomy library (several milliseconds per day for the
// moon) and kept per day and place. Safe to call from several threads.
class SunMoon
{
public:
    SunMoonTimes Times(const QDate &localDay, double latitudeDeg, double longitudeDeg,
                       const QTimeZone &zone);

    // Events of [local midnight, next local midnight) of the day in the zone.
    static SunMoonTimes Compute(const QDate &localDay, double latitudeDeg, double longitudeDeg,
                                const QTimeZone &zone);

    static constexpr int maxCachedDays = 256;

private:
    QMutex mutex;
    QHash<QString, SunMoonTimes> cache;
};

} // namespace navsdk
