#include "signalprocessor.h"

#include "pingbufferqueue.h"
#include "sonarprocess.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
constexpr uint8_t syncByte = 0x7F;
constexpr uint8_t trailer[3] = { 0xEC, 0xEC, 0xEC };
constexpr unsigned settleMicroseconds = 50;
constexpr unsigned syncPollMicroseconds = 50;
// Half a metre of raw samples: the transducer's own ring-down.
constexpr float blankingSamples = 42.719f;
// Raw samples of 50 m, the shallow search's listening length.
constexpr unsigned shallowSearchSamples = 4271;
// Pings without a depth after which a search gives way to the other one.
constexpr unsigned searchMisses = 10;
// Two echoes of one cell are alike when they differ by less than this and
// both stand above the noise.
constexpr int similarityLimit = 36;
constexpr uint8_t noiseLevel = 4;
constexpr float pulseUnitsPerSecond = 193500.0f;
constexpr float samplesPerSecond = 62500.0f;

unsigned toUnits(float value)
{
    return value > 0.0f ? unsigned(value) : 0u;
}

unsigned limitPingSamples(unsigned n)
{
    return std::clamp(n, SignalProcessor::minPingSamples, SignalProcessor::maxPingSamples);
}
} // namespace

SignalProcessor::SignalProcessor()
    : m_ownedTransport(SpiTransport::createDefault())
    , m_transport(m_ownedTransport.get())
{
}

SignalProcessor::SignalProcessor(SpiTransport *transport)
    : m_transport(transport)
{
}

SignalProcessor::~SignalProcessor() = default;

unsigned SignalProcessor::metersToSonarSampleUnits(float meters)
{
    return toUnits(meters * samplesPerMeter);
}

unsigned SignalProcessor::feetToSonarSampleUnits(float feet)
{
    return toUnits(feet * samplesPerFoot);
}

void SignalProcessor::setConeAngle(const ConeAngle &angle)
{
    m_coneAngle.store(angle == NarrowBeam ? NarrowBeam : WideBeam, std::memory_order_relaxed);
}

void SignalProcessor::setRangeMode(const RangeMode &mode)
{
    m_rangeMode.store(mode == ManualRange ? ManualRange : AutomaticRange,
                      std::memory_order_relaxed);
}

void SignalProcessor::setGainMode(const GainMode &mode)
{
    m_gainMode.store(mode == GainMode0 ? GainMode0 : GainMode1, std::memory_order_relaxed);
}

void SignalProcessor::setTxLengthAdjust(int adjust)
{
    m_txLengthAdjust.store(std::clamp(adjust, minTxLengthAdjust, maxTxLengthAdjust),
                           std::memory_order_relaxed);
}

void SignalProcessor::setSensitivity(int sensitivity)
{
    m_sensitivity.store(std::clamp(sensitivity, minSensitivity, maxSensitivity),
                        std::memory_order_relaxed);
}

void SignalProcessor::setCorrelationCount(unsigned char count)
{
    m_correlationCount.store(count, std::memory_order_relaxed);
}

int SignalProcessor::initSPI()
{
    return m_transport ? m_transport->open() : -1;
}

unsigned SignalProcessor::calcPingSamples(float waterDepth, float desiredRange)
{
    const unsigned want = metersToSonarSampleUnits(desiredRange * 1.05f);
    if (rangeMode() == ManualRange) {
        m_searchSamples = want;
        m_autoRangeState = Tracking;
        m_missCount = 0;
        m_hitCount = 0;
        return limitPingSamples(want);
    }

    const bool known = SonarProcess::isDepthKnown(waterDepth);
    switch (m_autoRangeState) {
    case Tracking:
        if (known) {
            m_searchSamples = metersToSonarSampleUnits(waterDepth * 1.25f);
            m_hitCount = 0;
        } else if (m_hitCount < 3) {
            // A few pings without depth keep the last length.
            ++m_hitCount;
        } else {
            m_autoRangeState = DeepSearch;
            m_hitCount = 0;
            m_missCount = 0;
        }
        return limitPingSamples(std::max(want, m_searchSamples));
    case ShallowSearch:
        m_searchSamples = shallowSearchSamples;
        if (!known && m_missCount >= searchMisses) {
            m_autoRangeState = DeepSearch;
            m_hitCount = 0;
            m_missCount = 0;
            return limitPingSamples(std::max(want, shallowSearchSamples));
        }
        break;
    default:
        m_searchSamples = maxPingSamples;
        if (!known && m_missCount >= deepSearchMisses()) {
            m_autoRangeState = ShallowSearch;
            m_hitCount = 0;
            m_missCount = 0;
            return maxPingSamples;
        }
        break;
    }

    // Searching: three pings in a row with a depth resume tracking.
    if (!known) {
        m_hitCount = 0;
        ++m_missCount;
    } else if (++m_hitCount > 2) {
        m_autoRangeState = Tracking;
        m_hitCount = 0;
        m_missCount = 0;
    }
    return limitPingSamples(std::max(want, m_searchSamples));
}

unsigned SignalProcessor::deepSearchMisses() const
{
    // Cells beyond the shallow search start their persistence count afresh
    // in every deep search. A bottom there shows once the detector's minimum
    // count (up to twice the correlation count, plus one) is reached, and
    // reports on the sixth ping after that; two pings spare for a ragged
    // bottom.
    return std::max(searchMisses, 2u * correlationCount() + 9u);
}

float SignalProcessor::buildCommand(unsigned n, unsigned *decimation)
{
    const bool narrow = coneAngle() == NarrowBeam;
    const unsigned d = n / maxTransferSamples + 1;
    const unsigned m = n / d;
    const unsigned pulse = unsigned(3 * txLengthAdjust()) + std::clamp(n / 188 + 2, 4u, 44u);

    uint8_t *c = m_command;
    c[0] = 0x4A;
    c[1] = 0x83;
    c[2] = 0xA5;
    c[3] = 0x00;
    c[4] = 0x36;
    c[5] = 0xC4;
    c[6] = 0xC1;
    c[7] = uint8_t(pulse);
    c[8] = narrow ? 10 : (n > 7812 ? 7 : 5);
    c[9] = uint8_t(m & 0xFF);
    c[10] = uint8_t(m >> 8);
    c[11] = uint8_t(d);
    c[12] = n >= 2000 ? 1 : 0;
    c[13] = uint8_t(sensitivity() + (narrow ? 3 : 0));
    c[14] = 0;
    c[15] = 0;
    c[16] = narrow ? 1 : 0;
    c[17] = 0;
    c[18] = 0;
    uint16_t sum = 0;
    for (unsigned i = 0; i <= 16; ++i)
        sum = uint16_t(sum + c[i]);
    c[2] = uint8_t(sum & 0xFF);
    c[3] = uint8_t(sum >> 8);

    if (decimation)
        *decimation = d;
    return float(pulse) / pulseUnitsPerSecond + float(n) / samplesPerSecond;
}

void SignalProcessor::ping(float waterDepth, float desiredRange)
{
    unsigned n = 0;
    unsigned d = 1;
    if (exchange(waterDepth, desiredRange, &n, &d))
        filter(n, d);
}

bool SignalProcessor::exchange(float waterDepth, float desiredRange, unsigned *n,
                               unsigned *decimation, unsigned samples)
{
    if (!(m_transport && m_transport->isOpen()) && initSPI() != 0)
        return false;
    if (!m_pingBuffer)
        return false;

    *n = samples ? limitPingSamples(samples) : calcPingSamples(waterDepth, desiredRange);
    const float acquisitionTime = buildCommand(*n, decimation);
    const unsigned m = *n / *decimation;

    std::memset(m_received, 0, sizeof m_received);
    m_transport->sleepMicroseconds(settleMicroseconds);
    m_transport->write(m_command, commandLength);
    m_transport->sleepMicroseconds(unsigned(acquisitionTime * 1000000.0f));
    // Without a sync the data are read regardless: a lost ping costs less
    // than a stalled sonar thread.
    readUntilSync();
    // Short or failed reads leave zeros where nothing arrived.
    m_transport->read(m_received, m);
    m_transport->write(trailer, sizeof trailer);
    return true;
}

void SignalProcessor::filter(unsigned n, unsigned decimation)
{
    const unsigned d = std::max(decimation, 1u);
    const unsigned m = std::min(n / d, maxTransferSamples);
    const unsigned blanked = std::min(unsigned(blankingSamples / float(d) + 0.5f), m);
    std::memset(m_received, 0, blanked);
    correlateSampleData(n, d);
}

void SignalProcessor::readUntilSync()
{
    uint8_t last = 0;
    uint8_t current = 0;
    m_transport->read(&current, 1);
    for (unsigned attempt = 1; attempt < maxSyncReads; ++attempt) {
        if (last == syncByte && current == syncByte)
            return;
        m_transport->sleepMicroseconds(syncPollMicroseconds);
        last = current;
        // A failed read must not look like a repeated sync byte.
        current = 0;
        m_transport->read(&current, 1);
    }
}

void SignalProcessor::correlateSampleData(unsigned n, unsigned decimation)
{
    n = std::min(n, maxPingSamples);
    // Each received byte covers d raw cells. The expansion uses the front-end's
    // own decimation (7 for the longest pings) so that cells stay at their true
    // range; only the record is limited to the ring's decimation of 6.
    const unsigned d = std::clamp(decimation, 1u, maxPingSamples);
    m_numSamples = n;
    unsigned j = 0;
    for (unsigned k = 0; j < n; ++k) {
        const uint8_t value = k < maxTransferSamples ? m_received[k] : 0;
        for (const unsigned end = std::min(j + d, n); j < end; ++j)
            m_current[j] = value;
    }

    if (!m_pingBuffer || m_pingBuffer->numPings() == 0) {
        // Nothing to compare with: counts restart, the output stays.
        std::memset(m_counts, 0, n);
    } else {
        const uint8_t needed = correlationCount();
        // Fixed-size blocks let the compiler filter 16 cells at a time.
        const unsigned blocked = n - n % 16;
        for (j = 0; j < blocked; j += 16) {
            for (unsigned t = 0; t < 16; ++t)
                filterCell(j + t, needed);
        }
        for (; j < n; ++j)
            filterCell(j, needed);
    }
    std::memcpy(m_previous, m_current, n);
    std::memset(m_previous + n, 0, maxPingSamples - n);
    writeRecord(n, d);
}

inline void SignalProcessor::filterCell(unsigned j, uint8_t needed)
{
    const uint8_t current = m_current[j];
    const uint8_t previous = m_previous[j];
    const uint8_t difference = current > previous ? current - previous : previous - current;
    const bool similar
        = (current > noiseLevel) & (previous > noiseLevel) & (difference < similarityLimit);
    const uint8_t count = m_counts[j];
    const uint8_t next = similar ? uint8_t(count + (count != 255)) : 0;
    m_counts[j] = next;
    m_correlated[j] = next >= needed ? current : 0;
}

void SignalProcessor::writeRecord(unsigned n, unsigned decimation)
{
    if (!m_pingBuffer)
        return;
    SonarPingBuffer &record = m_pingBuffer->nextPing();
    const unsigned d = std::min(decimation, SonarPingBuffer::maxSampleRate);
    const unsigned stored = std::min(n / d, SonarPingBuffer::capacity());
    for (unsigned k = 0; k < stored; ++k)
        record.samples[k] = m_correlated[k * d];
    std::memset(record.samples + stored, 0, SonarPingBuffer::capacity() - stored);
    record.setNumSamples(n);
    record.setSampleRate(d);
}
