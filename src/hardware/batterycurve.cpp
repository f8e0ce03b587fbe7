#include "hardware/batterycurve.h"

#include <algorithm>
#include <iterator>

namespace {
struct Point
{
    float x;
    float y;
};

// Under a load of about 0.1 C at 20-25 degrees (the unit's 0.8 A from a
// 7-10 Ah battery): charge in percent, volts.
constexpr Point leadAcidLoaded[] = {
    { -2.0f, 9.00f },  { 0.0f, 10.50f },  { 2.0f, 10.90f },  { 5.0f, 11.20f },  { 10.0f, 11.45f },
    { 20.0f, 11.70f }, { 30.0f, 11.85f }, { 40.0f, 11.95f }, { 50.0f, 12.05f }, { 60.0f, 12.15f },
    { 70.0f, 12.25f }, { 80.0f, 12.35f }, { 90.0f, 12.45f }, { 100.0f, 12.55f },
};
constexpr Point lithiumLoaded[] = {
    { -2.0f, 9.00f },  { 0.0f, 10.80f },  { 2.0f, 11.90f },  { 5.0f, 12.45f },  { 10.0f, 12.75f },
    { 15.0f, 12.88f }, { 20.0f, 12.96f }, { 30.0f, 13.03f }, { 40.0f, 13.07f }, { 50.0f, 13.09f },
    { 60.0f, 13.11f }, { 70.0f, 13.14f }, { 80.0f, 13.17f }, { 90.0f, 13.22f }, { 100.0f, 13.32f },
};

// Temperature in degrees Celsius against the fraction of the rated capacity
// delivered at a low rate, and against the extra sag under the load.
constexpr Point leadAcidCapacity[] = { { -20.0f, 0.60f }, { -10.0f, 0.73f }, { 0.0f, 0.85f },
                                       { 25.0f, 1.00f } };
constexpr Point lithiumCapacity[] = { { -20.0f, 0.70f }, { -10.0f, 0.82f }, { 0.0f, 0.92f },
                                      { 25.0f, 1.00f } };
constexpr Point leadAcidSag[] = { { -20.0f, 0.30f }, { -10.0f, 0.15f }, { 0.0f, 0.06f },
                                  { 25.0f, 0.00f } };
constexpr Point lithiumSag[] = { { -20.0f, 0.25f }, { -10.0f, 0.10f }, { 0.0f, 0.04f },
                                 { 25.0f, 0.00f } };

template<size_t N>
float interpolate(const Point (&table)[N], float x)
{
    if (!(x > table[0].x))
        return table[0].y;
    if (x >= table[N - 1].x)
        return table[N - 1].y;
    const Point *upper
        = std::upper_bound(std::begin(table), std::end(table), x,
                           [](float value, const Point &p) { return value < p.x; });
    const Point &lower = upper[-1];
    return lower.y + (upper->y - lower.y) * (x - lower.x) / (upper->x - lower.x);
}

// The same for a table whose y rises with x, looked up by y.
template<size_t N>
float inverse(const Point (&table)[N], float y)
{
    if (!(y > table[0].y))
        return table[0].x;
    if (y >= table[N - 1].y)
        return table[N - 1].x;
    const Point *upper
        = std::upper_bound(std::begin(table), std::end(table), y,
                           [](float value, const Point &p) { return value < p.y; });
    const Point &lower = upper[-1];
    return lower.x + (upper->x - lower.x) * (y - lower.y) / (upper->y - lower.y);
}
} // namespace

float BatteryCurve::loadedVolts(Chemistry chemistry, float percent)
{
    return chemistry == LithiumIronPhosphate ? interpolate(lithiumLoaded, percent)
                                             : interpolate(leadAcidLoaded, percent);
}

float BatteryCurve::percentAtLoadedVolts(Chemistry chemistry, float volts)
{
    return chemistry == LithiumIronPhosphate ? inverse(lithiumLoaded, volts)
                                             : inverse(leadAcidLoaded, volts);
}

float BatteryCurve::voltsPerPercent(Chemistry chemistry, float percent)
{
    // Over two percent, so that a point between two segments of the table
    // reads their mean.
    return (loadedVolts(chemistry, percent + 1.0f) - loadedVolts(chemistry, percent - 1.0f)) / 2.0f;
}

float BatteryCurve::capacityFactor(Chemistry chemistry, float celsius)
{
    return chemistry == LithiumIronPhosphate ? interpolate(lithiumCapacity, celsius)
                                             : interpolate(leadAcidCapacity, celsius);
}

float BatteryCurve::coldSagVolts(Chemistry chemistry, float celsius)
{
    return chemistry == LithiumIronPhosphate ? interpolate(lithiumSag, celsius)
                                             : interpolate(leadAcidSag, celsius);
}
