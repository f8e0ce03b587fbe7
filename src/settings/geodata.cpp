/*
 * Formats latitudes and longitudes as text in one of three styles, adding a localized hemisphere
 * letter chosen by the sign.
 */
#include "geodata.h"

#include "localeformat.h"

#include <cmath>

namespace {
QString coordinateToString(double degrees, GeoData::StringFormat format, char positive,
                           char negative)
{
    // Only values below zero take the negative letter, so 0 and −0.0 are north or east.
    const QChar hemisphere = LocaleFormat::hemisphere(degrees < 0.0 ? negative : positive);
    const double value = std::fabs(degrees);
    const QChar degreeSign(0x00B0);
    const double whole = std::trunc(value);
    const double minutes = (value - whole) * 60.0;
    switch (format) {
    case GeoData::DegMinSec: {
        // Cut in whole seconds of the value itself, not of its binary
        // approximation: 5.01 degrees is 5 0' 36", never 35".
        const qint64 seconds = qint64(std::floor(value * 3600.0 + 1e-6));
        // For 5.01 degrees, 18036 seconds give 5 degrees, 18036/60 % 60 = 0 minutes and 36
        // seconds.
        return QStringLiteral("%1%2 %3' %4\" %5")
            .arg(seconds / 3600)
            .arg(degreeSign)
            .arg(seconds / 60 % 60)
            .arg(seconds % 60)
            .arg(hemisphere);
    }
    // Whole degrees and decimal minutes: 5.01 degrees gives 5° and 0.6000' with four decimals.
    case GeoData::DegSec:
        return QStringLiteral("%1%2 %3' %4")
            .arg(whole, 0, 'f', 0)
            .arg(degreeSign)
            .arg(LocaleFormat::number(minutes, 4))
            .arg(hemisphere);
    default:
        return QStringLiteral("%1%2 %3")
            .arg(LocaleFormat::number(value, 5))
            .arg(degreeSign)
            .arg(hemisphere);
    }
}
} // namespace

QString GeoData::latToString(double degrees, StringFormat format)
{
    return coordinateToString(degrees, format, 'N', 'S');
}

QString GeoData::lonToString(double degrees, StringFormat format)
{
    return coordinateToString(degrees, format, 'E', 'W');
}
