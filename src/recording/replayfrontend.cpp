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

int ReplayFrontEnd::load(const QString &root, const QString &relativePath)
{
    const int fd = BeneathFile::open(root, relativePath, O_RDONLY);
    if (fd < 0)
        return fd;
    const int result = m_reader.open(fd);
    if (result != RecordReader::Ok || m_reader.chunkCount() == 0) {
        ::close(fd);
        return result != RecordReader::Ok ? result : int(RecordReader::Damaged);
    }
    m_fd = fd;
    m_damaged.store(m_reader.endsInDamage(), std::memory_order_relaxed);
    readChunk(0);
    m_firstTimeUs = m_reader.chunkTimeUs(0);
    // The last chunk starts at most two seconds before the end.
    m_durationUs = m_reader.chunkTimeUs(m_reader.chunkCount() - 1) - m_firstTimeUs
        + chunkMicroseconds;
    return 0;
}

void ReplayFrontEnd::setSpeedStep(int step)
{
    m_speedStep.store(std::clamp(step, minSpeedStep, maxSpeedStep), std::memory_order_relaxed);
}

bool ReplayFrontEnd::readChunk(unsigned chunk)
{
    m_chunk = chunk;
    m_chunkLoaded = chunk < m_reader.chunkCount() && m_reader.readChunk(chunk) == RecordReader::Ok;
    if (!m_chunkLoaded && chunk < m_reader.chunkCount())
        m_damaged.store(true, std::memory_order_relaxed);
    if (m_chunkLoaded)
        m_fileFraction.store(float(double(m_reader.chunkOffset(chunk)) / double(m_reader.fileBytes())),
                             std::memory_order_relaxed);
    return m_chunkLoaded;
}

bool ReplayFrontEnd::readFrame()
{
    if (!m_chunkLoaded)
        return false;
    Record record;
    for (;;) {
        if (!m_reader.nextRecord(record)) {
            if (!readChunk(m_chunk + 1))
                return false;
            continue;
        }
        if (record.type != SonarFrame && m_recordListener) {
            m_recordListener(record);
            continue;
        }
        if (record.type == NmeaSentence) {
            const std::lock_guard<std::mutex> lock(m_sentencesMutex);
            if (m_sentences.size() < maxPendingSentences)
                m_sentences.emplace_back(reinterpret_cast<const char *>(record.data), record.size);
            continue;
        }
        if (record.type == Supply) {
            SupplyReading reading;
            if (reading.load(record.data, record.size)) {
                const std::lock_guard<std::mutex> lock(m_sentencesMutex);
                m_supply = reading;
                m_supplyPlayed = true;
            }
            continue;
        }
        if (record.type != SonarFrame || record.size < frameHeaderSize)
            continue;
        m_frameTimeUs = record.timeUs;
        m_frameSamples = getU16(record.data);
        m_echoLength = std::min(record.size - frameHeaderSize, maxEchoBytes);
        std::memcpy(m_echo, record.data + frameHeaderSize, m_echoLength);
        return true;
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

bool ReplayFrontEnd::seek(uint64_t timeUs)
{
    if (!readChunk(m_reader.chunkAt(timeUs)))
        return false;
    while (readFrame()) {
        if (m_frameTimeUs >= timeUs)
            return true;
    }
    return false;
}

bool ReplayFrontEnd::nextPing(unsigned *samples, uint32_t *periodUs)
{
    *periodUs = idlePeriodUs;
    const int64_t jump = m_jumpUs.exchange(0, std::memory_order_relaxed);
    if (jump != 0 && m_haveFrame) {
        const int64_t target = std::max<int64_t>(int64_t(m_frameTimeUs) + jump, int64_t(m_firstTimeUs));
        // The frame found is the next one played.
        m_haveFrame = seek(uint64_t(target));
        m_jumpLanded = m_haveFrame;
        m_finished.store(!m_haveFrame, std::memory_order_relaxed);
        if (m_haveFrame)
            m_positionUs.store(m_frameTimeUs - m_firstTimeUs, std::memory_order_relaxed);
    }
    if (m_paused.load(std::memory_order_relaxed) || m_finished.load(std::memory_order_relaxed))
        return false;
    const uint64_t previous = m_frameTimeUs;
    const bool first = !m_haveFrame || m_jumpLanded;
    if (!m_jumpLanded && !readFrame()) {
        m_finished.store(true, std::memory_order_relaxed);
        return false;
    }
    m_haveFrame = true;
    m_jumpLanded = false;
    m_positionUs.store(m_frameTimeUs - m_firstTimeUs, std::memory_order_relaxed);
    // The gap before this frame sets the pace until the next one.
    const uint64_t gap = first || m_frameTimeUs < previous
        ? 62500
        : std::min(m_frameTimeUs - previous, maxGapUs);
    const int step = m_speedStep.load(std::memory_order_relaxed);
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
    if (!m_answering || !data)
        return -1;
    if (m_syncLeft > 0) {
        std::memset(data, syncByte, length);
        m_syncLeft = length >= m_syncLeft ? 0 : m_syncLeft - length;
        return int(length);
    }
    // The link asks for as many bytes as the recorded command gave.
    const unsigned copied = std::min(length, m_echoLength);
    std::memcpy(data, m_echo, copied);
    std::memset(data + copied, 0, length - copied);
    m_answering = false;
    return int(length);
}
