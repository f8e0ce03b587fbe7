/*
 * Checks the tick-scale tables behind ScaleParams. getMain and getZoom each take a units code and
 * a range in metres and fill a ScaleParams with its step, ticks per major tick, ticks per label
 * and maximum range; the first test runs a table of cases through them, and the second checks
 * isEqual's tolerance.
 */
#include "display/scaleparams.h"

#include <gtest/gtest.h>

namespace {

// Converts the feet cases to the metres the lookups take.
constexpr float metresPerFoot = 0.3048f;

// One lookup case: which table, units, range in metres, and the four values expected back.
struct RowCase
{
    bool zoom;
    int units;
    float rangeMetres;
    float step;
    unsigned perMajor;
    unsigned perLabel;
    unsigned maxRange;
};

} // namespace

TEST(ScaleParams, PicksFirstRowHoldingTheRangePerUnit)
{
    // A range takes the first row at least as large: 250 ft falls in the 300-ft row, and 12.9 m
    // (whole part 12) in the 12-m row, while 13 m moves on to 20. Ranges past the last row (2000
    // m, 500 m, zoom 20 m) take that last row's values.
    const RowCase cases[] = {
        // Feet: the range is converted before the lookup.
        { false, 0, 40 * metresPerFoot, 1.0f, 2, 10, 40 },
        { false, 0, 300 * metresPerFoot, 15.0f, 2, 5, 300 },
        { false, 0, 250 * metresPerFoot, 15.0f, 2, 5, 300 },
        { false, 0, 240 * metresPerFoot, 10.0f, 2, 6, 240 },
        { false, 0, 0.0f, 0.5f, 2, 10, 10 },
        { false, 0, 2000.0f, 15.0f, 2, 5, 300 }, // beyond the table: last row
        // Metres: 12.192 m has the whole part 12.
        { false, 1, 12.192f, 0.25f, 4, 8, 12 },
        { false, 1, 12.9f, 0.25f, 4, 8, 12 },
        { false, 1, 13.0f, 0.5f, 2, 8, 20 },
        { false, 1, 100.0f, 5.0f, 2, 4, 100 },
        { false, 1, 500.0f, 5.0f, 2, 4, 100 },
        { false, 7, 3.0f, 0.125f, 2, 8, 3 }, // any unit above 1 is metres
        // Zoom table.
        { true, 0, 20 * metresPerFoot, 1.0f, 2, 4, 20 },
        { true, 0, 5 * metresPerFoot, 0.25f, 2, 4, 5 },
        { true, 0, 41 * metresPerFoot, 2.0f, 2, 4, 40 },
        { true, 1, 6.0f, 0.25f, 2, 4, 6 },
        { true, 1, 2.0f, 0.125f, 2, 8, 2 },
        { true, 1, 3.5f, 0.125f, 2, 8, 3 },
        { true, 1, 20.0f, 0.5f, 2, 4, 12 },
    };
    for (const RowCase &c : cases) {
        ScaleParams p;
        if (c.zoom)
            ScaleParams::getZoom(p, c.units, c.rangeMetres);
        else
            ScaleParams::getMain(p, c.units, c.rangeMetres);
        SCOPED_TRACE(testing::Message()
                     << "zoom " << c.zoom << " units " << c.units << " range " << c.rangeMetres);
        EXPECT_FLOAT_EQ(p.step, c.step);
        EXPECT_EQ(p.ticksPerMajor, c.perMajor);
        EXPECT_EQ(p.ticksPerLabel, c.perLabel);
        EXPECT_EQ(p.maxRange, c.maxRange);
    }
}

TEST(ScaleParams, EqualityIgnoresMaxRangeAndTinyStepDifferences)
{
    const ScaleParams a { 1.0f, 2, 10, 40 };
    // A step of 1.005 against 1.0 and a maximum range of 60 against 40 still compare equal; a step
    // of 1.02 does not.
    EXPECT_TRUE(a.isEqual(ScaleParams { 1.005f, 2, 10, 60 }));
    EXPECT_FALSE(a.isEqual(ScaleParams { 1.02f, 2, 10, 40 }));
    EXPECT_FALSE(a.isEqual(ScaleParams { 1.0f, 5, 10, 40 }));
    EXPECT_FALSE(a.isEqual(ScaleParams { 1.0f, 2, 15, 40 }));
}
