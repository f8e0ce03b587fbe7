#include "sonar/depthalgorithm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {
constexpr float samplesPerMeter = 85.438f;

// A filtered ping of raw cells with flat echoes, all counts at one value.
struct Ping
{
    explicit Ping(unsigned cells = 2000, uint8_t count = 255)
        : cells(cells, 0)
        , counts(cells, count)
    {
    }
    Ping &echo(unsigned start, unsigned length, uint8_t strength)
    {
        for (unsigned i = start; i < start + length && i < cells.size(); ++i)
            cells[i] = strength;
        return *this;
    }
    float detect(SonarDepthAlgorithm &detector, uint8_t rejection = 0)
    {
        return detector.get(cells.data(), counts.data(), unsigned(cells.size()), samplesPerMeter,
                            rejection);
    }
    std::vector<unsigned char> cells;
    std::vector<unsigned char> counts;
};

PEAK_ECHO peaks(uint32_t i1, uint32_t s1, uint32_t i2, uint32_t s2, uint32_t ic, uint32_t sc)
{
    return PEAK_ECHO { i1, s1, i2, s2, ic, sc };
}
} // namespace

TEST(SonarDepthAlgorithm, SteadyEchoSettlesNearItsTableWeight)
{
    // Strength 100 weighs 60; the level is read after the cell's leak, so a
    // steady echo settles at 55.
    SonarDepthAlgorithm detector;
    Ping ping;
    ping.echo(855, 200, 100);
    ping.detect(detector);
    EXPECT_EQ(detector.lastPeakLevel(), 55);
    Ping shortEcho;
    shortEcho.echo(855, 3, 100);
    shortEcho.detect(detector);
    EXPECT_EQ(detector.lastPeakLevel(), 0) << "too short to reach the threshold of 27";
}

TEST(SonarDepthAlgorithm, LocksOnTheSixthPingAtTheEchoTop)
{
    SonarDepthAlgorithm detector;
    Ping ping;
    ping.echo(855, 40, 100);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(ping.detect(detector), 0.0f) << "ping " << i;
    EXPECT_NEAR(ping.detect(detector), 10.0f, 0.02f);
    EXPECT_EQ(detector.thread(0).confidence + detector.thread(1).confidence, 16u);
}

TEST(SonarDepthAlgorithm, ReportsThroughTwentyTwoLostPingsAndFreesOnTheThirtieth)
{
    SonarDepthAlgorithm detector;
    Ping bottom;
    bottom.echo(855, 40, 100);
    for (int i = 0; i < 30; ++i)
        bottom.detect(detector);
    ASSERT_EQ(detector.thread(0).confidence, 60u);

    Ping empty;
    for (int lost = 1; lost <= 30; ++lost) {
        const float depth = empty.detect(detector);
        if (lost <= 22) {
            EXPECT_NEAR(depth, 10.0f, 0.02f) << lost;
        } else {
            EXPECT_EQ(depth, 0.0f) << lost;
        }
        EXPECT_EQ(detector.thread(0).confidence, lost < 30 ? 60u - 2 * lost : 0u) << lost;
    }
    EXPECT_EQ(detector.thread(0).position, 0u);
}

TEST(SonarDepthAlgorithm, CellsBelowTheMinimumCountContributeNothing)
{
    struct Case
    {
        uint8_t count;
        uint8_t rejection;
        bool found;
    };
    const Case cases[]
        = { { 0, 0, false }, { 1, 0, true }, { 11, 12, false }, { 12, 12, true }, { 5, 6, false } };
    for (const Case &c : cases) {
        SonarDepthAlgorithm detector;
        Ping ping(2000, c.count);
        ping.echo(855, 40, 127);
        ping.detect(detector, c.rejection);
        EXPECT_EQ(detector.lastPeakLevel() > 0, c.found)
            << "count " << int(c.count) << " rejection " << int(c.rejection);
    }
}

TEST(SonarDepthAlgorithm, KeepsTheTwoStrongestPeaksAndReplacesTheFirstOnTies)
{
    struct Case
    {
        PEAK_ECHO before;
        PEAK_ECHO after;
    };
    const Case cases[] = {
        { peaks(100, 40, 200, 40, 300, 40), peaks(300, 40, 200, 40, 0, 0) },
        { peaks(100, 40, 200, 40, 300, 37), peaks(100, 40, 200, 40, 0, 0) },
        { peaks(100, 40, 200, 40, 300, 38), peaks(300, 38, 200, 40, 0, 0) },
        { peaks(100, 41, 200, 40, 300, 39), peaks(100, 41, 300, 39, 0, 0) },
        { peaks(0, 0, 0, 0, 300, 20), peaks(300, 20, 0, 0, 0, 0) },
    };
    for (const Case &c : cases) {
        PEAK_ECHO p = c.before;
        SonarDepthAlgorithm::M128(p);
        EXPECT_EQ(std::memcmp(&p, &c.after, sizeof p), 0)
            << "candidate " << c.before.candidateStrength << " -> " << p.firstIndex << "/"
            << p.firstStrength << " " << p.secondIndex << "/" << p.secondStrength;
    }
}

TEST(SonarDepthAlgorithm, SecondEchoScoresZeroAndTheBottomUnderASchoolWins)
{
    enum Kind { SecondEcho, Plain, BottomUnderFish };
    struct Case
    {
        float shallowMeters;
        uint32_t shallowStrength, deeperStrength;
        float deeperFactor; // depth of the deeper thread over the shallow one's
        Kind kind;
    };
    const Case cases[] = {
        { 5.0f, 60, 40, 2.0f, SecondEcho },
        { 5.0f, 60, 57, 2.125f, SecondEcho }, // an eighth beyond twice still counts
        { 5.0f, 58, 58, 2.0f, SecondEcho }, // both saturated: no telling them apart
        { 15.0f, 60, 40, 2.0f, SecondEcho },
        { 45.0f, 50, 30, 1.9f, SecondEcho },
        { 45.0f, 50, 30, 2.3f, Plain }, // far weaker and not at twice: noise
        { 10.0f, 30, 50, 2.0f, BottomUnderFish }, // a weaker school halfway down
        { 11.0f, 39, 39, 1.9f, BottomUnderFish }, // as strong, not saturated
        { 11.0f, 40, 34, 1.7f, BottomUnderFish }, // a school a little over halfway
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shallowMeters << " m x " << c.deeperFactor);
        const uint32_t shallow = uint32_t(c.shallowMeters * samplesPerMeter);
        const uint32_t deeper = uint32_t(float(shallow) * c.deeperFactor);
        BOTTOM_THREAD threads[2]
            = { { deeper, 60, c.deeperStrength, 0 }, { shallow, 20, c.shallowStrength, 0 } };
        const unsigned better = SonarDepthAlgorithm::M286(threads, samplesPerMeter);
        EXPECT_EQ(threads[1].score, 20 + 2 * c.shallowStrength + shallow / 128);
        const uint32_t plain = 60 + 2 * c.deeperStrength + deeper / 128;
        switch (c.kind) {
        case SecondEcho:
            EXPECT_EQ(threads[0].score, 0u);
            EXPECT_EQ(better, 1u);
            break;
        case Plain:
            EXPECT_EQ(threads[0].score, plain);
            break;
        case BottomUnderFish:
            EXPECT_GT(threads[0].score, plain);
            EXPECT_EQ(better, 0u);
            break;
        }
    }
}

TEST(SonarDepthAlgorithm, NeverReportsASecondEchoWhileItsBottomIsStillLocking)
{
    // The bottom at 30 m is picked up late (a weak, ragged echo); its second
    // echo at 60 m has been followed for long.
    SonarDepthAlgorithm detector;
    Ping echoOnly(6000);
    echoOnly.echo(5127, 40, 40);
    for (int i = 0; i < 10; ++i)
        echoOnly.detect(detector);
    ASSERT_GT(detector.thread(0).confidence, SonarDepthAlgorithm::reportingConfidence);

    Ping both(6000);
    both.echo(2563, 40, 100).echo(5127, 40, 40);
    for (int i = 0; i < 10; ++i) {
        const float depth = both.detect(detector);
        EXPECT_TRUE(depth == 0.0f || std::abs(depth - 30.0f) < 0.1f) << i << ": " << depth;
    }
    EXPECT_NEAR(both.detect(detector), 30.0f, 0.1f);
}

TEST(SonarDepthAlgorithm, NoiseAloneFormsNoPeak)
{
    // Strong noise all down the column integrates far above the fixed
    // minimum threshold; only what stands above it is a peak.
    SonarDepthAlgorithm detector;
    Ping noisy(3000);
    uint32_t state = 1;
    for (unsigned char &cell : noisy.cells) {
        state = state * 1664525u + 1013904223u;
        cell = uint8_t(5 + (state >> 24) % 30);
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(noisy.detect(detector), 0.0f) << i;
    noisy.echo(1709, 40, 100); // 20 m
    float depth = 0.0f;
    for (int i = 0; i < 6; ++i)
        depth = noisy.detect(detector);
    EXPECT_NEAR(depth, 20.0f, 0.1f);
}

TEST(SonarDepthAlgorithm, ThreadFollowsOnlyPeaksInsideItsWindow)
{
    // Window: while locking, the larger of 1.25 m (106 cells) and a
    // sixteenth of the depth; once reporting, 1.25 m at any depth.
    struct Case
    {
        uint32_t position;
        uint32_t peak;
        bool followed;
        uint32_t confidence = 10;
    };
    const Case cases[] = { { 855, 961, true },        { 855, 962, false },
                           { 855, 749, true },        { 50, 0, true },
                           { 50, 157, false },        { 50, 1, true },
                           { 4000, 4250, true },      { 4000, 4251, false },
                           { 7000, 7106, true, 20 },  { 7000, 7107, false, 20 },
                           { 7000, 6894, true, 20 },  { 7000, 6893, false, 20 } };
    for (const Case &c : cases) {
        BOTTOM_THREAD t = { c.position, c.confidence, 40, 0 };
        PEAK_ECHO p = peaks(c.peak, 30, 0, 0, 0, 0);
        SonarDepthAlgorithm::M378(t, p, samplesPerMeter);
        EXPECT_EQ(t.confidence, c.confidence + (c.followed ? 3 : -2)) << c.position << " " << c.peak;
        if (c.followed) {
            EXPECT_EQ(t.position, (c.position + c.peak) / 2);
            EXPECT_EQ(t.strength, (3 * 40 + 30) / 4u);
            EXPECT_EQ(p.firstStrength, 0u) << "peak taken";
        }
    }
    // The stronger second peak wins when both are in the window.
    BOTTOM_THREAD t = { 855, 10, 40, 0 };
    PEAK_ECHO p = peaks(850, 30, 870, 31, 0, 0);
    SonarDepthAlgorithm::M378(t, p, samplesPerMeter);
    EXPECT_EQ(t.position, (855u + 870u) / 2);
    EXPECT_EQ(p.firstStrength, 30u);
}

TEST(SonarDepthAlgorithm, BottomBeatsItsOwnSecondEcho)
{
    SonarDepthAlgorithm detector;
    Ping ping(2000);
    ping.echo(427, 30, 100).echo(854, 40, 60); // 5 m and its echo at 10 m
    float depth = 0.0f;
    for (int i = 0; i < 40; ++i) {
        depth = ping.detect(detector);
        if (depth > 0.0f) {
            ASSERT_NEAR(depth, 5.0f, 0.02f) << i;
        }
    }
    EXPECT_NEAR(depth, 5.0f, 0.02f);
}

TEST(SonarDepthAlgorithm, AnEchoOverALostBottomIsReportedOnlyIfItTookOver)
{
    // A strong bottom is followed for long, then lost; from that ping on a
    // shallower echo shows. A new, shallower bottom echoes at least about as
    // strong and takes over while the old one still coasts; a fish echo
    // never does, and counts as fish until it could have swum off.
    struct Case
    {
        const char *what;
        float oldMeters, newMeters;
        unsigned newLength;
        uint8_t newStrength;
        int reportedFrom; // first ping after the loss that reports the new echo
        float schoolMeters = 0.0f; // a school over the old bottom that stays put
    };
    const Case cases[] = {
        { "drop-off", 35.0f, 8.0f, 40, 100, 17 },
        { "drop-off to a weaker bottom", 35.0f, 8.0f, 40, 40, 21 },
        // Too weak to take over: found once it can no longer be a fish.
        { "drop-off to a far weaker bottom", 35.0f, 8.0f, 40, 12, 143 },
        { "fish after a deep bottom", 60.0f, 12.0f, 8, 30, 143 },
        { "fish after a shallow bottom", 20.0f, 6.0f, 6, 25, 143 },
        // The school's echo grows far stronger: the bottom came up under it.
        { "bottom up under a school", 26.0f, 15.0f, 40, 100, 8, 14.8f },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SonarDepthAlgorithm detector;
        Ping bottom(6000);
        Ping after(6000);
        if (c.schoolMeters > 0.0f) {
            bottom.echo(unsigned(c.schoolMeters * samplesPerMeter), 15, 50);
            after.echo(unsigned(c.schoolMeters * samplesPerMeter), 15, 50);
        }
        bottom.echo(unsigned(c.oldMeters * samplesPerMeter), 40, 100);
        for (int i = 0; i < 30; ++i)
            ASSERT_NEAR(bottom.detect(detector), i < 5 ? 0.0f : c.oldMeters, 0.2f) << i;
        after.echo(unsigned(c.newMeters * samplesPerMeter), c.newLength, c.newStrength);
        int reportedFrom = -1;
        for (int ping = 1; ping <= 200 && reportedFrom < 0; ++ping) {
            const float depth = after.detect(detector);
            if (std::abs(depth - c.newMeters) < 0.2f) {
                reportedFrom = ping;
            } else if (depth != 0.0f) {
                EXPECT_NEAR(depth, c.oldMeters, 0.2f) << ping;
            }
        }
        EXPECT_EQ(reportedFrom, c.reportedFrom);
    }
}

TEST(SonarDepthAlgorithm, ADeepBottomUnderTwoStrongerFishIsKept)
{
    // Only two peaks are kept per ping: two fish stronger than a weak deep
    // bottom take both, yet the bottom is looked for where it was.
    SonarDepthAlgorithm detector;
    Ping bottom(9216);
    bottom.echo(7177, 40, 30); // 84 m
    for (int i = 0; i < 30; ++i)
        bottom.detect(detector);
    ASSERT_NEAR(bottom.detect(detector), 84.0f, 0.1f);
    Ping withFish = bottom;
    withFish.echo(1000, 20, 100).echo(1400, 20, 100);
    for (int i = 0; i < 60; ++i)
        EXPECT_NEAR(withFish.detect(detector), 84.0f, 0.1f) << i;
}

TEST(SonarDepthAlgorithm, DegeneratePingsGiveZeroOrAPlausibleDepth)
{
    SonarDepthAlgorithm detector;
    Ping zeros(9216);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(zeros.detect(detector, 12), 0.0f);

    Ping full(9216);
    std::memset(full.cells.data(), 127, full.cells.size());
    Ping overRange(9216);
    std::memset(overRange.cells.data(), 255, overRange.cells.size());
    SonarDepthAlgorithm other;
    for (int i = 0; i < 10; ++i) {
        const float depth = full.detect(detector);
        EXPECT_GE(depth, 0.0f);
        EXPECT_LE(depth, 9216 / samplesPerMeter);
        // Bytes above 127 count as 127.
        EXPECT_EQ(overRange.detect(other), depth);
    }

    EXPECT_EQ(detector.get(nullptr, nullptr, 0, samplesPerMeter, 0), 0.0f);
    EXPECT_EQ(detector.get(full.cells.data(), full.counts.data(), 9216, 0.0f, 0), 0.0f);
    EXPECT_EQ(detector.get(full.cells.data(), full.counts.data(), 9216, -1.0f, 0), 0.0f);
}
