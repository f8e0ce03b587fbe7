/*
 * Tests AutoZoom, which places a zoom window of the selected range below a depth and moves that
 * depth so the bottom lies inside the window. From the cases, a bottom past 90 % of the window
 * moves it on the 6th frame and a bottom above 60 % on the 11th, both re-placing the bottom at 75
 * %. The new depth is rounded to whole feet or half metres and is never above the surface. The
 * chosen depth is written back to the user settings, and signals fire only when the depth or range
 * changes.
 */
#include "display/autozoom.h"

#include "settings/usersettings.h"
#include "support/sandbox.h"

#include <QSignalSpy>

#include <vector>

namespace {
// Frames of one bottom depth and the zoom depth expected after each of them.
struct Frames
{
    // Bottom depth in metres for count frames, with the window's top depth in metres expected
    // after each frame.
    float depth;
    int count;
    float zoomDepth;
};

class AutoZoomTest : public SandboxTest
{
protected:
    AutoZoomTest() { _userSettings.loadDefaults(); }
    ~AutoZoomTest() override { _userSettings.loadDefaults(); }

    // A zoom window placed by hand, then left to the automatic choice.
    static void placeWindow(AutoZoom &zoom, Units::Length units, int rangeIndex, float depthMeters)
    {
        _userSettings.setLengthUnits(units);
        _userSettings.setZoomRangeIndex(AutoZoom::Ranges(rangeIndex));
        _userSettings.setZoomDepthAuto(false);
        _userSettings.setZoomDepthMeters(depthMeters);
        // Applies the hand-placed depth. A zero depth counts as a lost bottom, and the lost-bottom
        // case shows that this arms the move, so the 2 m case already moves on its first frame.
        zoom.update(0.0f);
        _userSettings.setZoomDepthAuto(true);
    }
};
} // namespace

TEST_F(AutoZoomTest, WindowRecentresTheBottomAfterDebouncing)
{
    struct Case
    {
        const char *what;
        Units::Length units;
        int rangeIndex;
        float startDepth;
        std::vector<Frames> frames;
    };
    // First case: 8.6 - 0.75 x 6.096 = 4.028 m, which is 13.2 ft, rounded to 13 ft = 3.9624 m. The
    // 6 m case gives 8.55 - 4.5 = 4.05, rounded to 4.0 m. The 60 % case gives 4.0 - 4.5 < 0, which
    // is clamped to 0.
    const Case cases[] = {
        { "20 ft window: bottom past 90 % moves on the 6th frame to 13 ft",
          Units::Feet,
          2,
          3.0f,
          { { 7.5f, 1, 3.048f },
            { 8.6f, 5, 3.048f },
            { 8.6f, 1, 3.9624f },
            { 8.6f, 3, 3.9624f } } },
        { "6 m window: metres round to half metres",
          Units::Meters,
          2,
          3.0f,
          { { 7.0f, 1, 3.0f }, { 8.55f, 5, 3.0f }, { 8.55f, 1, 4.0f }, { 8.55f, 20, 4.0f } } },
        { "2 m window: the half metre keeps the bottom inside 60..90 %",
          Units::Meters,
          0,
          3.0f,
          { { 4.9f, 1, 3.5f }, { 4.9f, 30, 3.5f } } },
        { "bottom in the upper 60 % moves on the 11th frame, not above the surface",
          Units::Meters,
          2,
          3.0f,
          { { 7.0f, 1, 3.0f }, { 4.0f, 10, 3.0f }, { 4.0f, 1, 0.0f } } },
        { "a lost bottom holds the window and arms the move",
          Units::Meters,
          2,
          3.0f,
          { { 7.0f, 1, 3.0f }, { 0.0f, 3, 3.0f }, { 8.55f, 1, 4.0f } } },
        { "bottom between 60 % and 90 % never moves the window",
          Units::Feet,
          1,
          3.0f,
          { { 5.0f, 30, 3.048f } } },
    };
    for (const Case &c : cases) {
        _userSettings.loadDefaults();
        AutoZoom zoom;
        placeWindow(zoom, c.units, c.rangeIndex, c.startDepth);
        int frame = 0;
        for (const Frames &f : c.frames) {
            for (int i = 0; i < f.count; ++i) {
                zoom.update(f.depth);
                ++frame;
                ASSERT_NEAR(zoom.depth(), f.zoomDepth, 1e-4f) << c.what << ", frame " << frame;
            }
        }
        // The settings hold exactly the depth the zoom reports.
        EXPECT_FLOAT_EQ(_userSettings.zoomDepthMeters(), zoom.depth()) << c.what;
    }
}

// Zoom1 is a 10 ft window. The signals fire once for the first placement, not again for the same
// frame, and again for the range when the index changes to Zoom3, which is 40 ft = 12.192 m.
TEST_F(AutoZoomTest, FirstFrameInFeetRoundsToWholeFeet)
{
    _userSettings.setZoomRangeIndex(AutoZoom::Zoom1);
    AutoZoom zoom;
    QSignalSpy depth(&zoom, &AutoZoom::signalZoomDepth);
    QSignalSpy range(&zoom, &AutoZoom::signalZoomRange);
    // 5 m - 0.75 x 10 ft = 2.714 m = 8.9 ft -> 9 ft.
    zoom.update(5.0f);
    EXPECT_FLOAT_EQ(zoom.depth(), 2.7432f);
    EXPECT_FLOAT_EQ(zoom.range(), 3.048f);
    ASSERT_EQ(depth.count(), 1);
    EXPECT_FLOAT_EQ(depth.at(0).at(0).toFloat(), 2.7432f);
    ASSERT_EQ(range.count(), 1);
    zoom.update(5.0f);
    EXPECT_EQ(depth.count(), 1);
    EXPECT_EQ(range.count(), 1);

    _userSettings.setZoomRangeIndex(AutoZoom::Zoom3);
    zoom.update(5.0f);
    ASSERT_EQ(range.count(), 2);
    EXPECT_FLOAT_EQ(range.at(1).at(0).toFloat(), 12.192f);
}

// A manual depth is shown rounded to whole units: 3.0 m becomes 10 ft, 3.4 m becomes 3 m and 3.5 m
// becomes 4 m. The saved value itself is left unchanged.
TEST_F(AutoZoomTest, ManualDepthIsTheSavedDepthInWholeUnits)
{
    const std::tuple<Units::Length, float, float> cases[] = {
        { Units::Feet, 3.0f, 3.048f },
        { Units::Meters, 3.4f, 3.0f },
        { Units::Meters, 3.5f, 4.0f },
    };
    for (const auto &[units, saved, shown] : cases) {
        _userSettings.setLengthUnits(units);
        _userSettings.setZoomDepthAuto(false);
        _userSettings.setZoomDepthMeters(saved);
        AutoZoom zoom;
        zoom.update(40.0f);
        EXPECT_FLOAT_EQ(zoom.depth(), shown) << saved;
        EXPECT_FLOAT_EQ(_userSettings.zoomDepthMeters(), saved) << "the saved depth stays";
    }
}

// Feet ranges run from 5 to 40 ft, and an index past the end gives 40. Unit value 2 gives the same
// 6 as the metre table's index 2. Bounds: at least 5 ft (1.524 m) or 2 m, at most 40 ft, and
// depths clamped to 0..100 m.
TEST_F(AutoZoomTest, ZoomRangesPerUnit)
{
    const std::tuple<int, int, int> cases[] = {
        { Units::Feet, 0, 5 },   { Units::Feet, 3, 40 },  { Units::Feet, 9, 40 },
        { Units::Meters, 0, 2 }, { Units::Meters, 1, 3 }, { 2, 2, 6 },
    };
    for (const auto &[units, index, range] : cases)
        EXPECT_EQ(AutoZoom::indexedRange(units, index), range) << units << " " << index;
    _userSettings.setLengthUnits(Units::Feet);
    EXPECT_FLOAT_EQ(AutoZoom::minRange(), 1.524f);
    EXPECT_FLOAT_EQ(AutoZoom::boundedRange(20.0f), 12.192f);
    _userSettings.setLengthUnits(Units::Meters);
    EXPECT_FLOAT_EQ(AutoZoom::boundedRange(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(AutoZoom::boundedDepth(101.0f), 100.0f);
    EXPECT_FLOAT_EQ(AutoZoom::boundedDepth(-1.0f), 0.0f);
}
