/*
 * Records one sonar outing to a card file from a writer thread of its own. start creates the file
 * and launches writerLoop. GUI-thread slots copy sentences and supply readings into m_pending
 * under m_mutex, while frames wait in the sonar's ring. Every writerPeriodMs, or when finish wakes
 * it, the writer merges both by timestamp into records and flushes due chunks. When it ends, it
 * stores its reason under the mutex and queues writerEnded, which joins the thread and emits the
 * stop signals on the GUI thread.
 */
#include "sonarrecorder.h"

#include "hardware/sdcard.h"
#include "platform/beneathfile.h"
#include "sonar/sonarprocess.h"

#include <QDateTime>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

using namespace RecordFormat;

namespace {
// Makes the folder, then creates the file exclusively, so a name already on the card fails instead
// of being overwritten; start's naming loop relies on that failure coming back as -EEXIST.
int createFile(const QString &root, const QString &relativePath)
{
    const int made = BeneathFile::makeDirectories(root, QLatin1String(SonarRecorder::folder));
    if (made < 0)
        return made;
    return BeneathFile::open(root, relativePath, O_WRONLY | O_CREAT | O_EXCL);
}
} // namespace

SonarRecorder::SonarRecorder(SonarProcess *sonar, Timebase *clock, QObject *parent)
    : QObject(parent)
    , m_sonar(sonar)
    , m_clock(clock ? clock : &m_ownClock)
{
    qRegisterMetaType<SonarRecorder::StopReason>();
    connect(&_AppState, &AppState::signalAppState, this, &SonarRecorder::slotAppState);
}

SonarRecorder::~SonarRecorder()
{
    finish(StoppedByUser);
    waitForFinished();
}

void SonarRecorder::slotAppState(AppState::RunState state)
{
    if (state != AppState::PoweringOff)
        return;
    // The last chunk is written before the power goes, unless the card
    // stalls past what power-off can give it.
    finish(StoppedByUser);
    waitForFinished(powerOffWaitMs);
}

int SonarRecorder::start(const QString &cardRoot, const QDateTime &utc)
{
    // A stopping recording does not count here, so start may be called while the previous writer
    // still finishes; the wait below then blocks until it has ended.
    if (isRecording())
        return -EALREADY;
    waitForFinished(); // the last recording's writer is ending
    const QString stem = QLatin1String(folder) + QLatin1Char('/')
        + utc.toUTC().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    // Two recordings within a second get a number.
    int fd = -EEXIST;
    // Names tried are the stem, then stem-2 up to stem-9; if all nine exist, -EEXIST is returned
    // and nothing starts.
    for (int copy = 1; fd == -EEXIST && copy < 10; ++copy) {
        m_relativePath = stem + (copy > 1 ? QStringLiteral("-%1").arg(copy) : QString())
            + QLatin1String(extension);
        fd = createFile(cardRoot, m_relativePath);
    }
    if (fd < 0)
        return fd;
    m_fd = fd;
    m_startUtcMs = utc.toMSecsSinceEpoch();
    m_pending.clear();
    m_quit = false;
    m_writerEnded = false;
    m_endReason = -1;
    m_stopping = false;
    ++m_recordings;
    m_droppedFrames.store(0);
    m_haveSettings = false;
    // The unwrapped time line starts at 2^32 plus the current stamp, so a record stamped 1000 µs
    // before the start lands at 2^32 + stamp − 1000, still positive.
    m_lastStamp = m_clock->getTimeuS();
    // High enough that records stamped a little before the start stay positive.
    m_lastTimeUs = (uint64_t(1) << 32) + m_lastStamp;
    m_frames = m_sonar->startFrameRecording();
    // Frames of an earlier recording still in the ring are not this one's.
    while (m_frames->peek())
        m_frames->release();
    m_frames->takeDropped();
    m_thread = std::thread(&SonarRecorder::writerLoop, this);
    emit signalRecording(true);
    return 0;
}

void SonarRecorder::finish(StopReason reason)
{
    if (!isRecording())
        return;
    // Setting this first makes isRecording false at once, so queue ignores later input and a
    // second finish returns early.
    m_stopping = true;
    m_stopReason = reason;
    m_sonar->stopFrameRecording();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
}

bool SonarRecorder::waitForFinished(int timeoutMs)
{
    if (!m_thread.joinable())
        return true;
    int reason;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto ended = [this] { return m_writerEnded; };
        if (timeoutMs < 0)
            m_ended.wait(lock, ended);
        else if (!m_ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended))
            return false;
        reason = m_endReason;
    }
    // Delivered here directly; the writer's queued call, arriving later, finds the thread already
    // joined and returns.
    writerEnded(m_recordings, reason);
    return true;
}

void SonarRecorder::writerEnded(quint64 recording, int reason)
{
    // A late call for a writer already joined by waitForFinished.
    if (recording != m_recordings || !m_thread.joinable())
        return;
    m_thread.join(); // it has ended
    m_fd = -1;
    // A requested stop, or a writer that ended without error, reports the reason given to finish;
    // only a writer failing on its own reports its CardFull, CardRemoved or WriteFailed.
    const StopReason stopped = m_stopping || reason < 0 ? m_stopReason : StopReason(reason);
    m_stopping = false;
    emit signalRecording(false);
    emit signalStopped(stopped);
}

void SonarRecorder::queue(uint8_t type, const uint8_t *data, unsigned size)
{
    if (!isRecording())
        return;
    // Stamped on arrival, so its place among the frames is when it came in, not when the writer
    // drains it.
    Pending pending { type, m_clock->getTimeuS(), std::vector<uint8_t>(data, data + size) };
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.push_back(std::move(pending));
}

void SonarRecorder::slotSentence(const char *line)
{
    // Trailing CR and LF are stripped, so a sentence ending "\r\n" is stored without it, and a
    // line of only line ends queues nothing.
    size_t size = strnlen(line, maxRecordPayload);
    while (size > 0 && (line[size - 1] == '\n' || line[size - 1] == '\r'))
        --size;
    if (size > 0)
        queue(NmeaSentence, reinterpret_cast<const uint8_t *>(line), unsigned(size));
}

void SonarRecorder::slotBatteryVoltage(float volts)
{
    m_batteryVolts = volts;
    uint8_t stored[SupplyReading::storedSize];
    // Each battery reading carries the latest water temperature; a temperature update alone only
    // waits for the next battery reading.
    SupplyReading { m_batteryVolts, m_waterCelsius, m_waterValid }.store(stored);
    queue(Supply, stored, sizeof stored);
}

void SonarRecorder::slotWaterTemperature(Temperature temperature, bool valid)
{
    m_waterCelsius = temperature.celsius();
    m_waterValid = valid;
}

void SonarRecorder::writerLoop()
{
    // The header is on the card before any chunk.
    int result = m_writer.begin(m_fd, m_startUtcMs);
    // The lock is held only for the wait and the m_quit check; draining and flushing run unlocked
    // so a slow card never blocks the GUI thread's queue.
    std::unique_lock<std::mutex> lock(m_mutex);
    while (result == 0 && !m_quit) {
        m_wake.wait_for(lock, std::chrono::milliseconds(writerPeriodMs));
        lock.unlock();
        result = drain();
        if (result == 0 && m_writer.chunkDue(m_lastTimeUs))
            result = SDCard::IsInserted() ? m_writer.flush() : -ENODEV;
        lock.lock();
    }
    const bool stopAsked = m_quit;
    lock.unlock();
    if (result == 0) {
        result = drain();
        if (result == 0)
            result = m_writer.flush();
    }
    m_writer.end();
    ::close(m_fd);
    int reason = -1;
    // A header the card refused also lands here, the loop never entered; -ENOSPC gives CardFull, a
    // card no longer inserted CardRemoved.
    if (result != 0 && !stopAsked)
        reason = result == -ENOSPC ? CardFull
            : !SDCard::IsInserted() ? CardRemoved
                                    : WriteFailed;
    lock.lock();
    m_writerEnded = true;
    m_endReason = reason;
    const quint64 recording = m_recordings;
    lock.unlock();
    m_ended.notify_all();
    QMetaObject::invokeMethod(this, "writerEnded", Qt::QueuedConnection,
                              Q_ARG(quint64, recording), Q_ARG(int, reason));
}

int SonarRecorder::drain()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping hands the whole queue over at once; the GUI thread refills an empty m_pending
        // while the writer works on m_taken.
        m_taken.swap(m_pending);
    }
    // The GUI thread's records and the frames, merged in time order.
    int result = 0;
    auto pending = m_taken.cbegin();
    for (;;) {
        const FrameRing::Frame *frame = m_frames->peek();
        // The signed 32-bit difference orders stamps across a wrap: 0xFFFFFF00 against 0x00000100
        // gives −512, so the former goes first; on equal stamps the GUI thread's record wins.
        const bool pendingFirst = pending != m_taken.cend()
            && (!frame || int32_t(pending->timeUs - frame->timeUs) <= 0);
        if (pendingFirst) {
            // After the first error records are still consumed but no longer appended, so ring and
            // queue empty either way.
            if (result == 0)
                result = append(pending->type, pending->timeUs, pending->payload.data(),
                                unsigned(pending->payload.size()));
            ++pending;
            continue;
        }
        if (!frame)
            break;
        if (result == 0)
            result = appendFrame(*frame);
        m_frames->release();
    }
    m_taken.clear();
    m_droppedFrames.fetch_add(m_frames->takeDropped(), std::memory_order_relaxed);
    return result;
}

int SonarRecorder::appendFrame(const FrameRing::Frame &frame)
{
    // m_haveSettings is cleared at start, so each recording opens with a Settings record before
    // its first frame.
    if (!m_haveSettings || frame.settings != m_settings) {
        m_settings = frame.settings;
        m_haveSettings = true;
        uint8_t stored[settingsSize];
        storeSettings(m_settings, stored);
        const int result = append(Settings, frame.timeUs, stored, sizeof stored);
        if (result != 0)
            return result;
    }
    uint8_t payload[frameHeaderSize + maxEchoBytes];
    putU16(payload, frame.samples);
    std::memcpy(payload + 2, frame.command, commandLength);
    std::memcpy(payload + frameHeaderSize, frame.echo, frame.echoLength);
    return append(SonarFrame, frame.timeUs, payload, frameHeaderSize + frame.echoLength);
}

int SonarRecorder::append(uint8_t type, uint32_t timeUs, const uint8_t *data, unsigned size)
{
    // Adds the signed step between 32-bit stamps: from 0xFFFFFFF0 to 0x00000010 the time line
    // advances 32 µs instead of wrapping.
    m_lastTimeUs += uint64_t(int64_t(int32_t(timeUs - m_lastStamp)));
    m_lastStamp = timeUs;
    // A chunk ends two seconds after its first record, however late the
    // writer drains, so a cut never loses more.
    if (!m_writer.chunkDue(m_lastTimeUs) && m_writer.append(RecordType(type), m_lastTimeUs, data, size))
        return 0;
    // The open chunk is due or full: write it and start the next with this record.
    const int result = SDCard::IsInserted() ? m_writer.flush() : -ENODEV;
    if (result != 0)
        return result;
    // An empty chunk takes any record the format allows.
    m_writer.append(RecordType(type), m_lastTimeUs, data, size);
    return 0;
}
