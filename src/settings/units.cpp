#include "units.h"

#include "settings/usersettings.h"

namespace {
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
