#pragma once

#include "timebase.h"

// A polled microsecond timer. A periodic timer keeps its phase: each expiry
// advances the start by exactly one period, however late it is polled.
class uSTimer : public Timebase
{
public:
    void start(uint32_t period, bool oneShot);
    void stop() { running = false; }
    bool justExpired();
    bool isRunning();
    // Sleeps until the next expiry is due (at once when it is); a stopped
    // timer sleeps one period, so a caller's loop never spins.
    void sleepUntilExpiry();

    uint32_t startTime() const { return m_startTime; }
    void setStartTime(uint32_t time) { m_startTime = time; }
    uint32_t period() const { return m_period; }
    void setPeriod(uint32_t period) { m_period = period; }
    uint32_t elapsedTime() const { return m_elapsedTime; }
    void setElapsedTime(uint32_t time) { m_elapsedTime = time; }
    bool isOneShot() const { return oneShot; }

private:
    uint32_t m_startTime = 0;
    uint32_t m_period = 0;
    uint32_t m_elapsedTime = 0;
    bool running = false;
    bool oneShot = false;
};
