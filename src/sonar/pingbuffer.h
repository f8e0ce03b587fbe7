#pragma once

#include <cstdint>

// One ping: 1536 echo strengths from the transducer face outwards, with the
// decimation that says how many raw front-end samples each one stands for.
// The record's first byte is sample 0.
class SonarPingBuffer
{
public:
    static constexpr unsigned sampleCapacity = 1536;
    static constexpr unsigned capacity() { return sampleCapacity; }
    static constexpr unsigned maxSampleRate = 6;

    void clearSamples();

    unsigned numSamples() const { return m_numSamples; }
    void setNumSamples(const unsigned &count) { m_numSamples = count < capacity() ? count : capacity(); }
    unsigned sampleRate() const { return m_sampleRate; }
    void setSampleRate(const unsigned &rate) { m_sampleRate = rate < maxSampleRate ? rate : maxSampleRate; }

    uint8_t samples[sampleCapacity] = {};

private:
    uint32_t m_numSamples = 0;
    uint32_t m_sampleRate = 1;
};
