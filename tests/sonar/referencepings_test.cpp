#include "sonar/icesimulator.h"
#include "sonar/pingbuffer.h"
#include "sonar/randomintgenerator.h"
#include "sonar/simulator.h"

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
