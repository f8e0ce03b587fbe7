/*
 * Converts internal metres, centimetres and km/h into the user's units and back, and builds their
 * display texts. The length helpers call userFeet, which reads the unit from _userSettings on
 * every call, so no result is cached; the speed helpers take the unit as an argument instead.
 */
#include "units.h"

#include "settings/localeformat.h"
#include "settings/usersettings.h"

#include <QRegularExpression>

namespace {
constexpr float knotsPerKmh = 0.539957f;
constexpr float mphPerKmh = 0.621371f;

bool userFeet()
{
    return _userSettings.lengthUnits() == Units::Feet;
}
} // namespace

int Units::metersToUser(float meters)
{
    return qRound(userFeet() ? metersToFeet(meters) : meters);
}

int Units::centimetersToUser(float centimeters)
{
    return qRound(userFeet() ? centimetersToInches(centimeters) : centimeters);
}

float Units::userToMeters(int value)
{
    return userFeet() ? feetToMeters(float(value)) : float(value);
}

float Units::userToCentimeters(int value)
{
    return userFeet() ? inchesToCentimeters(float(value)) : float(value);
}

float Units::userRoundedMeters(float meters)
{
    return userToMeters(metersToUser(meters));
}

float Units::userRoundedCentimeters(float centimeters)
{
    return userToCentimeters(centimetersToUser(centimeters));
}

QString Units::userLengthStringFromMeters(float meters)
{
    if (userFeet())
        return QStringLiteral("%1ft").arg(metersToUser(meters));
    return QStringLiteral("%1m").arg(QString::number(meters, 'f', 0));
}

QString Units::userLengthStringFromCentimeters(float centimeters)
{
    if (userFeet())
        return QStringLiteral("%1in").arg(centimetersToUser(centimeters));
    return QStringLiteral("%1cm").arg(QString::number(centimeters, 'f', 0));
}

QString Units::lengthText(float meters, int decimals)
{
    return LocaleFormat::withUnit(userFeet() ? metersToFeet(meters) : meters, decimals,
                                  lengthUnitText());
}

QString Units::lengthUnitText()
{
    return userFeet() ? tr("ft") : tr("m");
}

QString Units::distanceText(float meters)
{
    const float small = userFeet() ? metersToFeet(meters) : meters;
    // Values from 999.5 up would round to 1000 at zero decimals, so they switch to the large unit:
    // 999.4 m gives "999 m", while 999.6 m gives "1.00 km".
    if (small < 999.5f)
        return LocaleFormat::withUnit(small, 0, lengthUnitText());
    const float large = userFeet() ? meters / 1609.344f : meters / 1000.0f;
    return LocaleFormat::withUnit(large, large < 10 ? 2 : 1, userFeet() ? tr("mi") : tr("km"));
}

float Units::kmhToUser(float kmh, Speed units)
{
    switch (units.units()) {
    case Speed::MilesPerHour:
        return kmh * mphPerKmh;
    case Speed::KilometersPerHour:
        return kmh;
    // Knots, and any byte outside the enumerators, land here: 100 km/h gives 53.9957 knots.
    default:
        return kmh * knotsPerKmh;
    }
}

QString Units::speedUnitText(Speed units)
{
    switch (units.units()) {
    case Speed::MilesPerHour:
        return tr("MPH");
    case Speed::KilometersPerHour:
        return tr("km/h");
    default:
        return tr("Knots");
    }
}

QString Units::speedText(float kmh, Speed units, int decimals)
{
    return LocaleFormat::withUnit(kmhToUser(kmh, units), decimals, speedUnitText(units));
}

QString Units::lengthsToUser(const QString &text)
{
    // Matches digits, optional decimals, one space, then m at the end of a word. "3.0 m" and "12
    // m" match; "5 mm" and "3 mi" do not. The expression is compiled once, as a static.
    static const QRegularExpression meters(QStringLiteral("(\\d+)(?:\\.(\\d+))? m\\b"));
    QString result;
    int from = 0;
    QRegularExpressionMatchIterator it = meters.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // chopped(2) drops the " m", and toFloat reads the number with a dot. capturedLength(2) is
        // 0 when there are no decimals, so "12 m" keeps none and "3.0 m" keeps one.
        const float value = match.captured(0).chopped(2).toFloat();
        result += text.mid(from, match.capturedStart() - from)
            + lengthText(value, match.capturedLength(2));
        // Text between matches is copied unchanged, and the tail after the last match is appended
        // on return.
        from = match.capturedEnd();
    }
    return result + text.mid(from);
}
