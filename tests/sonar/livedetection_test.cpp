// The live path end to end: the emulated front-end's scene, the link with its
// persistence filter and automatic range, and the bottom detector, as the
// sonar thread runs them.
#include "sonar/depthalgorithm.h"
#include "sonar/emulatedfrontend.h"
#include "sonar/pingbufferqueue.h"
#include "sonar/signalprocessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct LiveScene
{
    const char *name;
    float depth, hardness, noise;
    unsigned spikes, rejection;
    float range; // metres; 0 = automatic range
    int lockBy; // the ping by which the bottom must be reported
    float fish = 0.0f; // chance per ping and fish slot that a fish swims in
    float school = 0.0f; // depth of a school of three fish that stays put; 0: none
};

class LivePath
{
public:
    LivePath(const LiveScene &s)
        : link(&frontEnd)
        , rejection(s.rejection)
        , range(s.range)
    {
        scene.bottomDepth = s.depth;
        scene.hardness = s.hardness;
        scene.noiseFloor = s.noise;
        scene.spikesPerPing = s.spikes;
        scene.fishChance = s.fish;
        if (s.school > 0.0f) {
            for (unsigned f = 0; f < 3; ++f)
                scene.fish[f] = { s.school + 0.3f * float(f), 80.0f };
        }
        frontEnd.setScene(scene);
        link.setPingBuffer(&ring);
        link.setRangeMode(range > 0.0f ? SignalProcessor::ManualRange
                                       : SignalProcessor::AutomaticRange);
        link.setCorrelationCount(uint8_t(rejection / 2));
    }
    float ping()
    {
        link.ping(depth, range);
        depth
            = detector.get(link.correlatedBuffer(), link.correlationCountBuffer(),
                           link.numSamples(), SignalProcessor::samplesPerMeter, uint8_t(rejection));
        ring.written();
        return depth;
    }
    float bottom() const
    {
        return float(frontEnd.lastBottomCell()) / SignalProcessor::samplesPerMeter;
    }
    void removeBottom()
    {
        scene.bottomDepth = 0.0f;
        frontEnd.setScene(scene);
    }

private:
    EmulatedFrontEnd frontEnd;
    EmulatedFrontEnd::Scene scene;
    SignalProcessor link;
    PingBufferQueue ring { 16 };
    SonarDepthAlgorithm detector;
    unsigned rejection;
    float range;
    float depth = 12.192f;
};
} // namespace

// Every reported depth is the bottom (never its second echo or noise), the
// bottom is found in time, and "no bottom" follows once it is gone.
TEST(LiveDetection, FindsTheBottomAndOnlyTheBottom)
{
    const LiveScene scenes[] = {
        { "lake", 7.3f, 0.6f, 2.5f, 0, 0, 0.0f, 7 },
        { "deep, rejection 6", 60.0f, 0.6f, 2.5f, 4, 6, 0.0f, 25 },
        { "deep, rejection 12", 60.0f, 0.6f, 2.5f, 4, 12, 0.0f, 30 },
        { "rock under its second echo", 45.0f, 1.0f, 2.5f, 0, 0, 100.0f, 7 },
        { "rock at 26 m, second echo in range", 26.0f, 1.0f, 2.5f, 0, 0, 60.0f, 7 },
        { "very noisy", 10.0f, 0.1f, 15.0f, 0, 0, 0.0f, 7 },
    };
    for (const LiveScene &s : scenes) {
        SCOPED_TRACE(s.name);
        LivePath live(s);
        int lock = -1;
        for (int ping = 1; ping <= 120; ++ping) {
            const float depth = live.ping();
            if (depth == 0.0f)
                continue;
            ASSERT_NEAR(depth, live.bottom(), 0.5f + 0.05f * live.bottom()) << "ping " << ping;
            if (lock < 0)
                lock = ping;
        }
        EXPECT_GE(lock, 1);
        EXPECT_LE(lock, s.lockBy);

        live.removeBottom();
        int gone = -1;
        for (int ping = 1; ping <= 60 && gone < 0; ++ping) {
            if (live.ping() == 0.0f)
                gone = ping;
        }
        EXPECT_GE(gone, 1) << "noise kept the vanished bottom alive";
    }
}

// A school a little over halfway down (the bottom near where its second echo
// would be) with fish passing: the bottom under it is found and the school
// is never reported, at several depths and school heights.
TEST(LiveDetection, FindsTheBottomUnderASchoolAndNeverReportsTheSchool)
{
    const LiveScene scenes[] = {
        { "15 m, school at 8.3 m", 15.0f, 0.5f, 2.5f, 0, 0, 0.0f, 30, 0.02f, 8.3f },
        { "20 m soft, school at 11.5 m", 20.0f, 0.4f, 2.5f, 0, 0, 0.0f, 30, 0.02f, 11.5f },
        { "21 m rock, school at 11.1 m", 21.0f, 1.0f, 2.5f, 2, 6, 0.0f, 30, 0.02f, 11.1f },
        { "24 m, school at 14.2 m, rejection 6", 24.0f, 0.6f, 2.5f, 2, 6, 0.0f, 30, 0.02f, 14.2f },
        { "26 m mud, school at 14.5 m", 26.0f, 0.3f, 2.5f, 0, 0, 0.0f, 30, 0.02f, 14.5f },
        { "19 m, school at 11 m, range 30 m", 19.0f, 0.6f, 2.5f, 0, 0, 30.0f, 30, 0.02f, 11.0f },
    };
    for (const LiveScene &s : scenes) {
        SCOPED_TRACE(s.name);
        LivePath live(s);
        int lock = -1;
        int reported = 0;
        for (int ping = 1; ping <= 150; ++ping) {
            const float depth = live.ping();
            if (depth == 0.0f)
                continue;
            ASSERT_NEAR(depth, live.bottom(), 0.5f) << "ping " << ping;
            ++reported;
            if (lock < 0)
                lock = ping;
        }
        EXPECT_GE(lock, 1);
        EXPECT_LE(lock, s.lockBy);
        EXPECT_EQ(reported, 150 - lock + 1) << "the bottom dropped out under the school";
    }
}

// Very deep hard bottoms with another sonar's pulses and little rejection:
// interference and noise near the bottom never pull the depth off it.
TEST(LiveDetection, DeepHardBottomWithInterferenceStaysOnTheBottom)
{
    const LiveScene scenes[] = {
        { "80 m, noisy, rejection 0", 80.0f, 0.9f, 8.0f, 6, 0, 0.0f, 20 },
        { "86 m, 16 pulses, rejection 2, fish", 86.0f, 0.9f, 2.5f, 16, 2, 0.0f, 20, 0.02f },
        { "88 m, noisy, rejection 0", 88.0f, 1.0f, 8.0f, 6, 0, 0.0f, 20 },
        { "90 m, 16 pulses, rejection 2, fish", 90.0f, 1.0f, 2.5f, 16, 2, 0.0f, 20, 0.02f },
    };
    for (const LiveScene &s : scenes) {
        SCOPED_TRACE(s.name);
        LivePath live(s);
        int lock = -1;
        for (int ping = 1; ping <= 150; ++ping) {
            const float depth = live.ping();
            if (depth == 0.0f)
                continue;
            ASSERT_NEAR(depth, live.bottom(), 0.5f) << "ping " << ping;
            if (lock < 0)
                lock = ping;
        }
        EXPECT_GE(lock, 1);
        EXPECT_LE(lock, s.lockBy);
    }
}
