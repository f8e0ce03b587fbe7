#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QTime>

// Numbers, dates and times written the way the chosen language writes them.
// The language is the default QLocale, which the main window sets with the
// translation: English keeps its month-first dates and 12-hour clock, French
// writes a decimal comma, day-first dates and a 24-hour clock.
class LocaleFormat
{
    Q_DECLARE_TR_FUNCTIONS(LocaleFormat)
public:
    // Fixed decimals, no group separators, never "-0".
    static QString number(double value, int decimals);
    // The one way a value goes with its unit: "8.3 ft", "8,3 ft".
    static QString withUnit(double value, int decimals, const QString &unit);
    // "Sat, January 17, 2026" / "sam. 17 janvier 2026".
    static QString longDate(const QDate &date);
    // "2024/03/01" / "01/03/2024".
    static QString shortDate(const QDate &date);
    // "8:00:15 am" / "08:00:15".
    static QString clockTime(const QTime &time);
    // The hemisphere letters of a coordinate: "N", "S", "E", "W" / "O".
    static QChar hemisphere(char letter);
};
