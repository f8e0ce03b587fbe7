/*
 * Single-producer, single-consumer ring. push() fills the head slot and publishes it with a
 * release store; peek() and release() use an acquire load of head. One slot stays empty, so head
 * equal to tail means empty.
 */
#include "framering.h"

#include <algorithm>
#include <cstring>

FrameRing::FrameRing(unsigned slots)
    : m_slots(std::max(slots, 2u))
    , m_frames(new Frame[m_slots])
{
}

void FrameRing::push(uint32_t timeUs, unsigned samples, const uint8_t *command,
                     const uint8_t *echo, unsigned echoLength, const SonarPathSettings &settings)
{
    const unsigned head = m_head.load(std::memory_order_relaxed);
    // Acquire ensures the consumer is done with the slot before it is overwritten.
    if (next(head) == m_tail.load(std::memory_order_acquire)) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    Frame &frame = m_frames[head];
    frame.timeUs = timeUs;
    frame.samples = uint16_t(samples);
    // Longer echoes are truncated.
    frame.echoLength = uint16_t(std::min(echoLength, maxEchoLength));
    std::memcpy(frame.command, command, commandLength);
    std::memcpy(frame.echo, echo, frame.echoLength);
    frame.settings = settings;
    m_head.store(next(head), std::memory_order_release);
}

const FrameRing::Frame *FrameRing::peek() const
{
    const unsigned tail = m_tail.load(std::memory_order_relaxed);
    return tail == m_head.load(std::memory_order_acquire) ? nullptr : &m_frames[tail];
}

void FrameRing::release()
{
    const unsigned tail = m_tail.load(std::memory_order_relaxed);
    if (tail != m_head.load(std::memory_order_acquire))
        m_tail.store(next(tail), std::memory_order_release);
}
