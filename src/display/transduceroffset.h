#pragma once

#include "settings/units.h"

// How deep the transducer may sit below the surface, in centimetres, per
// length unit: 10 ft in feet, 3 m in metres. Used by the sonar window's
// offset slider limits and by the settings store's clamp; kept free of GL
// code so that the settings can use it.
class TransducerOffset
{
public:
    struct MinMax
    {
        float min;
        float max;
    };
    // Indexed by Units::Length; any unit past metres reads the metre row.
    static constexpr MinMax transducerOffsetMinMax[2] = { { 0.0f, 304.8f }, { 0.0f, 300.0f } };

    static constexpr float cmMin(Units::Length units) { return entry(units).min; }
    static constexpr float cmMax(Units::Length units) { return entry(units).max; }

private:
    static constexpr const MinMax &entry(Units::Length units)
    {
        return transducerOffsetMinMax[units >= Units::Meters ? 1 : 0];
    }
};
