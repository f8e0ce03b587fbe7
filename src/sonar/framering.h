#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

// The settings that shape the sonar path at one ping.
struct SonarPathSettings
{
    uint8_t sensitivity = 0;
    uint8_t txLengthAdjust = 0;
    uint8_t coneAngle = 0;
    uint8_t gainMode = 0;
    uint8_t rangeMode = 0;
    uint8_t correlationCount = 0;
    uint8_t interferenceRejection = 0;
    uint8_t pingRate = 0;
    float desiredRangeMeters = 0.0f;

    bool operator==(const SonarPathSettings &o) const
    {
        return sensitivity == o.sensitivity && txLengthAdjust == o.txLengthAdjust
            && coneAngle == o.coneAngle && gainMode == o.gainMode && rangeMode == o.rangeMode
            && correlationCount == o.correlationCount
            && interferenceRejection == o.interferenceRejection && pingRate == o.pingRate
            && desiredRangeMeters == o.desiredRangeMeters;
    }
    bool operator!=(const SonarPathSettings &o) const { return !(*this == o); }
};

// Front-end answers on their way from the sonar thread to a recording's
// writer thread: one producer, one consumer, no lock. The slots are
// allocated once, before the first frame; the sonar thread never waits and
// never allocates: when the ring is full the frame is dropped and counted.
class FrameRing
{
public:
    static constexpr unsigned commandLength = 19;
    static constexpr unsigned maxEchoLength = 1536;
    // Four seconds at the fastest ping rate: room for a slow card's sync.
    static constexpr unsigned defaultSlots = 128;

    struct Frame
    {
        uint32_t timeUs = 0; // the ping clock's
        uint16_t samples = 0; // raw samples listened to
        uint16_t echoLength = 0;
        uint8_t command[commandLength] = {};
        uint8_t echo[maxEchoLength] = {};
        SonarPathSettings settings;
    };

    explicit FrameRing(unsigned slots = defaultSlots);

    // Producer: copies the frame in, or drops it when the ring is full.
    void push(uint32_t timeUs, unsigned samples, const uint8_t *command, const uint8_t *echo,
              unsigned echoLength, const SonarPathSettings &settings);
    // Consumer: the oldest frame, null when empty; release() hands it back.
    const Frame *peek() const;
    void release();
    // Frames dropped since the count was last taken (consumer side).
    unsigned takeDropped() { return m_dropped.exchange(0, std::memory_order_relaxed); }

private:
    unsigned next(unsigned index) const { return index + 1 == m_slots ? 0 : index + 1; }

    const unsigned m_slots;
    std::unique_ptr<Frame[]> m_frames;
    std::atomic<unsigned> m_head { 0 }; // next to write, producer's
    std::atomic<unsigned> m_tail { 0 }; // next to read, consumer's
    std::atomic<unsigned> m_dropped { 0 };
};
