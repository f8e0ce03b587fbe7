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
        // Cut in whole seconds of the value itself, not of its binary
        // approximation: 5.01 degrees is 5 0' 36", never 35".
        const qint64 seconds = qint64(std::floor(value * 3600.0 + 1e-6));
        return QStringLiteral("%1%2 %3' %4\" %5")
            .arg(seconds / 3600)
            .arg(degreeSign)
            .arg(seconds / 60 % 60)
            .arg(seconds % 60)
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
