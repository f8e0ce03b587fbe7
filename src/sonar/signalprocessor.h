#pragma once

#include "spitransport.h"

#include <atomic>
#include <cstdint>
#include <memory>

class PingBufferQueue;

// The sonar front-end link. For each ping it decides how far to listen,
// sends the 19-byte command, waits for the echo, reads the decimated samples,
// blanks the near field and passes every raw range cell through a ping-to-ping
// persistence filter before writing the record into the ring.
//
// One raw front-end sample is 1/85.438 m of range (1/26.042 ft); the
// conversions here are used by every sonar module.
//
// ping() and the buffers belong to the sonar thread; the setters are called
// from the GUI thread and take effect with the next ping.
class SignalProcessor
{
public:
    // Fixed underlying types: a stored setting may hold any value, which the
    // setters map onto the two that exist.
    enum ConeAngle : int { NarrowBeam = 0, WideBeam = 1 };
    enum RangeMode : int { ManualRange = 0, AutomaticRange = 1 };
    enum GainMode : int { GainMode0 = 0, GainMode1 = 1 };
    enum AutoRangeState { Tracking = 0, ShallowSearch = 1, DeepSearch = 2 };

    static constexpr float samplesPerMeter = 85.438f;
    static constexpr float samplesPerFoot = 26.042f;
    static constexpr unsigned minPingSamples = 600;
    static constexpr unsigned maxPingSamples = 9216;
    static constexpr unsigned maxTransferSamples = 1536;
    static constexpr unsigned commandLength = 19;
    static constexpr unsigned maxSyncReads = 200;
    static constexpr int minTxLengthAdjust = 0;
    static constexpr int maxTxLengthAdjust = 10;
    static constexpr int minSensitivity = 0;
    static constexpr int maxSensitivity = 25;

    // Owns the build's default front-end.
    SignalProcessor();
    // Uses the given front-end, which must outlive this object.
    explicit SignalProcessor(SpiTransport *transport);
    SignalProcessor(const SignalProcessor &) = delete;
    SignalProcessor &operator=(const SignalProcessor &) = delete;
    ~SignalProcessor();

    // Truncated toward zero; a negative length gives 0.
    static unsigned metersToSonarSampleUnits(float meters);
    static unsigned feetToSonarSampleUnits(float feet);
    static float sonarSampleUnitsToMeters(unsigned units) { return float(units) * 0.011704394f; }
    static float sonarSampleUnitsToFeet(unsigned units) { return float(units) * 0.038399506f; }
    static float ConeAngleToDegrees(const ConeAngle &angle)
    {
        return angle == NarrowBeam ? 8.0f : 20.0f;
    }

    ConeAngle coneAngle() const { return m_coneAngle.load(std::memory_order_relaxed); }
    void setConeAngle(const ConeAngle &angle);
    RangeMode rangeMode() const { return m_rangeMode.load(std::memory_order_relaxed); }
    void setRangeMode(const RangeMode &mode);
    // Stored and reported only: no command byte carries it.
    GainMode gainMode() const { return m_gainMode.load(std::memory_order_relaxed); }
    void setGainMode(const GainMode &mode);
    int txLengthAdjust() const { return m_txLengthAdjust.load(std::memory_order_relaxed); }
    void setTxLengthAdjust(int adjust);
    int sensitivity() const { return m_sensitivity.load(std::memory_order_relaxed); }
    void setSensitivity(int sensitivity);
    // Consecutive similar pings a range cell needs before it is shown.
    unsigned char correlationCount() const
    {
        return m_correlationCount.load(std::memory_order_relaxed);
    }
    void setCorrelationCount(unsigned char count);

    PingBufferQueue *getPingBuffer() const { return m_pingBuffer; }
    void setPingBuffer(PingBufferQueue *queue) { m_pingBuffer = queue; }
    SpiTransport *transport() const { return m_transport; }
    // Replaces the front-end (tests, before the sonar thread runs); the given
    // one must outlive this object.
    void setTransport(SpiTransport *transport) { m_transport = transport; }
    int fd() const { return m_transport ? m_transport->handle() : 0; }

    // The last ping, one entry per raw range cell, for the bottom detector.
    unsigned numSamples() const { return m_numSamples; }
    unsigned char *correlatedBuffer() { return m_correlated; }
    unsigned char *correlationCountBuffer() { return m_counts; }
    // The decimated samples as read from the front-end.
    unsigned char *receivedBuffer() { return m_received; }
    const unsigned char *command() const { return m_command; }

    unsigned autoRangeState() const { return m_autoRangeState; }
    unsigned missCount() const { return m_missCount; }
    unsigned hitCount() const { return m_hitCount; }
    unsigned searchSamples() const { return m_searchSamples; }
    // Pings without a depth before the deep search gives way to the shallow one.
    unsigned deepSearchMisses() const;

    int initSPI();
    // Raw samples to listen to for this ping (600..9216).
    unsigned calcPingSamples(float waterDepth, float desiredRange);
    // Fills the command for n raw samples; returns the acquisition time in
    // seconds and the decimation the front-end will apply.
    float buildCommand(unsigned n, unsigned *decimation);
    void ping(float waterDepth, float desiredRange);
    // ping() in its two steps: exchange() talks to the front-end and leaves its
    // answer, n / d bytes, unfiltered in receivedBuffer() (false when there is
    // no front-end or ring); filter() blanks the near field and runs the
    // persistence filter into the ring's next record.
    // With samples set, the ping listens that long (a replayed ping).
    bool exchange(float waterDepth, float desiredRange, unsigned *n, unsigned *decimation,
                  unsigned samples = 0);
    void filter(unsigned n, unsigned decimation);
    // The persistence filter, and the record written into the ring's next ping.
    void correlateSampleData(unsigned n, unsigned decimation);

private:
    void readUntilSync();
    void writeRecord(unsigned n, unsigned decimation);
    // The persistence rule for raw cell j of this ping.
    void filterCell(unsigned j, uint8_t needed);

    std::atomic<ConeAngle> m_coneAngle { WideBeam };
    std::atomic<GainMode> m_gainMode { GainMode1 };
    std::atomic<RangeMode> m_rangeMode { ManualRange };
    std::atomic<int> m_txLengthAdjust { 0 };
    std::atomic<int> m_sensitivity { 10 };
    std::atomic<unsigned char> m_correlationCount { 0 };
    PingBufferQueue *m_pingBuffer = nullptr;
    std::unique_ptr<SpiTransport> m_ownedTransport;
    SpiTransport *m_transport;
    unsigned char m_command[commandLength] = {};
    unsigned char m_received[maxTransferSamples] = {};
    unsigned char m_current[maxPingSamples] = {};
    unsigned char m_previous[maxPingSamples] = {};
    unsigned char m_counts[maxPingSamples] = {};
    unsigned char m_correlated[maxPingSamples] = {};
    uint32_t m_numSamples = 0;
    uint32_t m_autoRangeState = Tracking;
    uint32_t m_missCount = 0;
    uint32_t m_hitCount = 0;
    uint32_t m_searchSamples = maxPingSamples;
};
