/*
 * Runs the emulated front-end through the same link, detector and ping-ring steps as the
 * acquisition loop, then checks the depths, record samples and protocol counters that result.
 * LiveSonar wires one EmulatedFrontEnd into a SignalProcessor that records into a PingBufferQueue.
 * Each ping() feeds the previous depth back into the link before the detector computes the new
 * one. The helpers read the ring's current record, or scan raw reads for two 0x7F bytes in a row.
 * The last tests swap the front-end for transports that answer random or constant bytes, and check
 * that the detector still returns zero or a depth inside the record.
 */
#include "sonar/depthalgorithm.h"
#include "sonar/emulatedfrontend.h"
#include "sonar/pingbufferqueue.h"
#include "sonar/signalprocessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {
// The acquisition loop's real-ping step: link, detector, commit.
struct LiveSonar
{
    // The detector gets the whole rejection level and the link gets half of it as its correlation
    // count. For example, 12 gives a count of 6 and 0 gives a count of 0.
    explicit LiveSonar(const EmulatedFrontEnd::Scene &scene, uint8_t rejection = 0)
        : rejection(rejection)
    {
        frontEnd.setScene(scene);
        // The link records into ring, which is handed over by address.
        link.setPingBuffer(&ring);
        link.setCorrelationCount(rejection / 2);
    }

    // Passes the last reported depth and the wanted range to the link, then runs the detector over
    // the link's correlated samples and per-sample counts. It then marks the ring's record
    // written, and the returned depth becomes the input of the next ping.
    float ping(float desiredRange)
    {
        link.ping(waterDepth, desiredRange);
        waterDepth = detector.get(link.correlatedBuffer(), link.correlationCountBuffer(),
                                  link.numSamples(), SignalProcessor::samplesPerMeter, rejection);
        ring.written();
        return waterDepth;
    }

    EmulatedFrontEnd frontEnd;
    SignalProcessor link { &frontEnd };
    SonarDepthAlgorithm detector;
    PingBufferQueue ring { 810 };
    uint8_t rejection;
    // Depth handed to the very first ping, before anything has been detected.
    float waterDepth = 12.192f;
};

// Zero texture and zero fish chance leave a bottom at one fixed depth; every other scene field
// keeps its default.
EmulatedFrontEnd::Scene flatBottom(float depth)
{
    EmulatedFrontEnd::Scene scene;
    scene.bottomDepth = depth;
    scene.texture = 0.0f;
    scene.fishChance = 0.0f;
    return scene;
}

// Highest record sample over the raw cells first..last of the current ping.
int recordPeak(const PingBufferQueue &ring, unsigned first, unsigned last)
{
    // The ring arrives const, so currentPing() is reached through const_cast; the record is only
    // read.
    const SonarPingBuffer &record = const_cast<PingBufferQueue &>(ring).currentPing();
    const unsigned rate = record.sampleRate();
    int peak = 0;
    // Raw cells are divided by the record's sample rate to get record indexes, and the loop stops
    // at the record's capacity. With a rate of 2, for example, cells 1710..1720 read record
    // samples 855..860.
    for (unsigned k = first / rate; k <= last / rate && k < SonarPingBuffer::capacity(); ++k)
        peak = std::max(peak, int(record.samples[k]));
    return peak;
}

// Reads one byte at a time, up to reads times, and reports whether two 0x7F bytes arrived in a
// row. last starts at 0, so a lone leading 0x7F is not enough.
bool hasSync(EmulatedFrontEnd &frontEnd, unsigned reads)
{
    uint8_t last = 0;
    for (unsigned i = 0; i < reads; ++i) {
        uint8_t byte = 0;
        frontEnd.read(&byte, 1);
        if (last == 0x7F && byte == 0x7F)
            return true;
        last = byte;
    }
    return false;
}
} // namespace

// The first ping only primes the persistence filter; the detector then needs
// six pings in a row with the bottom peak.
TEST(LiveSonarPath, BottomAtTenMetresFromTheSixthDetectingPing)
{
    // A quiet receiver: noise right above the bottom can lift the echo's top
    // by a few cells (the detection-quality benchmark measures that).
    EmulatedFrontEnd::Scene scene = flatBottom(10.0f);
    scene.noiseFloor = 1.0f;
    LiveSonar sonar(scene);
    for (int ping = 1; ping <= 300; ++ping) {
        // 25 m of range: the second echo at 20 m is heard too.
        const float depth = sonar.ping(25.0f);
        // Ping 7 is the first allowed to report a depth, and every later ping must stay within 2
        // cm of 10 m.
        if (ping <= 6) {
            ASSERT_EQ(depth, 0.0f) << ping;
        } else {
            ASSERT_NEAR(depth, 10.0f, 0.02f) << ping;
        }
    }
    EXPECT_EQ(sonar.frontEnd.protocolErrors(), 0u);
    // This file uses cells 855..865 as the 10 m bottom, so twice that is where the 20 m second
    // echo lies. A peak above 20 there shows the echo was recorded.
    EXPECT_GT(recordPeak(sonar.ring, 2 * 855, 2 * 855 + 10), 20) << "second echo present";
}

// The lake the desktop shows: at the stored default sensitivity the water
// above the bottom stays nearly clear of noise the display would draw.
TEST(LiveSonarPath, DefaultSceneHasLightNoise)
{
    EmulatedFrontEnd::Scene scene;
    scene.fishChance = 0.0f;
    LiveSonar sonar(scene);
    // Set before the first ping, so every counted record uses this sensitivity.
    sonar.link.setSensitivity(15);
    // The faintest colour with the ice boost, which doubles every level.
    constexpr int faintest = 8;
    // The counted window runs from 1 m down to half a metre above the bottom, which leaves out the
    // top metre and the bottom echo's leading edge.
    const unsigned first = unsigned(1.0f * SignalProcessor::samplesPerMeter);
    const unsigned last = unsigned((scene.bottomDepth - 0.5f) * SignalProcessor::samplesPerMeter);
    unsigned noisy = 0;
    constexpr int pings = 100;
    for (int ping = 0; ping < pings; ++ping) {
        sonar.ping(12.192f);
        const SonarPingBuffer &record = sonar.ring.currentPing();
        for (unsigned k = first; k <= last; ++k)
            noisy += record.samples[k] >= faintest;
    }
    // On average over 100 pings, at most two cells per ping may reach the faintest drawn level.
    EXPECT_LE(noisy, 2u * pings) << "noise cells drawn per ping: " << double(noisy) / pings;
    EXPECT_NEAR(sonar.waterDepth, scene.bottomDepth, 0.3f);
}

TEST(LiveSonarPath, SecondEchoNeverWinsOverABottomOfAnyHardness)
{
    // Each hardness gets a fresh sonar. The 25 m range keeps the 20 m second echo in every record,
    // and texture 0.08 roughens the bottom.
    for (const float hardness : { 0.0f, 0.5f, 1.0f }) {
        EmulatedFrontEnd::Scene scene = flatBottom(10.0f);
        scene.hardness = hardness;
        scene.texture = 0.08f;
        LiveSonar sonar(scene);
        for (int ping = 1; ping <= 300; ++ping) {
            const float depth = sonar.ping(25.0f);
            // Any ping may report nothing, but a reported depth must lie within 0.3 m of 10 m, so
            // the 20 m echo is never accepted.
            ASSERT_TRUE(depth == 0.0f || std::abs(depth - 10.0f) < 0.3f)
                << "hardness " << hardness << " ping " << ping << " depth " << depth;
        }
        EXPECT_NEAR(sonar.waterDepth, 10.0f, 0.3f);
    }
}

TEST(LiveSonarPath, InterferenceIsRejectedAtLevelTwelveWhileTheBottomStays)
{
    EmulatedFrontEnd::Scene scene = flatBottom(10.0f);
    scene.hardness = 0.3f; // bottom echo well below the spikes' 90..127
    scene.secondEcho = false;
    // Six interference spikes per ping. Rejection 12 gives the link a correlation count of 6 and
    // the detector a level of 12.
    scene.spikesPerPing = 6;

    LiveSonar rejecting(scene, 12);
    int bottomShown = 0;
    for (int ping = 1; ping <= 120; ++ping) {
        rejecting.ping(25.0f);
        // Cells 0..9215 cover the whole record, and no sample in it may reach the spikes' lowest
        // value of 90.
        ASSERT_LT(recordPeak(rejecting.ring, 0, 9215), 90) << "spike in ping " << ping;
        // The bottom counts as shown when a sample in cells 855..865 is above 30; it must be shown
        // in at least 110 of the 120 pings.
        if (recordPeak(rejecting.ring, 855, 865) > 30)
            ++bottomShown;
    }
    EXPECT_GE(bottomShown, 110);
    EXPECT_NEAR(rejecting.waterDepth, 10.0f, 0.02f);

    // Without rejection the same spikes reach the record.
    LiveSonar open(scene, 0);
    int spikesShown = 0;
    for (int ping = 1; ping <= 120; ++ping) {
        open.ping(25.0f);
        // With rejection 0 on the same scene, more than 100 of the 120 records must carry a sample
        // of 90 or more.
        spikesShown += recordPeak(open.ring, 0, 9215) >= 90;
    }
    EXPECT_GT(spikesShown, 100);
}

TEST(LiveSonarPath, AutomaticRangeFindsADeepBottomAndTracksIt)
{
    // A 60 m bottom under automatic range; the 0 passed as the wanted range to ping() leaves the
    // range to the link.
    LiveSonar sonar(flatBottom(60.0f));
    sonar.link.setRangeMode(SignalProcessor::AutomaticRange);
    int firstLock = 0;
    for (int ping = 1; ping <= 80; ++ping) {
        const float depth = sonar.ping(0.0f);
        // firstLock keeps the first ping that reports a depth. From then on every ping must hold
        // 60 m within 0.1 m, so no dropout is allowed after the lock.
        if (depth > 0.0f && !firstLock)
            firstLock = ping;
        if (firstLock) {
            ASSERT_NEAR(depth, 60.0f, 0.1f) << ping;
        }
    }
    EXPECT_GT(firstLock, 0);
    EXPECT_EQ(sonar.link.autoRangeState(), unsigned(SignalProcessor::Tracking));
    // Once tracking, the last acquisition asked for 1.25 times the depth, which is 75 m. Both
    // sides are compared in whole decimation steps, so rounding to the decimation cannot fail the
    // check.
    EXPECT_EQ(sonar.frontEnd.lastSamples() / sonar.frontEnd.lastDecimation(),
              SignalProcessor::metersToSonarSampleUnits(60.0f * 1.25f)
                  / sonar.frontEnd.lastDecimation());
}

TEST(LiveSonarPath, DefaultSceneIsALakeUnderTheIce)
{
    // Default scene with its fish left in; at least 390 of the 400 pings must report about 7.3 m.
    LiveSonar sonar(EmulatedFrontEnd::Scene {});
    int reported = 0;
    for (int ping = 1; ping <= 400; ++ping) {
        const float depth = sonar.ping(10.0f);
        if (depth > 0.0f) {
            ++reported;
            ASSERT_NEAR(depth, 7.3f, 0.2f) << ping;
        }
    }
    EXPECT_GE(reported, 390);
}

TEST(EmulatedFrontEnd, BadCommandsGetNoSync)
{
    // A link with no transport, used only to build one valid 19-byte command for 1536 samples.
    // Each case then damages one byte of a copy.
    SignalProcessor builder(nullptr);
    builder.buildCommand(1536, nullptr);
    struct Case
    {
        const char *what;
        unsigned byte;
        uint8_t value;
        bool fixChecksum;
    };
    const Case cases[] = {
        { "checksum", 2, 0x00, false },     { "first byte", 0, 0x4B, true },
        { "byte 14", 14, 1, true },         { "decimation 0", 11, 0, true },
        { "transfer count 0", 9, 0, true }, { "transfer count 1536", 10, 6, true },
        { "beam code", 8, 6, true },
    };
    for (const Case &c : cases) {
        uint8_t command[19];
        std::memcpy(command, builder.command(), sizeof command);
        // For the transfer-count-0 case, byte 10 is cleared as well, so bytes 9 and 10 both end up
        // zero.
        if (c.byte == 9)
            command[10] = 0;
        command[c.byte] = c.value;
        // The checksum is rebuilt so that only the named field is wrong: 0xA5 plus bytes 0..16,
        // skipping checksum bytes 2 and 3, stored low byte first. The checksum case keeps the
        // stale value instead.
        if (c.fixChecksum) {
            unsigned sum = 0xA5;
            for (unsigned i = 0; i <= 16; ++i)
                sum += (i == 2 || i == 3) ? 0 : command[i];
            command[2] = uint8_t(sum);
            command[3] = uint8_t(sum >> 8);
        }
        // A fresh front-end for each case, so commandsRejected() counts only this one command.
        EmulatedFrontEnd frontEnd;
        frontEnd.open();
        frontEnd.write(command, 19);
        // The front-end gets 200 ms before the sync is looked for, so any lack of a sync comes
        // from the rejected command.
        frontEnd.sleepMicroseconds(200000);
        EXPECT_FALSE(hasSync(frontEnd, 2000)) << c.what;
        EXPECT_EQ(frontEnd.commandsRejected(), 1u) << c.what;
    }
}

TEST(EmulatedFrontEnd, AnswersOnlyAfterTheAcquisitionTimeAndWantsTheTrailer)
{
    SignalProcessor builder(nullptr);
    // buildCommand() returns the acquisition time in seconds; the front-end must store it as whole
    // microseconds.
    const float seconds = builder.buildCommand(1536, nullptr);
    EmulatedFrontEnd frontEnd;
    // Writing before open() returns -1.
    EXPECT_EQ(frontEnd.write(builder.command(), 19), -1) << "closed";
    frontEnd.open();
    frontEnd.write(builder.command(), 19);
    EXPECT_EQ(frontEnd.lastAcquisitionMicroseconds(), unsigned(seconds * 1e6f));
    // Busy: 20 bytes of 5 us are far shorter than the 24.6 ms acquisition.
    EXPECT_FALSE(hasSync(frontEnd, 20));
    frontEnd.sleepMicroseconds(frontEnd.lastAcquisitionMicroseconds());
    // After sleeping the whole acquisition time, the sync pair must arrive within byteMicroseconds
    // + 14 single-byte reads.
    EXPECT_TRUE(hasSync(frontEnd, EmulatedFrontEnd::byteMicroseconds + 14));
    uint8_t echo[768];
    // The whole 768-byte echo follows the sync in a single read.
    EXPECT_EQ(frontEnd.read(echo, sizeof echo), 768);
    EXPECT_EQ(frontEnd.protocolErrors(), 0u);

    // Each protocol error is counted once. The first is a new command sent without the three 0xEC
    // trailer bytes; the second is the trailer sent while that command is still acquiring.
    frontEnd.write(builder.command(), 19); // no trailer before the next command
    EXPECT_EQ(frontEnd.protocolErrors(), 1u);
    const uint8_t trailer[3] = { 0xEC, 0xEC, 0xEC };
    frontEnd.write(trailer, 3); // trailer while still acquiring
    EXPECT_EQ(frontEnd.protocolErrors(), 2u);
}

TEST(EmulatedFrontEnd, SameSeedSamePings)
{
    EmulatedFrontEnd::Scene scene;
    scene.spikesPerPing = 3;
    scene.fishChance = 0.5f;
    // Two sonars built from identical scenes, fish and spikes included, must give identical depths
    // and identical first 1536 received bytes for 20 pings.
    LiveSonar a(scene), b(scene);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(a.ping(10.0f), b.ping(10.0f));
        ASSERT_EQ(std::memcmp(a.link.receivedBuffer(), b.link.receivedBuffer(), 1536), 0);
    }
}

namespace {
// A front-end that answers nothing but noise, syncs included.
class GarbageTransport : public SpiTransport
{
public:
    int open() override { return 0; }
    bool isOpen() const override { return true; }
    int handle() const override { return 1; }
    int write(const uint8_t *, unsigned length) override { return int(length); }
    int read(uint8_t *data, unsigned length) override
    {
        // A read of more than one byte delivers anywhere from 0 to length bytes. When next() is a
        // multiple of 3 the byte is 0x7F, so sync pairs turn up often.
        const unsigned delivered = length > 1 ? next() % (length + 1) : length;
        for (unsigned i = 0; i < delivered; ++i)
            data[i] = uint8_t(next() % 3 == 0 ? 0x7F : next());
        // The buffer is filled first, but the read reports -1 whenever next() is a multiple of 17.
        return next() % 17 == 0 ? -1 : int(delivered);
    }
    void sleepMicroseconds(unsigned) override { }

private:
    // Linear congruential generator seeded with 7, so every run replays the same bytes. It returns
    // the top 24 bits of the state.
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    uint32_t state = 7;
};
} // namespace

// Over 300 pings, the correlation count cycles through 0..6, the range through 0..119 m and the
// detector rejection through 0..12. The depth must stay between 0 and the 9216-cell record length
// in metres.
TEST(LiveSonarPath, GarbageFromTheFrontEndGivesZeroOrAPlausibleDepth)
{
    GarbageTransport garbage;
    SignalProcessor link(&garbage);
    PingBufferQueue ring(16);
    link.setPingBuffer(&ring);
    link.setRangeMode(SignalProcessor::AutomaticRange);
    SonarDepthAlgorithm detector;
    float depth = 0.0f;
    for (int i = 0; i < 300; ++i) {
        link.setCorrelationCount(uint8_t(i % 7));
        link.ping(depth, float(i % 120));
        depth = detector.get(link.correlatedBuffer(), link.correlationCountBuffer(),
                             link.numSamples(), SignalProcessor::samplesPerMeter, uint8_t(i % 13));
        ring.written();
        ASSERT_GE(depth, 0.0f);
        ASSERT_LE(depth, 9216 / SignalProcessor::samplesPerMeter);
    }
}

namespace {
// A front-end that syncs at once and then answers one value throughout.
class ConstantTransport : public SpiTransport
{
public:
    explicit ConstantTransport(uint8_t value)
        : value(value)
    {
    }
    int open() override { return 0; }
    bool isOpen() const override { return true; }
    int handle() const override { return 1; }
    int write(const uint8_t *, unsigned length) override
    {
        // Each command arms two 0x7F sync bytes, which the following reads return before the
        // constant value.
        syncBytes = 2;
        return int(length);
    }
    int read(uint8_t *data, unsigned length) override
    {
        for (unsigned i = 0; i < length; ++i)
            data[i] = syncBytes ? (--syncBytes, 0x7F) : value;
        return int(length);
    }
    void sleepMicroseconds(unsigned) override {}

private:
    uint8_t value;
    unsigned syncBytes = 0;
};
} // namespace

TEST(LiveSonarPath, FlatPingsGiveZeroOrAPlausibleDepth)
{
    // Each of the values 0, 127 and 255 is tried over a short and a long range, with 20 pings
    // each.
    for (const uint8_t value : {0, 127, 255}) {
        for (const float range : {5.0f, 110.0f}) {
            ConstantTransport flat(value);
            SignalProcessor link(&flat);
            PingBufferQueue ring(4);
            link.setPingBuffer(&ring);
            SonarDepthAlgorithm detector;
            float depth = 0.0f;
            for (int i = 0; i < 20; ++i) {
                link.ping(depth, range);
                depth = detector.get(link.correlatedBuffer(), link.correlationCountBuffer(),
                                     link.numSamples(), SignalProcessor::samplesPerMeter, 0);
                ring.written();
            }
            SCOPED_TRACE(testing::Message() << int(value) << " over " << range << " m");
            // A wall of echo from the face down reads as (almost) no water.
            EXPECT_LE(depth, 0.6f);
            const SonarPingBuffer &record = ring.currentPing();
            // Sample 0 must read zero, while the middle of the record keeps the received value
            // unchanged, 255 included.
            EXPECT_EQ(record.samples[0], 0) << "blanked";
            EXPECT_EQ(record.samples[record.numSamples() / 2], value) << "stored as received";
        }
    }
}
