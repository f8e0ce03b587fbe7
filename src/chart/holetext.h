#pragma once

#include "holestore.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QVector>

// How holes read on the screen, in the user's units and language: depth,
// temperature, the position's error, age, and a day's summary.
class HoleText
{
    Q_DECLARE_TR_FUNCTIONS(HoleText)
public:
    // "8.4 m", "27.6 ft"; "–" without a depth, and a "?" after one the sonar
    // was still searching for.
    static QString depth(const Hole &hole);
    // "1.8 °C", "35 °F"; empty without a reading.
    static QString temperature(const Hole &hole);
    // "± 2.1 m"; empty when not known.
    static QString error(float metres);
    // "12 min", "3 h", "2 d".
    static QString age(qint64 markedUtc, qint64 nowUtc);
    // The local day a time falls on, with the unit's offset from UTC.
    static QDate localDay(qint64 utc, int utcOffsetMinutes);
    static QString clock(qint64 utc, int utcOffsetMinutes);
    // "12 fish at 4 holes; best: Hole 7, 8.4 m, 14:20–15:05" for the holes
    // marked on `day` (local); the best hole has the most catches, and the
    // times are its first and last. "No holes today." / "No fish yet at 3
    // holes." otherwise.
    static QString daySummary(const QVector<Hole> &holes, const QDate &day,
                              int utcOffsetMinutes);
};
