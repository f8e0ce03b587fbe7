/*
 * Tests AutoRange, which turns each frame's bottom depth in metres into a sonar display range and
 * writes it to the global user settings. In fixed mode the range index moves up after a short
 * debounce and down after a longer one, may jump several ranges in one frame, and holds on a lost
 * bottom. In dynamic mode the range in metres follows the depth, rounded to whole display units
 * and clamped to the unit's limits. The fixture reloads default settings before and after each
 * test because AutoRange reads and writes those globals.
 */
#include "display/autorange.h"

#include "settings/usersettings.h"
#include "support/sandbox.h"

#include <QSignalSpy>

#include <vector>

namespace {
// Frames of one depth and the range index expected after each of them.
struct Frames
{
    // Bottom depth in metres, fed for count frames in a row, with the range index expected after
    // every one of them.
    float depth;
    int count;
    int index;
};

struct Case
{
    const char *what;
    Units::Length units;
    int startIndex;
    std::vector<Frames> frames;
};

// Auto range acts on the global settings, as the sonar window does.
class AutoRangeTest : public SandboxTest
{
protected:
    AutoRangeTest() { _userSettings.loadDefaults(); }
    ~AutoRangeTest() override { _userSettings.loadDefaults(); }

    // Reloads the defaults first, so the dynamic or manual state of an earlier case does not carry
    // over.
    static void useFixed(Units::Length units, int index)
    {
        _userSettings.loadDefaults();
        _userSettings.setLengthUnits(units);
        _userSettings.setRangeIndex(AutoRange::Ranges(index));
    }
    static void useDynamic(Units::Length units, float rangeMeters)
    {
        _userSettings.loadDefaults();
        _userSettings.setLengthUnits(units);
        _userSettings.setRangeDynamic(true);
        _userSettings.setDynamicRangeMeters(rangeMeters);
    }
};
} // namespace

TEST_F(AutoRangeTest, FixedRangesStepWithDebouncing)
{
    // In the first case the up threshold of 40 ft is 0.875 x 12.192 = 10.668 m, so 6.0 m stays
    // below it and 10.7 m is above. Five frames above hold the range, and the sixth switches.
    const Case cases[] = {
        { "40 ft: 10.7 m switches to 60 ft on the 6th frame and stops there",
          Units::Feet,
          2,
          { { 6.0f, 1, 2 }, { 10.7f, 5, 2 }, { 10.7f, 1, 3 }, { 10.7f, 3, 3 } } },
        { "20 ft: a jump to 50 m climbs to 240 ft in one frame after the debounce",
          Units::Feet,
          1,
          { { 3.0f, 1, 1 }, { 50.0f, 5, 1 }, { 50.0f, 1, 7 }, { 50.0f, 2, 7 } } },
        { "60 ft: 9 m steps down on the 41st frame",
          Units::Feet,
          3,
          { { 12.0f, 1, 3 }, { 9.0f, 40, 3 }, { 9.0f, 1, 2 }, { 9.0f, 5, 2 } } },
        { "120 ft: 3 m descends three ranges in one frame",
          Units::Feet,
          5,
          { { 30.0f, 1, 5 }, { 3.0f, 40, 5 }, { 3.0f, 1, 1 } } },
        { "after a reset the first deep frame switches at once",
          Units::Feet,
          2,
          { { 10.7f, 1, 3 } } },
        { "a lost bottom freezes the range and arms the switch",
          Units::Feet,
          2,
          { { 6.0f, 1, 2 }, { 10.7f, 3, 2 }, { 0.1f, 2, 2 }, { 10.7f, 1, 3 } } },
        { "12 m: 11 m switches to 20 m on the 6th frame",
          Units::Meters,
          2,
          { { 6.0f, 1, 2 }, { 11.0f, 5, 2 }, { 11.0f, 1, 3 } } },
        { "6 m: 2 m steps down to 3 m on the 41st frame",
          Units::Meters,
          1,
          { { 4.0f, 1, 1 }, { 2.0f, 40, 1 }, { 2.0f, 1, 0 } } },
        { "the deepest range stays", Units::Feet, 8, { { 200.0f, 10, 8 } } },
        { "the shallowest range stays", Units::Meters, 0, { { 0.2f, 50, 0 } } },
    };
    for (const Case &c : cases) {
        useFixed(c.units, c.startIndex);
        // A new AutoRange for each case, built after the settings, so each case starts with no
        // debounce count.
        AutoRange range;
        QSignalSpy signal(&range, &AutoRange::signalRange);
        int frame = 0;
        int changes = 0;
        int index = c.startIndex;
        for (const Frames &f : c.frames) {
            for (int i = 0; i < f.count; ++i) {
                range.update(f.depth);
                ++frame;
                // Checked after every frame, so a switch one frame early or late fails and names
                // that frame.
                ASSERT_EQ(_userSettings.rangeIndex(), f.index) << c.what << ", frame " << frame;
                // The view range must equal the table range for the expected index in the case's
                // unit.
                ASSERT_FLOAT_EQ(range.viewRange(), AutoRange::rangeMeters(c.units, f.index))
                    << c.what << ", frame " << frame;
            }
            // One expected signal for each block whose index differs from the one before. A jump
            // over several ranges in one frame still counts as one.
            changes += f.index != index;
            index = f.index;
        }
        ASSERT_EQ(signal.count(), changes) << c.what;
        if (changes) {
            // The signal carries the range in metres and then the new index.
            EXPECT_FLOAT_EQ(signal.last().at(0).toFloat(), range.viewRange()) << c.what;
            EXPECT_EQ(signal.last().at(1).value<AutoRange::Ranges>(), index) << c.what;
        }
    }
}

// Alternating 50 m and 1 m for 60 frames never moves a manual range: index 2 stays, which is 40
// ft, or 12.192 m.
TEST_F(AutoRangeTest, ManualRangeNeverMoves)
{
    useFixed(Units::Feet, 2);
    _userSettings.setRangeAuto(false);
    AutoRange range;
    for (int i = 0; i < 60; ++i)
        range.update(i % 2 ? 50.0f : 1.0f);
    EXPECT_EQ(_userSettings.rangeIndex(), AutoRange::Range2);
    EXPECT_FLOAT_EQ(range.viewRange(), 12.192f);
}

// Starting from a saved range in metres, one frame must produce the expected range. Results are
// clamped to 3..100 m or 10..300 ft (91.44 m), and a depth of 0.05 m keeps the range unchanged.
TEST_F(AutoRangeTest, DynamicRangeFollowsTheDepthInWholeUnits)
{
    struct DynamicCase
    {
        const char *what;
        Units::Length units;
        float startRange;
        float depth;
        float viewRange;
    };
    const DynamicCase cases[] = {
        { "12 m is within 3 % of 1.2 x 10 m and stays", Units::Meters, 12.0f, 10.0f, 12.0f },
        { "13 m is replaced by 12.05 m, shown as 12 m", Units::Meters, 13.0f, 10.0f, 12.0f },
        { "43 ft is replaced by 39.53 ft, shown as 40 ft", Units::Feet, 13.106f, 10.0f, 12.192f },
        { "deeper than the deepest range", Units::Meters, 30.0f, 200.0f, 100.0f },
        { "shallower than the shallowest range", Units::Meters, 30.0f, 2.0f, 3.0f },
        { "deeper than 300 ft", Units::Feet, 30.0f, 200.0f, 91.44f },
        { "a lost bottom keeps the range", Units::Meters, 13.0f, 0.05f, 13.0f },
    };
    for (const DynamicCase &c : cases) {
        useDynamic(c.units, c.startRange);
        AutoRange range;
        range.update(c.depth);
        EXPECT_FLOAT_EQ(range.viewRange(), c.viewRange) << c.what;
        // The settings store the value shown, so 43 ft becomes 12.192 m (40 ft) and not the
        // unrounded value.
        EXPECT_FLOAT_EQ(_userSettings.dynamicRangeMeters(), c.viewRange) << c.what;
    }
}

TEST_F(AutoRangeTest, LimitsAndTablesPerUnit)
{
    EXPECT_EQ(AutoRange::minSonarRange(Units::Feet), 10);
    EXPECT_EQ(AutoRange::maxSonarRange(Units::Feet), 300);
    EXPECT_EQ(AutoRange::minSonarRange(Units::Meters), 3);
    EXPECT_EQ(AutoRange::maxSonarRange(Units::Meters), 100);
    // An unknown unit value of 5 gets the feet limit of 300.
    EXPECT_EQ(AutoRange::maxSonarRange(5), 300);
    EXPECT_FLOAT_EQ(AutoRange::rangeMeters(Units::Meters, 12), 100.0f);
    for (int units : { 0, 1 }) {
        for (int i = 0; i < AutoRange::rangeCount; ++i) {
            const float range = AutoRange::rangeMeters(units, i);
            // Up threshold: 87.5 % of the range's own depth. The deepest index gets 10000 m, which
            // no frame reaches.
            const float up = i == AutoRange::maxRangeIndex ? 10000.0f : 0.875f * range;
            // Down threshold: 82.5 % of the next smaller range, and 0 for index 0, so the
            // shallowest range never steps down.
            const float down = i == 0 ? 0.0f : 0.825f * AutoRange::rangeMeters(units, i - 1);
            EXPECT_NEAR(AutoRange::upThreshold(units, i), up, 1e-3f) << units << " " << i;
            EXPECT_NEAR(AutoRange::downThreshold(units, i), down, 1e-3f) << units << " " << i;
        }
    }
    // boundedRange reads the unit from the settings, so useFixed switches units before each pair
    // of checks.
    useFixed(Units::Meters, 0);
    EXPECT_FLOAT_EQ(AutoRange::boundedRange(150.0f), 100.0f);
    EXPECT_FLOAT_EQ(AutoRange::boundedRange(1.0f), 3.0f);
    useFixed(Units::Feet, 0);
    EXPECT_FLOAT_EQ(AutoRange::boundedRange(150.0f), 91.44f);
    EXPECT_FLOAT_EQ(AutoRange::boundedRange(1.0f), 3.048f);
}
