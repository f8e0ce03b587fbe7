/*
 * Checks the fixed-size ping record and the ring of records that one writer fills and one reader
 * polls. A record clamps its sample count and rate, and its samples start at its first byte. The
 * writer fills nextPing() and publishes it with written(), which moves currentPing() on and counts
 * pings up to the ring size. getReadIndex() gives the reader each unread record index in turn, and
 * -1 once it has caught up. The threaded case checks that this order lets a reader on another
 * thread see only whole pings.
 */
#include "sonar/pingbufferqueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

TEST(SonarPingBuffer, ClampsCountersAndClearsOnlySamples)
{
    SonarPingBuffer ping;
    EXPECT_EQ(ping.numSamples(), 0u);
    EXPECT_EQ(ping.sampleRate(), 1u);
    ping.setNumSamples(5000);
    ping.setSampleRate(9);
    // 5000 clamps to the 1536-sample capacity, and a rate of 9 clamps to the largest allowed rate,
    // 6.
    EXPECT_EQ(ping.numSamples(), 1536u);
    EXPECT_EQ(ping.sampleRate(), 6u);
    ping.samples[0] = 7;
    ping.samples[1535] = 9;
    // Only the sample bytes are zeroed; the count and rate set above survive.
    ping.clearSamples();
    EXPECT_EQ(ping.samples[0], 0);
    EXPECT_EQ(ping.samples[1535], 0);
    EXPECT_EQ(ping.numSamples(), 1536u);
    EXPECT_EQ(ping.sampleRate(), 6u);
    // Sample 0 is the record's first byte.
    EXPECT_EQ(static_cast<void *>(&ping), static_cast<void *>(ping.samples));
}

TEST(PingBufferQueue, WriterIndicesWrapAndCountSaturates)
{
    PingBufferQueue ring(810);
    // Before any write, the current record is the last slot, 809, so the first record to fill is
    // slot 0.
    EXPECT_EQ(&ring.currentPing(), &ring.queue()[809]);
    EXPECT_EQ(&ring.nextPing(), &ring.queue()[0]);
    EXPECT_EQ(ring.numPings(), 0u);

    ring.written();
    EXPECT_EQ(ring.currentPingIndex(), 0u);
    EXPECT_EQ(ring.numPings(), 1u);
    EXPECT_EQ(&ring.nextPing(), &ring.queue()[1]);

    // 810 more writes make 811 in all, so the current index wraps to 811 mod 810 = 0 while the
    // count stops at the ring size.
    for (int i = 1; i < 811; ++i)
        ring.written();
    EXPECT_EQ(ring.numPings(), 810u);
    EXPECT_EQ(ring.currentPingIndex(), 0u);
}

TEST(PingBufferQueue, FreshReaderWalksTheEmptyRecordsThenCatchesUp)
{
    PingBufferQueue ring(810);
    // A new reader starts at slot 1, one past the record the writer fills next, and walks the 809
    // slots up to the current one.
    for (int expected = 1; expected <= 809; ++expected)
        ASSERT_EQ(ring.getReadIndex(), expected);
    EXPECT_EQ(ring.getReadIndex(), -1);
    EXPECT_EQ(ring.getReadIndex(), -1);

    ring.written(); // record 0 becomes current
    EXPECT_EQ(ring.getReadIndex(), 0);
    EXPECT_EQ(ring.getReadIndex(), -1);
}

TEST(PingBufferQueue, ReaderKeepsTheLastOfSeveralNewPings)
{
    PingBufferQueue ring(8);
    while (ring.getReadIndex() != -1) {
    }
    for (int i = 0; i < 3; ++i) {
        ring.nextPing().samples[0] = uint8_t(10 + i);
        ring.written();
    }
    int last = -1;
    // Reads every index the reader is given; the last one must hold the newest ping, the one
    // written with 12.
    for (int index = ring.getReadIndex(); index >= 0; index = ring.getReadIndex())
        last = index;
    ASSERT_GE(last, 0);
    EXPECT_EQ(ring.queue()[last].samples[0], 12);
}

// One writer fills every ping with a pattern derived from its sequence
// number; the reader must only ever see whole pings. The writer stays fewer
// than 400 pings ahead, so no record is rewritten while it is being read.
TEST(PingBufferQueue, ReaderOnAnotherThreadSeesOnlyWholePings)
{
    PingBufferQueue ring(810);
    while (ring.getReadIndex() != -1) {
    }
    constexpr uint32_t pings = 20000;
    std::atomic<uint32_t> readerProgress {0};
    std::thread writer([&] {
        for (uint32_t n = 1; n <= pings; ++n) {
            // n never falls behind readerProgress, so the unsigned difference cannot wrap; the
            // writer yields while it is more than 400 pings ahead.
            while (n - readerProgress.load() > 400)
                std::this_thread::yield();
            SonarPingBuffer &ping = ring.nextPing();
            std::memcpy(ping.samples, &n, sizeof n);
            for (unsigned i = sizeof n; i < SonarPingBuffer::capacity(); ++i)
                ping.samples[i] = uint8_t(n * 7 + i);
            ring.written();
        }
    });
    unsigned seen = 0;
    unsigned torn = 0;
    uint32_t last = 0;
    while (last < pings) {
        const int index = ring.getReadIndex();
        if (index < 0) {
            std::this_thread::yield();
            continue;
        }
        const SonarPingBuffer &ping = ring.queue()[index];
        uint32_t n = 0;
        std::memcpy(&n, ping.samples, sizeof n);
        for (unsigned i = sizeof n; i < SonarPingBuffer::capacity(); ++i) {
            // Any byte off the writer's pattern for this sequence number means the record changed
            // while it was being read.
            if (ping.samples[i] != uint8_t(n * 7 + i)) {
                ++torn;
                break;
            }
        }
        // A skipped or repeated sequence number would mean the reader lost or reread a ping.
        EXPECT_EQ(n, last + 1) << "pings arrive in order";
        last = n;
        readerProgress.store(n);
        ++seen;
    }
    writer.join();
    EXPECT_EQ(seen, pings);
    EXPECT_EQ(torn, 0u);
}
