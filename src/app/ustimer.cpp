#include "ustimer.h"

#include <algorithm>

namespace {
// Guards justExpired() against re-entry. One flag per thread: the sonar
// thread and the GUI thread each poll timers of their own and must not see
// each other's flag.
thread_local bool justExpiredBusy = false;
} // namespace

void uSTimer::start(uint32_t period, bool oneShot)
{
    running = true;
    this->oneShot = oneShot;
    m_startTime = getTimeuS();
    m_period = period;
}

bool uSTimer::justExpired()
{
    if (!running || justExpiredBusy)
        return false;
    justExpiredBusy = true;
    m_elapsedTime = getTimeuS() - m_startTime;
    const bool expired = m_elapsedTime >= m_period;
    if (expired) {
        if (oneShot)
            running = false;
        else
            m_startTime += m_period;
    }
    justExpiredBusy = false;
    return expired;
}

void uSTimer::sleepUntilExpiry()
{
    sleepUntil(running ? m_startTime + m_period : getTimeuS() + std::max(m_period, 1000u));
}

bool uSTimer::isRunning()
{
    justExpired();
    return running;
}
