#pragma once

#include <cmath>

// Two cascaded first-order filters that keep readouts from flickering; a
// jump of 3 units or more resets them so that a real change shows at once.
class ReadoutSmoother
{
public:
    static constexpr float resetJump = 3.0f;

    // One step per panel period: a frame drawn after several periods
    // without change takes them all with the value that held meanwhile.
    float update(float value, unsigned steps = 1)
    {
        if (std::abs(value - m_averaged) >= resetJump) {
            m_smoothed = value;
            m_averaged = value;
            return m_averaged;
        }
        for (unsigned i = 0; i < steps; ++i) {
            m_smoothed = 0.1f * value + 0.9f * m_smoothed;
            m_averaged = 0.1f * m_smoothed + 0.9f * m_averaged;
        }
        return m_averaged;
    }
    float smoothed() const { return m_smoothed; }
    float averaged() const { return m_averaged; }

private:
    float m_smoothed = 0.0f;
    float m_averaged = 0.0f;
};
