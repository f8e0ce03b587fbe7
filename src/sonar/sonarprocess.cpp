#include "sonarprocess.h"

#include <algorithm>
#include <cerrno>
#include <sched.h>

namespace {
// By interference-rejection level 0..12, in 3 ms steps.
constexpr unsigned char KorvaneNoiseAlgorithmDelay[] = { 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
} // namespace

SonarProcess::SonarProcess(uSTimer *pingClock, QObject *parent)
    : QObject(parent)
    , m_pingTimer(pingClock ? pingClock : &m_ownTimer)
{
    m_frontEnd.setPingBuffer(&m_pingBufferQueue);
}

SonarProcess::~SonarProcess()
{
    m_quit.store(true, std::memory_order_relaxed);
    if (m_started)
        pthread_join(m_thread, nullptr);
}

void SonarProcess::setPingRate(int rate)
{
    m_pingRate.store(std::clamp(rate, minPingRate, maxPingRate), std::memory_order_relaxed);
}

void SonarProcess::setInterferenceRejection(int level)
{
    m_interferenceRejection.store(
        std::clamp(level, minInterferenceRejection, maxInterferenceRejection),
        std::memory_order_relaxed);
}

unsigned SonarProcess::ditherDelay(unsigned level)
{
    return level <= unsigned(maxInterferenceRejection)
        ? KorvaneNoiseAlgorithmDelay[level]
        : KorvaneNoiseAlgorithmDelay[maxInterferenceRejection];
}

unsigned SonarProcess::simulatedNumSamples(float waterDepthMeters)
{
    return std::min(SonarPingBuffer::capacity(),
                    SignalProcessor::metersToSonarSampleUnits(waterDepthMeters * 1.25f));
}

int SonarProcess::run()
{
    // A second thread would be a second writer of the ring.
    if (m_started)
        return EALREADY;
    const int result = pthread_create(&m_thread, nullptr, &SonarProcess::runThread, this);
    m_started = result == 0;
    return result;
}

void *SonarProcess::runThread(void *arg)
{
    auto *self = static_cast<SonarProcess *>(arg);
    if (!self || !pthread_equal(self->m_thread, pthread_self()))
        return nullptr;
    // Pings keep their schedule while the GUI thread and other programs are
    // busy. The thread sleeps between pings, so the lowest real-time
    // priority costs the rest of the system next to nothing; without the
    // right to it (a desktop user) the default policy stays.
    const sched_param priority { sched_get_priority_min(SCHED_FIFO) };
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
    self->beginAcquisition();
    while (self->acquire())
        self->waitForNextPing();
    return nullptr;
}

void SonarProcess::beginAcquisition()
{
    m_frontEnd.setPingBuffer(&m_pingBufferQueue);
    m_pingTimer->start(firstPingDelayUs, false);
}

bool SonarProcess::acquire()
{
    if (m_quit.load(std::memory_order_relaxed))
        return false;
    if (!m_pingTimer->justExpired())
        return true;
    // Pings that fell behind schedule are taken one after another.
    while (!m_pause.load(std::memory_order_relaxed)) {
        noteLateness();
        if (takePing()) {
            m_pingsTaken.fetch_add(1, std::memory_order_relaxed);
            emit signalDepthUpdated(m_waterDepth.load(std::memory_order_relaxed));
        }
        if (m_quit.load(std::memory_order_relaxed))
            return false;
        if (!m_pingTimer->justExpired())
            break;
    }
    return true;
}

void SonarProcess::noteLateness()
{
    const uint32_t late = m_pingTimer->elapsedTime() - m_pingTimer->period();
    std::atomic<uint32_t> &worst = m_longestLatenessUs;
    // The GUI thread may take the value meanwhile: then the exchange retries.
    uint32_t seen = worst.load(std::memory_order_relaxed);
    while (late > seen && !worst.compare_exchange_weak(seen, late, std::memory_order_relaxed))
        continue;
}

bool SonarProcess::takePing()
{
    ReplaySource *replay = m_replay.load(std::memory_order_acquire);
    if (replay != m_replayInUse.load(std::memory_order_relaxed)) {
        // Switching between the live front-end and a recording: the filter
        // and the detector start afresh, as they did when it was recorded.
        if (!m_replayInUse.load(std::memory_order_relaxed))
            m_liveTransport = m_frontEnd.transport();
        m_frontEnd.setTransport(replay ? replay : m_liveTransport);
        m_depthAlgorithm.reset();
        m_replayInUse.store(replay, std::memory_order_release);
    }
    if (replay)
        return pingReplay(replay);
    const int rate = m_pingRate.load(std::memory_order_relaxed);
    const Mode mode = m_mode.load(std::memory_order_relaxed);
    uint32_t period = basePeriodUs(rate);
    if (m_readoutOnly.load(std::memory_order_relaxed))
        period = std::max(period, readoutPeriodUs);
    if (mode != SimulatorOff) {
        // The timer keeps its phase, so simulated pings stay on schedule.
        m_pingTimer->setPeriod(period);
        pingSimulator(mode, rate);
        return true;
    }
    // Every second real ping comes later, also at level 0; the period runs
    // from ping start to ping start and missed periods are not caught up.
    if (m_ditherToggle)
        period += ditherDelay(unsigned(m_interferenceRejection.load(std::memory_order_relaxed)))
            * ditherStepUs;
    m_pingTimer->start(period, false);
    m_ditherToggle = !m_ditherToggle;
    pingFrontEnd();
    return true;
}

bool SonarProcess::pingReplay(ReplaySource *source)
{
    unsigned samples = 0;
    uint32_t period = basePeriodUs(maxPingRate);
    const bool ping = source->nextPing(&samples, &period);
    m_pingTimer->start(period, false);
    if (ping)
        pingFrontEnd(samples);
    return ping;
}

void SonarProcess::pingSimulator(Mode mode, int rate)
{
    SonarPingBuffer &ping = m_pingBufferQueue.nextPing();
    ping.setNumSamples(simulatedNumSamples(m_waterDepth.load(std::memory_order_relaxed)));
    ping.setSampleRate(1);
    // Any mode other than the two known ones runs the open-water scene.
    const float newDepth = mode == SimulatorIceFishing
        ? m_iceSimulator.next(&ping, 1.0f / float(rate + 1))
        : m_simulator.next(&ping);
    m_waterDepth.store(newDepth, std::memory_order_relaxed);
    m_depthMeasured.store(true, std::memory_order_release);
    m_pingBufferQueue.written();
}

FrameRing *SonarProcess::startFrameRecording()
{
    if (!m_frameRing)
        m_frameRing = std::make_unique<FrameRing>();
    m_recordFrames.store(true, std::memory_order_release);
    return m_frameRing.get();
}

SonarPathSettings SonarProcess::pathSettings() const
{
    const SignalProcessor &link = m_frontEnd;
    SonarPathSettings settings;
    settings.sensitivity = uint8_t(link.sensitivity());
    settings.txLengthAdjust = uint8_t(link.txLengthAdjust());
    settings.coneAngle = uint8_t(link.coneAngle());
    settings.gainMode = uint8_t(link.gainMode());
    settings.rangeMode = uint8_t(link.rangeMode());
    settings.correlationCount = link.correlationCount();
    settings.interferenceRejection = uint8_t(interferenceRejection());
    settings.pingRate = uint8_t(pingRate());
    settings.desiredRangeMeters = desiredRangeMeters();
    return settings;
}

void SonarProcess::pingFrontEnd(unsigned samples)
{
    unsigned n = 0;
    unsigned d = 1;
    if (m_frontEnd.exchange(m_waterDepth.load(std::memory_order_relaxed),
                            m_desiredRangeMeters.load(std::memory_order_relaxed), &n, &d,
                            samples)) {
        if (m_recordFrames.load(std::memory_order_acquire))
            m_frameRing->push(m_pingTimer->getTimeuS(), n, m_frontEnd.command(),
                              m_frontEnd.receivedBuffer(), n / d, pathSettings());
        m_frontEnd.filter(n, d);
    }
    // An unreachable front-end writes no record: the detector then runs on the
    // link's previous cells and the ring still advances.
    const float depth
        = m_depthAlgorithm.get(m_frontEnd.correlatedBuffer(), m_frontEnd.correlationCountBuffer(),
                               m_frontEnd.numSamples(), SignalProcessor::samplesPerMeter,
                               uint8_t(m_interferenceRejection.load(std::memory_order_relaxed)));
    m_waterDepth.store(depth, std::memory_order_relaxed);
    m_depthMeasured.store(true, std::memory_order_release);
    m_pingBufferQueue.written();
}
