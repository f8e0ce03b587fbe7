/*
 * Tests the link between the sonar's signal processing and its front-end. It covers unit
 * conversions, clamped settings, the 19-byte command and its acquisition time, and the range logic
 * that picks how many samples a ping listens to. It also covers the persistence filter over
 * received cells, and whole pings against an emulated front-end and against the SPI device
 * transport. Most cases build a SignalProcessor on an EmulatedFrontEnd and give it a small
 * PingBufferQueue, because a ping writes its record into that ring. Range and filter state carries
 * over between calls, so the order of calls in each test is part of what is checked.
 */
#include "sonar/emulatedfrontend.h"
#include "sonar/pingbufferqueue.h"
#include "sonar/signalprocessor.h"
#include "sonar/spidevtransport.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstring>
#include <vector>

namespace {
// Rebuilds the command checksum: 0xA5 plus bytes 0 to 16, leaving out bytes 2 and 3 that hold the
// checksum itself, kept to 16 bits.
unsigned checksumOf(const unsigned char *command)
{
    unsigned sum = 0xA5;
    for (unsigned i = 0; i <= 16; ++i) {
        if (i != 2 && i != 3)
            sum += command[i];
    }
    return sum & 0xFFFF;
}
} // namespace

TEST(SignalProcessor, ConvertsBetweenLengthsAndSampleUnits)
{
    // A negative length gives 0 rather than wrapping round as unsigned.
    EXPECT_EQ(SignalProcessor::metersToSonarSampleUnits(50.0f), 4271u);
    EXPECT_EQ(SignalProcessor::metersToSonarSampleUnits(-1.0f), 0u);
    EXPECT_EQ(SignalProcessor::feetToSonarSampleUnits(100.0f), 2604u);
    // 4271 units convert back to 49.99 m, not 50, because whole units drop the fraction, hence the
    // 0.01 tolerance.
    EXPECT_NEAR(SignalProcessor::sonarSampleUnitsToMeters(4271), 49.99, 0.01);
    EXPECT_NEAR(SignalProcessor::sonarSampleUnitsToFeet(2604), 99.99, 0.01);
    EXPECT_FLOAT_EQ(SignalProcessor::ConeAngleToDegrees(SignalProcessor::NarrowBeam), 8.0f);
    EXPECT_FLOAT_EQ(SignalProcessor::ConeAngleToDegrees(SignalProcessor::WideBeam), 20.0f);
}

TEST(SignalProcessor, SettersClampIntoTheirRanges)
{
    EmulatedFrontEnd frontEnd;
    SignalProcessor link(&frontEnd);
    EXPECT_EQ(link.sensitivity(), 10);
    link.setSensitivity(30);
    EXPECT_EQ(link.sensitivity(), 25);
    link.setSensitivity(-4);
    EXPECT_EQ(link.sensitivity(), 0);
    link.setTxLengthAdjust(-2);
    EXPECT_EQ(link.txLengthAdjust(), 0);
    link.setTxLengthAdjust(11);
    EXPECT_EQ(link.txLengthAdjust(), 10);
    // A cone value outside the enum falls back to the wide beam.
    link.setConeAngle(SignalProcessor::ConeAngle(5));
    EXPECT_EQ(link.coneAngle(), SignalProcessor::WideBeam);
}

TEST(SignalProcessor, CommandForTheSmallestPingIsExact)
{
    EmulatedFrontEnd frontEnd;
    SignalProcessor link(&frontEnd);
    unsigned d = 0;
    // The shortest ping, 600 samples, needs no decimation, and its whole command is pinned byte
    // for byte.
    link.buildCommand(600, &d);
    const unsigned char expected[19] = { 0x4A, 0x83, 0x9C, 0x03, 0x36, 0xC4, 0xC1, 0x05, 0x05, 0x58,
                                         0x02, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00 };
    EXPECT_EQ(std::memcmp(link.command(), expected, sizeof expected), 0);
    EXPECT_EQ(d, 1u);
}

struct CommandCase
{
    unsigned n;
    SignalProcessor::ConeAngle cone;
    int txAdjust;
    int sensitivity;
    unsigned pulse;
    unsigned beam;
    unsigned m;
    unsigned decimation;
    unsigned deep;
    unsigned gain;
};

TEST(SignalProcessor, CommandBytesAndAcquisitionTime)
{
    const auto W = SignalProcessor::WideBeam;
    const auto N = SignalProcessor::NarrowBeam;
    // Rows give sample count, cone, transmit adjustment and sensitivity, then the expected pulse,
    // beam, transfer count, decimation, deep flag and gain. Decimation keeps the transfer small:
    // 9216 / 7 = 1316 and 7812 / 6 = 1302. The wide beam byte goes from 5 to 7 between 7812 and
    // 7813. Narrow adds 3 to the gain, so sensitivity 30, clamped to 25, gives 28. Each transmit
    // step adds 3 to the pulse: 44 + 3 x 10 = 74.
    const CommandCase cases[] = {
        { 600, W, 0, 10, 5, 5, 600, 1, 0, 10 },    { 600, W, 2, 10, 11, 5, 600, 1, 0, 10 },
        { 600, N, 0, 10, 5, 10, 600, 1, 0, 13 },   { 1536, W, 0, 10, 10, 5, 768, 2, 0, 10 },
        { 2000, W, 0, 10, 12, 5, 1000, 2, 1, 10 }, { 7812, W, 0, 10, 43, 5, 1302, 6, 1, 10 },
        { 7813, W, 0, 10, 43, 7, 1302, 6, 1, 10 }, { 7813, N, 0, 10, 43, 10, 1302, 6, 1, 13 },
        { 9216, W, 0, 10, 44, 7, 1316, 7, 1, 10 }, { 9216, N, 10, 30, 74, 10, 1316, 7, 1, 28 },
    };
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "n=" << c.n << " cone=" << c.cone);
        EmulatedFrontEnd frontEnd;
        SignalProcessor link(&frontEnd);
        link.setConeAngle(c.cone);
        link.setTxLengthAdjust(c.txAdjust);
        link.setSensitivity(c.sensitivity);
        unsigned d = 0;
        const float seconds = link.buildCommand(c.n, &d);
        const unsigned char *cmd = link.command();
        EXPECT_EQ(cmd[7], c.pulse);
        EXPECT_EQ(cmd[8], c.beam);
        // The transfer count is little-endian in bytes 9 and 10.
        EXPECT_EQ(cmd[9] | cmd[10] << 8, int(c.m));
        EXPECT_EQ(cmd[11], c.decimation);
        EXPECT_EQ(d, c.decimation);
        EXPECT_EQ(cmd[12], c.deep);
        EXPECT_EQ(cmd[13], c.gain);
        // Byte 16 flags the narrow cone.
        EXPECT_EQ(cmd[16], c.cone == N ? 1 : 0);
        EXPECT_EQ(unsigned(cmd[2] | cmd[3] << 8), checksumOf(cmd));
        // Acquisition time is the pulse length plus the listening time, each divided by its own
        // rate.
        EXPECT_FLOAT_EQ(seconds, float(c.pulse) / 193500.0f + float(c.n) / 62500.0f);

        // The front-end's side agrees with every command the link builds.
        ASSERT_EQ(frontEnd.open(), 0);
        // The emulated front-end parses the same bytes and must read back the transfer count and
        // decimation the link meant.
        frontEnd.write(cmd, 19);
        EXPECT_EQ(frontEnd.commandsAccepted(), 1u);
        EXPECT_EQ(frontEnd.lastTransferCount(), c.m);
        EXPECT_EQ(frontEnd.lastDecimation(), c.decimation);
    }
}

TEST(SignalProcessor, ManualRangeListensToTheDesiredRangeWithinLimits)
{
    EmulatedFrontEnd frontEnd;
    SignalProcessor link(&frontEnd);
    // Short ranges rise to the 600-sample floor, and long ones are capped at 9216.
    EXPECT_EQ(link.calcPingSamples(10.0f, 3.0f), 600u);
    EXPECT_EQ(link.calcPingSamples(10.0f, 20.0f), 1794u); // 20 x 1.05 m
    EXPECT_EQ(link.calcPingSamples(10.0f, 500.0f), 9216u);
    EXPECT_EQ(link.searchSamples(), 44854u); // kept unlimited
}

// The bottom is lost while tracking: four pings keep the last length, then
// the unit alternates between the deep and the shallow search every ten
// pings without a depth.
TEST(SignalProcessor, AutomaticRangeSearchesAlternatelyWhenTheBottomIsLost)
{
    EmulatedFrontEnd frontEnd;
    SignalProcessor link(&frontEnd);
    link.setRangeMode(SignalProcessor::AutomaticRange);
    // Tracking sizes the ping from the last depth: 10 m x 1.25 = 12.5 m.
    ASSERT_EQ(link.calcPingSamples(10.0f, 0.0f), 1067u); // tracking at 1.25 x depth

    struct Step
    {
        unsigned firstPing, lastPing, samples, stateAfterLast;
    };
    // Each row covers consecutive pings with no depth. Three misses keep tracking, and the fourth
    // enters the deep search on the old length. Each search then lasts ten pings at its own
    // length, 9216 deep and 4271 (50 m) shallow, and the state switches on its last ping.
    const Step steps[] = {
        { 1, 3, 1067, SignalProcessor::Tracking },
        { 4, 4, 1067, SignalProcessor::DeepSearch },
        { 5, 14, 9216, SignalProcessor::DeepSearch },
        { 15, 15, 9216, SignalProcessor::ShallowSearch },
        { 16, 25, 4271, SignalProcessor::ShallowSearch },
        { 26, 26, 4271, SignalProcessor::DeepSearch },
        { 27, 36, 9216, SignalProcessor::DeepSearch },
        { 37, 37, 9216, SignalProcessor::ShallowSearch },
        { 38, 38, 4271, SignalProcessor::ShallowSearch },
    };
    for (const Step &step : steps) {
        for (unsigned ping = step.firstPing; ping <= step.lastPing; ++ping) {
            SCOPED_TRACE(testing::Message() << "ping " << ping);
            EXPECT_EQ(link.calcPingSamples(0.0f, 0.0f), step.samples);
        }
        EXPECT_EQ(link.autoRangeState(), step.stateAfterLast) << "after ping " << step.lastPing;
    }

    // A wider displayed range still wins over the search length.
    EXPECT_EQ(link.calcPingSamples(0.0f, 60.0f), 5382u);
}

// A bottom beyond 50 m starts its persistence count afresh in every deep
// search, so the search must outlast the filter and the detector's lock.
TEST(SignalProcessor, DeepSearchOutlastsThePersistenceFilter)
{
    EmulatedFrontEnd frontEnd;
    SignalProcessor link(&frontEnd);
    link.setRangeMode(SignalProcessor::AutomaticRange);
    const struct
    {
        unsigned char correlationCount;
        unsigned misses;
    } cases[] = { { 0, 10 }, { 1, 11 }, { 3, 15 }, { 6, 21 } };
    for (const auto &c : cases) {
        link.setCorrelationCount(c.correlationCount);
        EXPECT_EQ(link.deepSearchMisses(), c.misses) << int(c.correlationCount);
    }

    // Correlation count 6: 4 pings leave tracking, then 21 pings listen deep.
    for (int ping = 1; ping <= 4 + 21; ++ping)
        ASSERT_NE(link.calcPingSamples(0.0f, 0.0f), 4271u) << ping;
    ASSERT_EQ(link.autoRangeState(), unsigned(SignalProcessor::DeepSearch));
    // The bottom shows on the ping the search would end: it stays deep.
    EXPECT_EQ(link.calcPingSamples(60.0f, 0.0f), 9216u);
    EXPECT_EQ(link.autoRangeState(), unsigned(SignalProcessor::DeepSearch));
    // Two more pings with a depth make three in a row, and that returns to tracking.
    link.calcPingSamples(60.0f, 0.0f);
    link.calcPingSamples(60.0f, 0.0f);
    EXPECT_EQ(link.autoRangeState(), unsigned(SignalProcessor::Tracking));
    EXPECT_EQ(link.calcPingSamples(60.0f, 0.0f), 6407u); // 1.25 x 60 m
}

TEST(SignalProcessor, AutomaticRangeReturnsToTrackingAfterThreePingsWithDepth)
{
    EmulatedFrontEnd frontEnd;
    SignalProcessor link(&frontEnd);
    link.setRangeMode(SignalProcessor::AutomaticRange);
    // Five misses: four leave tracking, and the fifth is already in the deep search.
    for (int i = 0; i < 5; ++i)
        link.calcPingSamples(0.0f, 0.0f);
    ASSERT_EQ(link.autoRangeState(), unsigned(SignalProcessor::DeepSearch));

    // A miss between hits starts the count again.
    link.calcPingSamples(20.0f, 0.0f);
    link.calcPingSamples(20.0f, 0.0f);
    // A miss after two hits resets the hit count.
    link.calcPingSamples(0.0f, 0.0f);
    EXPECT_EQ(link.hitCount(), 0u);
    link.calcPingSamples(20.0f, 0.0f);
    link.calcPingSamples(20.0f, 0.0f);
    EXPECT_EQ(link.autoRangeState(), unsigned(SignalProcessor::DeepSearch));
    // The third hit in a row still listens deep on that ping and only then switches to tracking.
    EXPECT_EQ(link.calcPingSamples(20.0f, 0.0f), 9216u);
    EXPECT_EQ(link.autoRangeState(), unsigned(SignalProcessor::Tracking));
    // 20 m x 1.25 = 25 m.
    EXPECT_EQ(link.calcPingSamples(20.0f, 0.0f), 2135u);

    // Manual range clears the search.
    link.setRangeMode(SignalProcessor::ManualRange);
    // A ping in manual range resets the search state and both counters.
    link.calcPingSamples(0.0f, 10.0f);
    EXPECT_EQ(link.autoRangeState(), unsigned(SignalProcessor::Tracking));
    EXPECT_EQ(link.missCount() + link.hitCount(), 0u);
}

// The persistence filter fed directly through the received buffer.
class PersistenceFilter : public testing::Test
{
protected:
    PersistenceFilter()
        : link(&frontEnd)
    {
        link.setPingBuffer(&ring);
    }

    // One ping of n raw cells with decimation d, every received byte = value.
    void ping(unsigned n, unsigned d, uint8_t value)
    {
        // Zeroing all 1536 received bytes first keeps bytes from a longer ping out of a shorter
        // one; then the n / d bytes this ping brings are filled.
        std::memset(link.receivedBuffer(), 0, 1536);
        std::memset(link.receivedBuffer(), value, n / d);
        link.correlateSampleData(n, d);
        // Publishing the record lets currentPing() show it and gives the next ping a fresh one.
        ring.written();
    }

    EmulatedFrontEnd frontEnd;
    // Built on frontEnd, which is declared above it and so is constructed first.
    SignalProcessor link;
    PingBufferQueue ring { 8 };
};

TEST_F(PersistenceFilter, FirstPingWritesNoFilteredOutput)
{
    ping(600, 1, 80);
    // With no earlier ping to compare, each cell's count and output stay 0, though the record
    // already carries the sample count.
    EXPECT_EQ(link.correlatedBuffer()[100], 0);
    EXPECT_EQ(link.correlationCountBuffer()[100], 0);
    EXPECT_EQ(ring.currentPing().samples[100], 0);
    EXPECT_EQ(ring.currentPing().numSamples(), 600u);
    ping(600, 1, 80);
    EXPECT_EQ(link.correlatedBuffer()[100], 80);
    EXPECT_EQ(link.correlationCountBuffer()[100], 1);
}

TEST_F(PersistenceFilter, SimilarCellsCountUpAndOthersStartAgain)
{
    struct Case
    {
        uint8_t previous, current;
        bool similar;
    };
    // These cases put the edge of similarity at a difference of 35 between pings and at a value of
    // 5, below which a cell never counts as similar.
    const Case cases[] = {
        { 50, 50, true }, { 50, 85, true }, { 50, 86, false }, { 86, 50, false },
        { 5, 5, true },   { 4, 4, false },  { 5, 4, false },   { 0, 0, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.previous) << " -> " << int(c.current));
        // Build up a count on a steady strong echo first.
        for (int i = 0; i < 4; ++i)
            ping(600, 1, 100);
        ping(600, 1, c.previous);
        const uint8_t before = link.correlationCountBuffer()[10];
        ping(600, 1, c.current);
        // A similar cell adds one to its count, and any other cell resets it to 0.
        EXPECT_EQ(link.correlationCountBuffer()[10], c.similar ? before + 1 : 0);
    }
}

TEST_F(PersistenceFilter, CorrelationCountDecidesWhenACellIsShown)
{
    link.setCorrelationCount(0);
    ping(600, 1, 20);
    ping(600, 1, 90); // dissimilar, count 0, still shown
    EXPECT_EQ(link.correlatedBuffer()[50], 90);

    link.setCorrelationCount(6);
    // With threshold 6, a cell stays hidden in both the output and the stored record until six
    // similar pings have counted it.
    for (int similarPings = 1; similarPings <= 6; ++similarPings) {
        ping(600, 1, 90);
        EXPECT_EQ(link.correlatedBuffer()[50], similarPings < 6 ? 0 : 90) << similarPings;
        EXPECT_EQ(ring.currentPing().samples[50], similarPings < 6 ? 0 : 90);
    }
    // 300 more similar pings push the count past its top, and it must stop at 255 rather than
    // wrap.
    for (int i = 0; i < 300; ++i)
        ping(600, 1, 90);
    EXPECT_EQ(link.correlationCountBuffer()[50], 255);
    link.setCorrelationCount(255);
    ping(600, 1, 90);
    EXPECT_EQ(link.correlatedBuffer()[50], 90) << "a saturated count always passes";
}

TEST_F(PersistenceFilter, LongestPingKeepsTrueRangeAndStoresDecimationSix)
{
    // n = 9216: the front-end decimates by 7 (1316 bytes).
    for (int i = 0; i < 2; ++i) {
        std::memset(link.receivedBuffer(), 0, 1536);
        link.receivedBuffer()[1000] = 77; // raw cells 7000..7006
        // Decimation 7 is undone here: each received byte fills seven raw cells.
        link.correlateSampleData(9216, 7);
        ring.written();
    }
    const unsigned char *cells = link.correlatedBuffer();
    EXPECT_EQ(cells[6999], 0);
    EXPECT_EQ(cells[7000], 77);
    EXPECT_EQ(cells[7006], 77);
    EXPECT_EQ(cells[7007], 0);
    const SonarPingBuffer &record = ring.currentPing();
    // The stored record keeps every sixth raw cell, so 9216 cells fit its 1536 samples.
    EXPECT_EQ(record.sampleRate(), 6u);
    EXPECT_EQ(record.numSamples(), 1536u);
    EXPECT_EQ(record.samples[7002 / 6], 77); // stored sample k lies at raw cell 6k
    // Raw cell 6996 lies just before the echo.
    EXPECT_EQ(record.samples[6996 / 6], 0);
}

TEST_F(PersistenceFilter, ShorterPingClearsTheCellsBeyondIt)
{
    // Two long pings build the counts. The short one zeroes every cell past its 600. The long one
    // after it starts cell 5000 over, while cell 100 reaches 3.
    ping(9216, 7, 60);
    ping(9216, 7, 60);
    ping(600, 1, 60);
    ping(9216, 7, 60);
    // Cell 5000 was 0 in the short ping: its count starts again.
    EXPECT_EQ(link.correlationCountBuffer()[5000], 0);
    EXPECT_EQ(link.correlationCountBuffer()[100], 3);
    const SonarPingBuffer &record = ring.currentPing();
    // A short ping's record holds 600 samples at rate 1 and nothing after them.
    ping(600, 1, 60);
    const SonarPingBuffer &shortRecord = ring.currentPing();
    EXPECT_NE(&record, &shortRecord);
    EXPECT_EQ(shortRecord.sampleRate(), 1u);
    EXPECT_EQ(shortRecord.samples[599], 60);
    EXPECT_EQ(shortRecord.samples[600], 0);
}

TEST_F(PersistenceFilter, OutOfRangeArgumentsStayInsideTheBuffers)
{
    // Decimation 0 or 1 with a long ping would index past the 1536 received
    // bytes; such cells hear nothing.
    std::memset(link.receivedBuffer(), 50, 1536);
    // Decimation 0 with a count far above the 9216 cap must still return without reaching outside
    // the buffers.
    link.correlateSampleData(100000, 0);
    ring.written();
    link.correlateSampleData(9216, 1);
    // The count is kept as given; only cells that fall inside the 1536 received bytes take their
    // values.
    EXPECT_EQ(link.numSamples(), 9216u);
    EXPECT_EQ(link.correlatedBuffer()[1535], 50);
    EXPECT_EQ(link.correlatedBuffer()[1536], 0);
    // Even an enormous decimation leaves the last cell with a received value.
    link.correlateSampleData(9216, 4000000000u);
    EXPECT_EQ(link.correlatedBuffer()[9215], 50);
}

// A whole ping against the emulated front-end.
class FrontEndPing : public testing::Test
{
protected:
    FrontEndPing()
        : link(&frontEnd)
    {
        link.setPingBuffer(&ring);
        // A flat 5 m bottom with no texture and no fish keeps the echo position predictable.
        EmulatedFrontEnd::Scene scene;
        scene.bottomDepth = 5.0f;
        scene.texture = 0.0f;
        scene.fishChance = 0.0f;
        frontEnd.setScene(scene);
    }

    EmulatedFrontEnd frontEnd;
    // Declared after frontEnd, so the front-end exists when the link is built.
    SignalProcessor link;
    PingBufferQueue ring { 8 };
};

TEST_F(FrontEndPing, FollowsTheProtocolAndWaitsTheAcquisitionTime)
{
    link.ping(0.0f, 10.0f); // 897 samples
    EXPECT_EQ(frontEnd.commandsAccepted(), 1u);
    EXPECT_EQ(frontEnd.lastTransferCount(), 897u);
    EXPECT_EQ(frontEnd.protocolErrors(), 0u) << "trailer sent";
    // The link waits at least the command's acquisition time plus one 50 us poll before it reads.
    EXPECT_GE(frontEnd.elapsedMicroseconds(), 50u + frontEnd.lastAcquisitionMicroseconds());
    EXPECT_EQ(link.numSamples(), 897u);
    EXPECT_GT(link.fd(), 0);

    // The first ping writes no filtered output, so the cells are checked on the second.
    ring.written();
    link.ping(0.0f, 10.0f);
    // Near-field blanking (0.5 m), then the bottom echo at 5 m.
    const unsigned char *cells = link.correlatedBuffer();
    for (unsigned j = 0; j < 43; ++j)
        ASSERT_EQ(cells[j], 0) << j;
    // The echo is strong in the bottom cell itself and quiet three cells above it.
    EXPECT_GT(cells[frontEnd.lastBottomCell()], 60);
    EXPECT_LT(cells[frontEnd.lastBottomCell() - 3], 30);
}

TEST_F(FrontEndPing, UnreachableDeviceIsRetriedOnEveryPingAndWritesNoRecord)
{
    // Each failure mode gets a fresh front-end. The fixture's ring is never advanced here, so
    // nextPing() stays the same record throughout.
    for (auto failure : { EmulatedFrontEnd::Failure::DeviceMissing,
                          EmulatedFrontEnd::Failure::ConfigurationRefused }) {
        EmulatedFrontEnd device;
        device.setFailure(failure);
        SignalProcessor failing(&device);
        failing.setPingBuffer(&ring);
        // A marker byte shows whether a failed ping touched the record.
        ring.nextPing().samples[0] = 0xAB;
        for (int i = 0; i < 3; ++i)
            failing.ping(5.0f, 10.0f);
        // Every ping tries to open the device again: three pings make three attempts.
        EXPECT_EQ(device.openAttempts(), 3u);
        EXPECT_EQ(failing.fd(), 0);
        EXPECT_EQ(ring.nextPing().samples[0], 0xAB) << "record untouched";
        device.setFailure(EmulatedFrontEnd::Failure::None);
        failing.ping(5.0f, 10.0f);
        EXPECT_EQ(device.commandsAccepted(), 1u);
        // Once the device opens, the ping writes the record; as a first ping it has no filtered
        // output, so the marker becomes 0.
        EXPECT_EQ(ring.nextPing().samples[0], 0);
    }
}

TEST_F(FrontEndPing, MissingSyncAndShortReadLeaveZerosWhereNothingArrived)
{
    frontEnd.setFailure(EmulatedFrontEnd::Failure::NoSync);
    const uint64_t before = frontEnd.elapsedMicroseconds();
    link.ping(0.0f, 10.0f);
    ring.written();
    // 199 polls of 50 us after the acquisition time, then the data regardless.
    EXPECT_GE(frontEnd.elapsedMicroseconds() - before, 199u * 50u);
    EXPECT_EQ(frontEnd.protocolErrors(), 0u);
    // Without sync the read still happens, but nothing arrived, so every received byte is 0.
    for (unsigned k = 0; k < 897; ++k)
        ASSERT_EQ(link.receivedBuffer()[k], 0) << k;

    frontEnd.setFailure(EmulatedFrontEnd::Failure::ShortRead);
    link.ping(0.0f, 10.0f);
    // A read cut short keeps the echo it did receive and leaves zeros from half the count on.
    EXPECT_GT(link.receivedBuffer()[frontEnd.lastBottomCell()], 60);
    for (unsigned k = 897 / 2; k < 897; ++k)
        ASSERT_EQ(link.receivedBuffer()[k], 0) << k;
    EXPECT_EQ(frontEnd.protocolErrors(), 0u);
}

TEST_F(FrontEndPing, NoPingWithoutARing)
{
    link.setPingBuffer(nullptr);
    link.ping(0.0f, 10.0f);
    // Without a ring, no command is sent at all.
    EXPECT_EQ(frontEnd.commandsAccepted(), 0u);
}

namespace {
int openDescriptors()
{
    // Counts the process's open descriptors; System is added so entries that point at sockets,
    // pipes or devices are counted too.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}
} // namespace

using SpidevTransportTest = SandboxTest;

TEST_F(SpidevTransportTest, MissingDeviceFailsAndIsRetried)
{
    SpidevTransport spi;
    SignalProcessor link(&spi);
    PingBufferQueue ring(4);
    link.setPingBuffer(&ring);
    // With no device, initSPI fails and leaves the descriptor at 0. A ping then gets no samples,
    // and a write on the unopened transport returns -1.
    EXPECT_EQ(link.initSPI(), -1);
    EXPECT_EQ(link.fd(), 0);
    link.ping(5.0f, 10.0f);
    EXPECT_EQ(link.numSamples(), 0u);
    EXPECT_EQ(spi.write(link.command(), 19), -1);
}

TEST_F(SpidevTransportTest, RefusedConfigurationReleasesTheDescriptor)
{
    // A plain file opens but refuses every SPI request.
    sandbox.writeFile(QStringLiteral("/dev/spidev0.0"), QByteArray(4, '\0'));
    SpidevTransport spi;
    const int before = openDescriptors();
    // Five failed opens in a row must leave the number of open descriptors where it was.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(spi.open(), -1);
    EXPECT_FALSE(spi.isOpen());
    EXPECT_EQ(spi.handle(), 0);
    EXPECT_EQ(openDescriptors(), before);
}
