/*
 * Checks FrameRing, a fixed-slot queue that push() writes and peek() and release() drain, and
 * whose overflow count takeDropped() hands back.
 */
#include "sonar/framering.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

TEST(FrameRing, AFullRingDropsAndCountsFramesWithoutDisturbingTheQueuedOnes)
{
    // An 8-slot ring holds only 7 frames, so 10 pushes drop frames 7 to 9. takeDropped() returns 3
    // and then resets to 0.
    FrameRing ring(8);
    const uint8_t command[FrameRing::commandLength] = { 0x4A };
    uint8_t echo[FrameRing::maxEchoLength] = {};
    SonarPathSettings settings;
    for (uint32_t i = 0; i < 10; ++i) {
        echo[0] = uint8_t(i);
        ring.push(i, 600 + i, command, echo, 100 + i, settings);
    }
    EXPECT_EQ(ring.takeDropped(), 3u);
    EXPECT_EQ(ring.takeDropped(), 0u);
    for (uint32_t i = 0; i < 7; ++i) {
        const FrameRing::Frame *frame = ring.peek();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->timeUs, i);
        EXPECT_EQ(frame->samples, 600 + i);
        EXPECT_EQ(frame->echoLength, 100 + i);
        EXPECT_EQ(frame->echo[0], i);
        ring.release();
    }
    EXPECT_EQ(ring.peek(), nullptr);
    // An oversized answer is cut to the ring's capacity.
    ring.push(0, 9216, command, echo, 5000, settings);
    EXPECT_EQ(ring.peek()->echoLength, FrameRing::maxEchoLength);
}

TEST(FrameRing, FramesCrossThreadsWholeAndInOrder)
{
    FrameRing ring(16);
    constexpr uint32_t frames = 20000;
    // The producer pushes 20000 frames, each echo filled with the low byte of its index, while
    // this thread consumes from a 16-slot ring.
    std::thread producer([&ring] {
        const uint8_t command[FrameRing::commandLength] = {};
        uint8_t echo[FrameRing::maxEchoLength];
        SonarPathSettings settings;
        for (uint32_t i = 0; i < frames; ++i) {
            std::memset(echo, int(i & 0xFF), sizeof echo);
            ring.push(i, 0, command, echo, sizeof echo, settings);
        }
    });
    uint32_t last = 0;
    unsigned received = 0;
    unsigned dropped = 0;
    bool first = true;
    // The loop ends once every frame has been either received or counted as dropped. Timestamps
    // must rise strictly, and each echo's first and last bytes must both equal its index's low
    // byte, so no frame is torn.
    while (received + dropped < frames) {
        if (const FrameRing::Frame *frame = ring.peek()) {
            EXPECT_TRUE(first || frame->timeUs > last);
            first = false;
            last = frame->timeUs;
            EXPECT_EQ(frame->echo[0], frame->echo[FrameRing::maxEchoLength - 1]);
            EXPECT_EQ(frame->echo[0], uint8_t(frame->timeUs & 0xFF));
            ring.release();
            ++received;
        }
        dropped += ring.takeDropped();
    }
    producer.join();
    EXPECT_EQ(received + dropped, frames);
}
