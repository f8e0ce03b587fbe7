#include "geodata.h"

#include <cmath>

namespace {
QString coordinateToString(double degrees, GeoData::StringFormat format, QChar positive,
                           QChar negative)
{
    const QChar hemisphere = degrees < 0.0 ? negative : positive;
    const double value = std::fabs(degrees);
    const QChar degreeSign(0x00B0);
    const double whole = std::trunc(value);
    const double minutes = (value - whole) * 60.0;
    switch (format) {
    case GeoData::DegMinSec: {
        const double wholeMinutes = std::trunc(minutes);
        const double seconds = std::trunc((minutes - wholeMinutes) * 60.0);
        return QStringLiteral("%1%2 %3' %4\" %5")
            .arg(whole, 0, 'f', 0)
            .arg(degreeSign)
            .arg(wholeMinutes, 0, 'f', 0)
            .arg(seconds, 0, 'f', 0)
            .arg(hemisphere);
    }
    case GeoData::DegSec:
        return QStringLiteral("%1%2 %3' %4")
            .arg(whole, 0, 'f', 0)
            .arg(degreeSign)
            .arg(minutes, 0, 'f', 4)
            .arg(hemisphere);
    default:
        return QStringLiteral("%1%2 %3").arg(value, 0, 'f', 5).arg(degreeSign).arg(hemisphere);
    }
}
} // namespace

QString GeoData::latToString(double degrees, StringFormat format)
{
    return coordinateToString(degrees, format, QLatin1Char('N'), QLatin1Char('S'));
}

QString GeoData::lonToString(double degrees, StringFormat format)
{
    return coordinateToString(degrees, format, QLatin1Char('E'), QLatin1Char('W'));
}
