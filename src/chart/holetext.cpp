/*
 * Formats hole data for display in the user's units and translated strings. localDay and clock
 * shift a UTC time by the offset and then read it as UTC; daySummary uses localDay to pick out one
 * day's holes.
 */
#include "holetext.h"

#include "settings/localeformat.h"
#include "settings/units.h"
#include "settings/usersettings.h"

#include <QDateTime>

QString HoleText::depth(const Hole &hole)
{
    if (!hole.hasDepth())
        return QStringLiteral("–");
    const QString text = Units::lengthText(hole.depthMetres, 1);
    // Any quality but Locked gets " ?" appended.
    return hole.depthQuality == Hole::Locked ? text : text + QStringLiteral(" ?");
}

QString HoleText::temperature(const Hole &hole)
{
    if (!hole.hasTemperature())
        return QString();
    const Temperature t(hole.temperatureC);
    // Celsius shows one decimal, Fahrenheit none.
    return _userSettings.temperatureUnits() == Temperature::Celsius
        ? LocaleFormat::withUnit(t.celsius(), 1, QStringLiteral("°C"))
        : LocaleFormat::withUnit(t.fahrenheit(), 0, QStringLiteral("°F"));
}

QString HoleText::error(float metres)
{
    // Written as !(> 0) so that NaN, zero and negative values all give an empty string.
    if (!(metres > 0.0f))
        return QString();
    return QStringLiteral("± ") + Units::lengthText(metres, 1);
}

QString HoleText::age(qint64 markedUtc, qint64 nowUtc)
{
    // Times in the future count as zero. 90 minutes reads "1 h", 47 h 59 min reads "47 h", and 48
    // h reads "2 d".
    const qint64 minutes = qMax<qint64>(0, nowUtc - markedUtc) / 60;
    if (minutes < 60)
        return tr("%1 min").arg(minutes);
    if (minutes < 48 * 60)
        return tr("%1 h").arg(minutes / 60);
    return tr("%1 d").arg(minutes / (24 * 60));
}

QDate HoleText::localDay(qint64 utc, int utcOffsetMinutes)
{
    // For example, 23:30 UTC with an offset of +60 falls on the next day.
    return QDateTime::fromSecsSinceEpoch(utc + qint64(utcOffsetMinutes) * 60, Qt::UTC).date();
}

QString HoleText::clock(qint64 utc, int utcOffsetMinutes)
{
    return QDateTime::fromSecsSinceEpoch(utc + qint64(utcOffsetMinutes) * 60, Qt::UTC)
        .time()
        .toString(QStringLiteral("HH:mm"));
}

QString HoleText::daySummary(const QVector<Hole> &holes, const QDate &day, int utcOffsetMinutes)
{
    int count = 0;
    int fish = 0;
    const Hole *best = nullptr;
    for (const Hole &h : holes) {
        if (localDay(h.markedUtc, utcOffsetMinutes) != day)
            continue;
        ++count;
        fish += h.catches.size();
        // The strict > keeps the earlier hole on a tie. Its first and last times follow the order
        // of its catches.
        if (!h.catches.isEmpty() && (!best || h.catches.size() > best->catches.size()))
            best = &h;
    }
    if (count == 0)
        return tr("No holes today.");
    const QString holesText = count == 1 ? tr("1 hole") : tr("%1 holes").arg(count);
    if (!best)
        return tr("No fish yet at %1.").arg(holesText);
    return tr("%1 fish at %2; best: %3, %4, %5–%6")
        .arg(QString::number(fish), holesText, best->name,
             depth(*best), clock(best->catches.first(), utcOffsetMinutes),
             clock(best->catches.last(), utcOffsetMinutes));
}
