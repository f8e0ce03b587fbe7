#include "framepacer.h"

#include <algorithm>

int64_t FramePacer::request(uint32_t nowUs)
{
    if (m_pending)
        return -1;
    m_pending = true;
    if (!m_drawnBefore)
        return 0;
    const uint32_t since = nowUs - m_lastFrameUs;
    return since >= m_periodUs ? 0 : int64_t(m_periodUs - since);
}

unsigned FramePacer::begin(uint32_t nowUs)
{
    m_pending = false;
    if (!m_drawnBefore) {
        m_drawnBefore = true;
        m_lastFrameUs = nowUs;
        return 1;
    }
    // Rounded to the nearest period: a frame a little early or late for its
    // period still counts one.
    const uint32_t periods = (nowUs - m_lastFrameUs + m_periodUs / 2) / m_periodUs;
    m_lastFrameUs = nowUs;
    return std::clamp(periods, 1u, maxCatchUpPeriods);
}
