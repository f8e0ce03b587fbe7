#include "ringassembler.h"

#include <gtest/gtest.h>

#include <algorithm>

using Points = std::vector<std::pair<double, double>>;

namespace {
bool sameRing(Points a, Points b)
{
    // Same closed ring, whatever the starting point.
    if (a.size() != b.size() || a.empty())
        return false;
    a.pop_back();
    b.pop_back();
    for (size_t shift = 0; shift < a.size(); ++shift) {
        std::rotate(a.begin(), a.begin() + 1, a.end());
        if (a == b)
            return true;
    }
    return false;
}
} // namespace

TEST(RingAssembler, ChainsPiecesOfAPolygonInAnyOrder)
{
    // A square lake split across two bins, pieces given out of order, with
    // a closed island of another polygon between them.
    const std::vector<CoastSegment> pieces {
        { 7, 2, { { 10, 5 }, { 10, 0 }, { 12, 0 } } },
        { 8, 3, { { 11, 1 }, { 11.5, 1 }, { 11.5, 1.5 }, { 11, 1 } } },
        { 7, 2, { { 12, 0 }, { 12, 5 }, { 10, 5 } } },
    };
    int unclosed = -1;
    auto rings = assembleRings(pieces, &unclosed);
    EXPECT_EQ(unclosed, 0);
    ASSERT_EQ(rings.size(), 2u);
    std::sort(rings.begin(), rings.end(),
              [](auto &a, auto &b) { return a.polygonId < b.polygonId; });
    EXPECT_EQ(rings[0].level, 2);
    EXPECT_TRUE(
        sameRing(rings[0].points, { { 10, 0 }, { 12, 0 }, { 12, 5 }, { 10, 5 }, { 10, 0 } }));
    EXPECT_EQ(rings[1].level, 3);
    EXPECT_EQ(rings[1].points.size(), 4u);
}

TEST(RingAssembler, JoinsLoopsThatTouchABinEdgeInOnePoint)
{
    // One lake touching the bin edge at (160, 69) comes as two loops that
    // each start and end there; they are one ring.
    const std::vector<CoastSegment> pieces {
        { 3, 2, { { 160, 69 }, { 159, 69.5 }, { 160, 69 } } },
        { 3, 2, { { 160, 69 }, { 161, 69 }, { 161, 70 }, { 160, 69 } } },
    };
    int unclosed = -1;
    const auto rings = assembleRings(pieces, &unclosed);
    EXPECT_EQ(unclosed, 0);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].points.size(), 6u);
}

TEST(RingAssembler, UnwrapsAndShiftsRingsAcrossTheAntimeridian)
{
    // Bins count longitude 0..360; an island at 179..181 comes as two pieces.
    const std::vector<CoastSegment> pieces {
        { 1, 1, { { 179, 10 }, { 180, 10 }, { 181, 10 }, { 181, 11 } } },
        { 1, 1, { { 181, 11 }, { 179, 11 }, { 179, 10 } } },
        // A polygon west of Greenwich stored as 350..352.
        { 2, 1, { { 350, 0 }, { 352, 0 }, { 352, 1 }, { 350, 0 } } },
    };
    auto rings = assembleRings(pieces);
    ASSERT_EQ(rings.size(), 2u);
    std::sort(rings.begin(), rings.end(),
              [](auto &a, auto &b) { return a.polygonId < b.polygonId; });
    auto west = [](const Points &p) { return std::min_element(p.begin(), p.end())->first; };
    EXPECT_DOUBLE_EQ(west(rings[0].points), 179); // kept east of 180, drawn twice later
    EXPECT_DOUBLE_EQ(west(rings[1].points), -10);
}

TEST(RingAssembler, ClosesTheRingAroundThePoleAndReportsOpenOnes)
{
    // Antarctica in three pieces around the world (0 -> 120 -> 240 -> 360).
    const std::vector<CoastSegment> pieces {
        { 4, 1, { { 0, -70 }, { 60, -68 }, { 120, -70 } } },
        { 4, 1, { { 120, -70 }, { 240, -75 } } },
        { 4, 1, { { 240, -75 }, { 300, -72 }, { 360, -70 } } },
        { 5, 1, { { 1, 1 }, { 2, 2 }, { 3, 1 } } }, // never closes
    };
    int unclosed = 0;
    auto rings = assembleRings(pieces, &unclosed);
    EXPECT_EQ(unclosed, 1);
    ASSERT_EQ(rings.size(), 1u);
    const Points &p = rings[0].points;
    EXPECT_EQ(p.front(), p.back());
    const auto pole = std::count_if(p.begin(), p.end(), [](auto &q) { return q.second == -90; });
    EXPECT_EQ(pole, 2);
    const auto [lo, hi] = std::minmax_element(p.begin(), p.end());
    EXPECT_DOUBLE_EQ(hi->first - lo->first, 360);
    EXPECT_GE(lo->first, -180);
    EXPECT_LT(lo->first, 180);
}
