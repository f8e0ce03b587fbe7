#include "sonar/depthalgorithm.h"
#include "sonar/emulatedfrontend.h"
#include "sonar/icesimulator.h"
#include "sonar/pingbuffer.h"
#include "sonar/pingbufferqueue.h"
#include "sonar/randomintgenerator.h"
#include "sonar/signalprocessor.h"
#include "sonar/simulator.h"

#include <cstring>

#include <gtest/gtest.h>

// The simulators' pings are the reference data of the display and detector
// work: the same seeds must give the same bytes on every build and machine.
// These digests pin the first 2000 full-length pings of each scene.
namespace {
uint64_t fnv1a(uint64_t hash, const uint8_t *bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

template<typename NextPing> uint64_t digestOfPings(NextPing nextPing)
{
    SonarPingBuffer ping;
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < 2000; ++i) {
        ping.setNumSamples(SonarPingBuffer::capacity());
        nextPing(ping);
        hash = fnv1a(hash, ping.samples, SonarPingBuffer::capacity());
    }
    return hash;
}
} // namespace

TEST(ReferencePings, OpenWaterFromTheStartUpSeed)
{
    RandomIntGenerator::resetShared();
    SonarSimulator simulator;
    EXPECT_EQ(digestOfPings([&](SonarPingBuffer &ping) { simulator.next(&ping); }),
              0x80bc1138ed2c8da4ull);
}

TEST(ReferencePings, IceFishingAtTheSlowestRate)
{
    SonarIceSimulator simulator;
    EXPECT_EQ(digestOfPings([&](SonarPingBuffer &ping) { simulator.next(&ping, 1.0f); }),
              0x459ffcea8fc4ff03ull);
}

// The live path (front-end answers, interference filter, bottom detector) in
// floating point from end to end: the detection-quality table is only
// comparable between machines (the desktop, the board, its emulator) while
// this digest of filtered samples and depths holds.
TEST(ReferencePings, LiveDetectionOnTheEmulatedFrontEnd)
{
    struct Case
    {
        const char *scene;
        float depth;
        unsigned spikes;
        unsigned rejection;
        uint64_t digest;
    };
    const Case cases[] = { { "quiet mud", 7.3f, 0, 0, 0x0e3a6f4a1c2df7efull },
                           { "hard bottom, a sonar nearby", 21.5f, 3, 8, 0x9f46aaee4ec2592cull } };
    for (const Case &c : cases) {
        EmulatedFrontEnd frontEnd;
        EmulatedFrontEnd::Scene scene;
        scene.bottomDepth = c.depth;
        scene.hardness = c.spikes ? 0.9f : 0.2f;
        scene.spikesPerPing = c.spikes;
        frontEnd.setScene(scene);
        SignalProcessor link(&frontEnd);
        PingBufferQueue ring(8);
        SonarDepthAlgorithm detector;
        link.setPingBuffer(&ring);
        link.setRangeMode(SignalProcessor::AutomaticRange);
        link.setCorrelationCount(uint8_t(c.rejection / 2));

        uint64_t hash = 1469598103934665603ull;
        float depth = 12.192f;
        for (int i = 0; i < 600; ++i) {
            link.ping(depth, 0.0f);
            depth = detector.get(link.correlatedBuffer(), link.correlationCountBuffer(),
                                 link.numSamples(), SignalProcessor::samplesPerMeter,
                                 uint8_t(c.rejection));
            ring.written();
            uint8_t depthBytes[sizeof depth];
            std::memcpy(depthBytes, &depth, sizeof depth);
            hash = fnv1a(hash, link.correlatedBuffer(), link.numSamples());
            hash = fnv1a(hash, depthBytes, sizeof depthBytes);
        }
        EXPECT_NEAR(depth, c.depth, 0.5f) << c.scene << ": the digest is of a found bottom";
        EXPECT_EQ(hash, c.digest) << c.scene << std::hex << " 0x" << hash;
    }
}
