#pragma once

#include <QMetaType>

// A 12 V battery's voltage under the unit's load against its charge, for the
// two chemistries the unit runs on, and what cold takes from it (sources and
// the resting curves: docs/battery.md). Charge is in percent of the rated
// capacity; below 0 is the steep tail under the rated end of discharge, down
// to 9 V, where the lowest cut-off lies.
class BatteryCurve
{
public:
    enum Chemistry : int {
        SealedLeadAcid = 0,
        LithiumIronPhosphate = 1,
    };
    static constexpr int minChemistry = SealedLeadAcid;
    static constexpr int maxChemistry = LithiumIronPhosphate;
    // The charge of the lowest point of either curve.
    static constexpr float lowestPercent = -2.0f;

    // The terminal voltage at this charge, warm, under the unit's load.
    static float loadedVolts(Chemistry chemistry, float percent);
    // The charge that gives this voltage under load (the inverse of
    // loadedVolts), clamped to the curve's ends.
    static float percentAtLoadedVolts(Chemistry chemistry, float volts);
    // How steep the curve is at this charge: volts for one percent.
    static float voltsPerPercent(Chemistry chemistry, float percent);
    // Of the rated capacity, what a battery at this temperature delivers.
    static float capacityFactor(Chemistry chemistry, float celsius);
    // How much lower a battery at this temperature stands under the load.
    static float coldSagVolts(Chemistry chemistry, float celsius);
};

Q_DECLARE_METATYPE(BatteryCurve::Chemistry)
