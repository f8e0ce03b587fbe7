/*
 * Formats numbers, dates, times and hemisphere letters for the current default locale, with French
 * and English layouts for dates and times.
 */
#include "localeformat.h"

#include <QLocale>

#include <cmath>

namespace {
bool french()
{
    return QLocale().language() == QLocale::French;
}

QLocale numberLocale()
{
    QLocale locale;
    // Without group separators 12345.6 prints as "12345.6", not "12,345.6".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}
} // namespace

QString LocaleFormat::number(double value, int decimals)
{
    // Rounded first, so that a value just below zero is not written "-0.0".
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    // With one decimal, −0.04 rounds to −0.0, which compares equal to zero and is replaced by
    // +0.0, printing "0.0".
    if (rounded == 0.0)
        rounded = 0.0;
    return numberLocale().toString(rounded, 'f', decimals);
}

QString LocaleFormat::withUnit(double value, int decimals, const QString &unit)
{
    const QString text = number(value, decimals);
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

QString LocaleFormat::longDate(const QDate &date)
{
    return QLocale().toString(date, french() ? QStringLiteral("ddd d MMMM yyyy")
                                             : QStringLiteral("ddd, MMMM d, yyyy"));
}

QString LocaleFormat::shortDate(const QDate &date)
{
    return QLocale().toString(date, french() ? QStringLiteral("dd/MM/yyyy")
                                             : QStringLiteral("yyyy/MM/dd"));
}

QString LocaleFormat::clockTime(const QTime &time)
{
    return QLocale().toString(time, french() ? QStringLiteral("HH:mm:ss")
                                             : QStringLiteral("h:mm:ss ap"));
}

QChar LocaleFormat::hemisphere(char letter)
{
    switch (letter) {
    case 'N':
        return tr("N", "north").at(0);
    case 'S':
        return tr("S", "south").at(0);
    case 'E':
        return tr("E", "east").at(0);
    // Any letter other than N, S or E gives west.
    default:
        return tr("W", "west").at(0);
    }
}
