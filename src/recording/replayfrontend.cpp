/*
 * Plays a recording as a ReplaySource: load opens and indexes it on a worker, then the sonar
 * thread calls nextPing to choose and pace each frame, and write and read imitate the link's
 * command and answer with the recorded echo. readChunk and readFrame move the RecordReader's
 * cursor chunk by chunk; they send records other than sonar frames to the listener, or to the
 * mutex-guarded queues that the GUI thread empties with takeSentences and takeSupply. Controls and
 * position cross threads as relaxed atomics, and a jump is made at the next nextPing through seek.
 */
#include "replayfrontend.h"

#include "platform/beneathfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

using namespace RecordFormat;

namespace {
constexpr uint8_t syncByte = 0x7F;
// Gaps in a recording (the sonar paused behind a menu) play as this at most.
constexpr uint64_t maxGapUs = 1000000;
} // namespace

ReplayFrontEnd::~ReplayFrontEnd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int ReplayFrontEnd::load(const QString &root, const QString &relativePath,
                         const std::atomic<bool> *stop, const std::function<void(float)> &progress)
{
    // Non-blocking: a FIFO put there opens at once, and the reader then
    // refuses what is no plain file.
    const int fd = BeneathFile::open(root, relativePath, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return fd;
    const int result = m_reader.open(fd, stop, progress);
    // A file that indexes but holds no chunk counts as damaged, so a loaded replay always has a
    // chunk 0.
    if (result != RecordReader::Ok || m_reader.chunkCount() == 0) {
        ::close(fd);
        return result != RecordReader::Ok ? result : int(RecordReader::Damaged);
    }
    m_fd = fd;
    // Damage at the file's end is known from the index before anything plays.
    m_damaged.store(m_reader.endsInDamage(), std::memory_order_relaxed);
    // If chunk 0 cannot be read, m_chunkLoaded stays false and the first readFrame returns End.
    readChunk(0);
    m_firstTimeUs = m_reader.chunkTimeUs(0);
    // The last chunk starts at most two seconds before the end.
    m_durationUs = m_reader.chunkTimeUs(m_reader.chunkCount() - 1) - m_firstTimeUs
        + chunkMicroseconds;
    return 0;
}

void ReplayFrontEnd::setReadBudget(uint64_t records, uint64_t unpackedBytes,
                                   const std::atomic<bool> *stop)
{
    // The defaults of UINT64_MAX mean no limit.
    m_recordsLeft = records;
    m_unpackedBytesLeft = unpackedBytes;
    m_stop = stop;
}

void ReplayFrontEnd::setSpeedStep(int step)
{
    // An out-of-range step is clamped: 5 becomes 3, -4 becomes -2.
    m_speedStep.store(std::clamp(step, minSpeedStep, maxSpeedStep), std::memory_order_relaxed);
}

bool ReplayFrontEnd::readChunk(unsigned chunk)
{
    // m_chunk moves even when loading fails, and m_chunkLoaded stays false so that readFrame
    // returns End.
    m_chunk = chunk;
    m_chunkLoaded = false;
    if (chunk >= m_reader.chunkCount())
        return false;
    // A chunk that cannot be read marks the replay damaged and ends it there.
    if (m_reader.readChunk(chunk) != RecordReader::Ok) {
        m_damaged.store(true, std::memory_order_relaxed);
        return false;
    }
    // The byte budget is spent in whole chunks: a chunk larger than what is left ends the replay
    // without playing any of it.
    if (m_reader.chunkRawBytes() > m_unpackedBytesLeft) {
        m_budgetSpent = true;
        return false;
    }
    m_unpackedBytesLeft -= m_reader.chunkRawBytes();
    m_chunkLoaded = true;
    // The fraction is the chunk's starting offset over the file's size, so it moves once per
    // chunk: a chunk starting at 5 MB of 20 MB gives 0.25.
    m_fileFraction.store(float(double(m_reader.chunkOffset(chunk)) / double(m_reader.fileBytes())),
                         std::memory_order_relaxed);
    return true;
}

ReplayFrontEnd::Read ReplayFrontEnd::readFrame()
{
    if (!m_chunkLoaded)
        return Read::End;
    Record record;
    unsigned chunksRead = 0;
    for (;;) {
        if (!m_reader.nextRecord(record)) {
            // The counter is tested before it is raised, so at most 16 further chunks are loaded
            // and the 17th exhausted cursor returns Later, keeping the cursor for the next ping.
            if (chunksRead++ == maxChunksPerRead)
                return Read::Later;
            if (!readChunk(m_chunk + 1))
                return Read::End;
            continue;
        }
        // Tested before a record is counted; a stop with records left clears m_budgetSpent, and
        // clearing m_chunkLoaded makes every later call return End at once.
        if (m_recordsLeft == 0 || (m_stop && m_stop->load(std::memory_order_relaxed))) {
            m_budgetSpent = m_recordsLeft == 0;
            m_chunkLoaded = false;
            return Read::End;
        }
        --m_recordsLeft;
        // With a listener set, no sentence or supply reading reaches the GUI queues.
        if (record.type != SonarFrame && m_recordListener) {
            m_recordListener(record);
            continue;
        }
        if (record.type == NmeaSentence) {
            const std::lock_guard<std::mutex> lock(m_sentencesMutex);
            // When the GUI thread does not drain the queue, sentences past maxPendingSentences are
            // dropped.
            if (m_sentences.size() < maxPendingSentences)
                m_sentences.emplace_back(reinterpret_cast<const char *>(record.data), record.size);
            continue;
        }
        if (record.type == Supply) {
            SupplyReading reading;
            // A reading that does not load is skipped; only the newest valid one is kept.
            if (reading.load(record.data, record.size)) {
                const std::lock_guard<std::mutex> lock(m_sentencesMutex);
                m_supply = reading;
                m_supplyPlayed = true;
            }
            continue;
        }
        // Other record types and frames shorter than their header are passed over.
        if (record.type != SonarFrame || record.size < frameHeaderSize)
            continue;
        m_frameTimeUs = record.timeUs;
        m_frameSamples = getU16(record.data);
        // Echoes longer than maxEchoBytes are cut to fit m_echo.
        m_echoLength = std::min(record.size - frameHeaderSize, maxEchoBytes);
        std::memcpy(m_echo, record.data + frameHeaderSize, m_echoLength);
        return Read::Frame;
    }
}

std::vector<std::string> ReplayFrontEnd::takeSentences()
{
    std::vector<std::string> taken;
    const std::lock_guard<std::mutex> lock(m_sentencesMutex);
    taken.swap(m_sentences);
    return taken;
}

bool ReplayFrontEnd::takeSupply(SupplyReading &reading)
{
    const std::lock_guard<std::mutex> lock(m_sentencesMutex);
    if (!m_supplyPlayed)
        return false;
    reading = m_supply;
    m_supplyPlayed = false;
    return true;
}

ReplayFrontEnd::Read ReplayFrontEnd::seek(uint64_t timeUs)
{
    const unsigned start = m_reader.chunkAt(timeUs);
    if (!readChunk(start))
        return Read::End;
    // Record times may reach back before their chunk's: the search ends one
    // chunk past the one that should hold the time, not at the file's end.
    for (;;) {
        const Read read = readFrame();
        // Stops at the first frame at or after the time, at a Later or End, or once the cursor has
        // gone past the chunk after start.
        if (read != Read::Frame || m_frameTimeUs >= timeUs || m_chunk > start + 1)
            return read;
    }
}

void ReplayFrontEnd::publishPosition()
{
    // A record may be timed before the first chunk.
    m_positionUs.store(m_frameTimeUs > m_firstTimeUs ? m_frameTimeUs - m_firstTimeUs : 0,
                       std::memory_order_relaxed);
}

bool ReplayFrontEnd::nextPing(unsigned *samples, uint32_t *periodUs)
{
    *periodUs = idlePeriodUs;
    // Takes every jump requested since the last ping at once and clears the sum.
    const int64_t jump = m_jumpUs.exchange(0, std::memory_order_relaxed);
    // A jump asked for before the first frame is dropped.
    if (jump != 0 && m_haveFrame) {
        // Times are a card's: anything up to 2^64, so the sum saturates.
        const uint64_t distance = jump < 0 ? uint64_t(-(jump + 1)) + 1 : uint64_t(jump);
        // Backward jumps stop at the first time: at 10 s in, a 30 s jump back lands on the start.
        const uint64_t target = jump > 0
            ? m_frameTimeUs + std::min(distance, UINT64_MAX - m_frameTimeUs)
            : m_frameTimeUs > m_firstTimeUs && m_frameTimeUs - m_firstTimeUs > distance
            ? m_frameTimeUs - distance
            : m_firstTimeUs;
        // The frame found is the next one played.
        const Read landed = seek(target);
        // The frame that seek found is held, and m_jumpLanded makes the code below play it without
        // reading another one.
        m_haveFrame = m_jumpLanded = landed == Read::Frame;
        m_finished.store(landed == Read::End, std::memory_order_relaxed);
        if (m_haveFrame)
            publishPosition();
    }
    // Returns with idlePeriodUs set, so the sonar thread polls every 50 ms.
    if (m_paused.load(std::memory_order_relaxed) || m_finished.load(std::memory_order_relaxed))
        return false;
    const uint64_t previous = m_frameTimeUs;
    // The first frame and a frame after a jump have no real gap to the previous one.
    const bool first = !m_haveFrame || m_jumpLanded;
    if (!m_jumpLanded) {
        const Read read = readFrame();
        // Later leaves m_finished false, so the next ping carries on reading.
        if (read != Read::Frame) {
            m_finished.store(read == Read::End, std::memory_order_relaxed);
            return false;
        }
    }
    m_haveFrame = true;
    m_jumpLanded = false;
    publishPosition();
    // The gap before this frame sets the pace until the next one.
    const uint64_t gap = first || m_frameTimeUs < previous
        ? 62500
        : std::min(m_frameTimeUs - previous, maxGapUs);
    const int step = m_speedStep.load(std::memory_order_relaxed);
    // A 100 000 µs gap plays as 25 000 µs at step 2 and as 400 000 µs at step -2, and never faster
    // than 1000 µs.
    const uint64_t scaled = step >= 0 ? gap >> step : gap << -step;
    *periodUs = uint32_t(std::max<uint64_t>(scaled, 1000));
    *samples = m_frameSamples;
    return true;
}

int ReplayFrontEnd::write(const uint8_t *, unsigned length)
{
    // A command starts the answer: the sync, then the echo.
    if (length == commandLength) {
        m_answering = true;
        m_syncLeft = 2;
    } else {
        m_answering = false;
    }
    return int(length);
}

int ReplayFrontEnd::read(uint8_t *data, unsigned length)
{
    // Returns -1 when no command is pending.
    if (!m_answering || !data)
        return -1;
    if (m_syncLeft > 0) {
        // Sync bytes fill whole reads until at least two are given: one read of 4 gives four, two
        // reads of 1 give one each.
        std::memset(data, syncByte, length);
        m_syncLeft = length >= m_syncLeft ? 0 : m_syncLeft - length;
        return int(length);
    }
    // The link asks for as many bytes as the recorded command gave.
    const unsigned copied = std::min(length, m_echoLength);
    std::memcpy(data, m_echo, copied);
    // The tail is zero-filled, and each command is answered once.
    std::memset(data + copied, 0, length - copied);
    m_answering = false;
    return int(length);
}
