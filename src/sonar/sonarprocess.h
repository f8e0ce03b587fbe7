#pragma once

#include "app/ustimer.h"
#include "depthalgorithm.h"
#include "framering.h"
#include "icesimulator.h"
#include "pingbufferqueue.h"
#include "replaysource.h"
#include "signalprocessor.h"
#include "simulator.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <pthread.h>

// The sonar: owns the ping ring and the ping sources and runs the one sonar
// thread that pings at a fixed rate and publishes each ping's record and
// water depth. Lives on the GUI thread; only signalDepthUpdated is emitted
// from the sonar thread. Fields shared between the two threads are atomics
// written by one side only; a momentarily stale value affects one ping.
class SonarProcess : public QObject
{
    Q_OBJECT
public:
    enum Mode : int { SimulatorOff = 0, SimulatorIceFishing = 1, SimulatorOpenWater = 2 };

    static constexpr int minPingRate = 0;
    static constexpr int maxPingRate = 3;
    static constexpr int minInterferenceRejection = 0;
    static constexpr int maxInterferenceRejection = 12;
    static constexpr unsigned ringPings = 810;
    static constexpr float initialWaterDepth = 12.192f; // 40 feet
    // Until the first ping is due after the thread starts.
    static constexpr uint32_t firstPingDelayUs = 100000;
    static constexpr uint32_t ditherStepUs = 3000;

    // pingClock paces the pings; tests pass one they move by hand. Without
    // one the process uses its own timer on the monotonic clock.
    explicit SonarProcess(uSTimer *pingClock = nullptr, QObject *parent = nullptr);
    // Stops and joins the sonar thread, so it never runs on a destroyed object.
    ~SonarProcess() override;

    int pingRate() const { return m_pingRate.load(std::memory_order_relaxed); }
    void setPingRate(int rate);
    // While no sonar picture shows, pings come only as fast as the depth
    // readout and the depth log use them, whatever the ping rate.
    bool readoutOnly() const { return m_readoutOnly.load(std::memory_order_relaxed); }
    void setReadoutOnly(bool on) { m_readoutOnly.store(on, std::memory_order_relaxed); }
    int interferenceRejection() const
    {
        return m_interferenceRejection.load(std::memory_order_relaxed);
    }
    void setInterferenceRejection(int level);
    Mode mode() const { return m_mode.load(std::memory_order_relaxed); }
    void setMode(const Mode &mode) { m_mode.store(mode, std::memory_order_relaxed); }
    bool pause() const { return m_pause.load(std::memory_order_relaxed); }
    void setPause(bool pause) { m_pause.store(pause, std::memory_order_relaxed); }
    float desiredRangeMeters() const
    {
        return m_desiredRangeMeters.load(std::memory_order_relaxed);
    }
    void setDesiredRangeMeters(float meters)
    {
        m_desiredRangeMeters.store(meters, std::memory_order_relaxed);
    }
    float waterDepth() const { return m_waterDepth.load(std::memory_order_relaxed); }
    // The depth for the display: 0 (unknown) until a ping has measured one.
    // The initial depth only sizes the first pings.
    float measuredWaterDepth() const
    {
        return m_depthMeasured.load(std::memory_order_acquire) ? waterDepth() : 0.0f;
    }
    PingBufferQueue *pingBufferQueue() { return &m_pingBufferQueue; }
    // The front-end link, whose settings the settings store sets directly.
    SignalProcessor *signalProcessor() { return &m_frontEnd; }

    // Recording: while on, the sonar thread copies every front-end answer,
    // before any filtering, into the frame ring (allocated on the first call)
    // for a writer thread to drain. GUI thread.
    FrameRing *startFrameRecording();
    void stopFrameRecording() { m_recordFrames.store(false, std::memory_order_release); }
    // Replay: while a source is set, pings come from it in every mode, at its
    // pace, through the same filter and detector as live ones. GUI thread;
    // a source may be destroyed once replaySourceInUse() no longer names it.
    void setReplaySource(ReplaySource *source)
    {
        m_replay.store(source, std::memory_order_release);
    }
    ReplaySource *replaySourceInUse() const { return m_replayInUse.load(std::memory_order_acquire); }
    // The settings of the sonar path as the sonar thread sees them now.
    SonarPathSettings pathSettings() const;

    static bool isDepthKnown(float meters) { return meters > 0.1f; }
    // Samples of a simulated ping: a quarter beyond the last depth, at most
    // a record's capacity.
    static unsigned simulatedNumSamples(float waterDepthMeters);
    // Extra delay of every second front-end ping, in 3 ms steps, by
    // interference-rejection level: alternating periods keep a neighbouring
    // sonar from staying in step with this one.
    static unsigned ditherDelay(unsigned level);
    // The period between pings for a ping-rate step: 8, 10.67, 16 or 32 pings a second.
    static uint32_t basePeriodUs(int pingRate) { return uint32_t(4 - pingRate) * 31250u; }
    // Two pings a second: the readout's text changes no faster, and the log
    // keeps a depth a second.
    static constexpr uint32_t readoutPeriodUs = 500000;

    // Starts the sonar thread; once only. Returns pthread_create's result
    // (EALREADY on a second call).
    int run();
    static void *runThread(void *arg);

    // The sonar thread's body, in steps so tests can drive it with a clock
    // they move by hand: beginAcquisition() once, then acquire() and
    // waitForNextPing() in turn until acquire() returns false (quit).
    void beginAcquisition();
    bool acquire();
    // Sleeps on the ping clock until the next ping is due: one wake-up per ping.
    void waitForNextPing() { m_pingTimer->sleepUntilExpiry(); }

    // Pings taken so far.
    uint64_t pingsTaken() const { return m_pingsTaken.load(std::memory_order_relaxed); }
    // How late the latest ping since the last call started after it was
    // due, in microseconds; starts again from 0.
    uint32_t takeLongestLatenessUs()
    {
        return m_longestLatenessUs.exchange(0, std::memory_order_relaxed);
    }

signals:
    void signalDepthUpdated(float meters);

private:
    // False when no ping was taken (a paused or finished replay).
    bool takePing();
    bool pingReplay(ReplaySource *source);
    // The ping clock just expired: how late its expiry was noticed.
    void noteLateness();
    void pingSimulator(Mode mode, int rate);
    // Real pings: the front-end link takes the ping into the ring's next
    // record, the bottom detector updates the depth, then the ring commits.
    void pingFrontEnd(unsigned samples = 0);

    std::atomic<bool> m_pause { false };
    std::atomic<int> m_pingRate { 0 };
    std::atomic<bool> m_readoutOnly { false };
    std::atomic<int> m_interferenceRejection { 0 };
    std::atomic<float> m_desiredRangeMeters { 0.0f };
    std::atomic<float> m_waterDepth { initialWaterDepth };
    std::atomic<bool> m_depthMeasured { false };
    std::atomic<Mode> m_mode { SimulatorIceFishing };
    std::atomic<bool> m_recordFrames { false };
    std::atomic<ReplaySource *> m_replay { nullptr };
    std::atomic<ReplaySource *> m_replayInUse { nullptr };
    SpiTransport *m_liveTransport = nullptr;
    std::unique_ptr<FrameRing> m_frameRing;
    pthread_t m_thread {};
    bool m_started = false;
    std::atomic<bool> m_quit { false };
    PingBufferQueue m_pingBufferQueue { ringPings };
    SonarSimulator m_simulator;
    SonarIceSimulator m_iceSimulator;
    SignalProcessor m_frontEnd;
    SonarDepthAlgorithm m_depthAlgorithm;
    uSTimer m_ownTimer;
    uSTimer *m_pingTimer;
    bool m_ditherToggle = false;
    std::atomic<uint64_t> m_pingsTaken { 0 };
    std::atomic<uint32_t> m_longestLatenessUs { 0 };
};

extern SonarProcess _sonarSystem;
