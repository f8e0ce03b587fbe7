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
        scene.fishChance = 0.0f;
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
