#pragma once

#include <cstdint>

// When the sonar window draws. A frame follows a change (a ping, a setting,
// a reading, the layout), never two within one panel period: a change soon
// after a frame waits for the period's end, a later one is drawn at once,
// and every change that arrives while a frame waits is drawn by that frame.
// Times are the time base's wrapping microseconds.
class FramePacer
{
public:
    // A frame after a long pause catches up at most this many panel periods.
    static constexpr unsigned maxCatchUpPeriods = 64;

    explicit FramePacer(uint32_t periodUs)
        : m_periodUs(periodUs)
    {
    }

    // Something changed at nowUs: how many microseconds to wait before the
    // frame, or -1 when a frame is already on its way.
    int64_t request(uint32_t nowUs);
    // A frame starts at nowUs: the panel periods since the previous frame
    // (1 to maxCatchUpPeriods), the steps that per-period smoothing and
    // debouncing take in this frame, as if every period had been drawn.
    unsigned begin(uint32_t nowUs);
    bool pending() const { return m_pending; }
    uint32_t periodUs() const { return m_periodUs; }

private:
    uint32_t m_periodUs;
    uint32_t m_lastFrameUs = 0;
    bool m_drawnBefore = false;
    bool m_pending = false;
};
