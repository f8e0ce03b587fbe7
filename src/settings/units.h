#pragma once

#include "speed.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

// Length conversions at the edges of the system: depths and ranges are
// metres everywhere inside, and shown in the user's length unit. Every
// helper that depends on the unit reads it from the user settings. Whole
// numbers round half up (-2.5 gives -2, -2.6 gives -3).
class Units
{
    Q_GADGET
    Q_DECLARE_TR_FUNCTIONS(Units)
public:
    enum Length : int {
        Feet = 0,
        Meters = 1,
    };
    Q_ENUM(Length)

    static constexpr float feetPerMeter = 3.28084f;
    static constexpr float metersPerFoot = 0.3048f;
    static constexpr float centimetersPerInch = 2.54f;

    static float metersToFeet(float meters) { return meters * feetPerMeter; }
    static float feetToMeters(float feet) { return feet * metersPerFoot; }
    static float centimetersToInches(float centimeters) { return centimeters / centimetersPerInch; }
    static float inchesToCentimeters(float inches) { return inches * centimetersPerInch; }

    // Whole feet or whole metres.
    static int metersToUser(float meters);
    // Whole inches or whole centimetres.
    static int centimetersToUser(float centimeters);
    static float userToMeters(int value);
    static float userToCentimeters(int value);

    // Rounded to whole feet or metres, returned in metres.
    static float userRoundedMeters(float meters);
    // Rounded to whole inches or centimetres, returned in centimetres.
    static float userRoundedCentimeters(float centimeters);

    // "20ft" or "6m".
    static QString userLengthStringFromMeters(float meters);
    // "120in" or "305cm".
    static QString userLengthStringFromCentimeters(float centimeters);

    // What a screen writes: the value in the user's unit, in the language's
    // numbers, a space and the unit ("8.3 ft", "2,5 m").
    static QString lengthText(float meters, int decimals);
    static QString lengthUnitText();
    // A distance over the ice: whole feet or metres up to 999 of them, then
    // miles or kilometres with two decimals (one from 10 on).
    static QString distanceText(float meters);
    static float kmhToUser(float kmh, Speed units);
    static QString speedUnitText(Speed units);
    static QString speedText(float kmh, Speed units, int decimals);
    // A text from the chart with every length in metres ("Depth: 3.0 m")
    // rewritten in the user's unit, with as many decimals as it had.
    static QString lengthsToUser(const QString &text);
};
