/*
 * Reads a recording through pread on a descriptor it does not own. open() checks the file header
 * and walks the chunk headers alone, keeping each chunk's offset and base time, without unpacking
 * anything. readChunk() loads one indexed chunk, checks its sizes and CRC and unpacks it into
 * m_raw, then nextRecord() walks that chunk's records. Each readChunk resets the record position,
 * so nextRecord always reads the chunk read last, and chunkAt maps a time to a chunk for seeking.
 */
#include "recordreader.h"

#include <zstd.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace RecordFormat;

RecordReader::RecordReader()
    : m_context(ZSTD_createDCtx())
{
}

RecordReader::~RecordReader()
{
    ZSTD_freeDCtx(m_context);
}

bool RecordReader::readAt(uint64_t offset, uint8_t *data, size_t size) const
{
    // Short reads continue from where they stopped, EINTR retries, and an error or end of file (0)
    // gives false. The explicit offset leaves the descriptor's file position untouched.
    while (size > 0) {
        const ssize_t got = pread(m_fd, data, size, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= size_t(got);
        offset += uint64_t(got);
    }
    return true;
}

int RecordReader::open(int fd, const std::atomic<bool> *stop,
                       const std::function<void(float)> &progress)
{
    // State is reset before any check, so a failed open leaves an empty index.
    m_fd = fd;
    m_chunks.clear();
    m_rawSize = m_position = 0;
    m_endsInDamage = false;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return ReadFailed;
    m_fileBytes = uint64_t(status.st_size);

    uint8_t header[fileHeaderSize];
    if (m_fileBytes < fileHeaderSize || !readAt(0, header, sizeof header)
        || std::memcmp(header, magic, sizeof magic) != 0)
        return NotARecording;
    // Only a newer version is refused; older and equal versions are read.
    if (getU16(header + 8) > version)
        return NewerVersion;
    // The header size is read from the file, so a longer header is skipped; it must be at least 24
    // bytes and lie within the file.
    const unsigned headerSize = getU16(header + 10);
    if (headerSize < fileHeaderSize || headerSize > m_fileBytes)
        return NotARecording;
    m_startUtcMs = int64_t(getU64(header + 16));

    uint64_t offset = headerSize;
    uint64_t lastTime = 0;
    while (offset < m_fileBytes) {
        // The stop flag and progress are checked when the index holds 1023, 2047, and so on,
        // chunks, not for every chunk.
        if (m_chunks.size() % indexStepChunks == indexStepChunks - 1) {
            if (stop && stop->load(std::memory_order_relaxed)) {
                m_chunks.clear();
                return Cancelled;
            }
            if (progress)
                progress(float(double(offset) / double(m_fileBytes)));
        }
        uint8_t chunk[chunkHeaderSize];
        // compressed is 0 when the header is cut short, unreadable or lacks the magic. offset is
        // below m_fileBytes here, so the subtraction cannot wrap.
        const uint32_t compressed = chunkHeaderSize <= m_fileBytes - offset
                && readAt(offset, chunk, sizeof chunk)
                && std::memcmp(chunk, chunkMagic, sizeof chunkMagic) == 0
            ? getU32(chunk + 4)
            : 0;
        const uint32_t raw = compressed ? getU32(chunk + 8) : 0;
        const uint64_t baseTime = compressed ? getU64(chunk + 12) : 0;
        // Sizes out of bounds, time running backwards or a chunk cut short:
        // the recording ends here.
        if (compressed == 0 || compressed > maxChunkCompressedBytes || raw == 0
            || raw > maxChunkRawBytes || baseTime < lastTime
            || compressed > m_fileBytes - offset - chunkHeaderSize
            || m_chunks.size() >= maxChunks) {
            m_endsInDamage = true;
            break;
        }
        m_chunks.push_back({ offset, baseTime });
        lastTime = baseTime;
        offset += chunkHeaderSize + compressed;
    }
    // Ok even with damage after the last indexed chunk (endsInDamage reports it) or with no chunks
    // at all.
    return Ok;
}

unsigned RecordReader::chunkAt(uint64_t timeUs) const
{
    // upper_bound finds the first chunk starting after timeUs, one step back is the answer: with
    // bases 0, 2000000 and 4000000, time 3000000 gives chunk 1, and a time before the first chunk
    // gives 0.
    const auto after = std::upper_bound(
        m_chunks.begin(), m_chunks.end(), timeUs,
        [](uint64_t time, const ChunkEntry &entry) { return time < entry.baseTimeUs; });
    return after == m_chunks.begin() ? 0 : unsigned(after - m_chunks.begin() - 1);
}

int RecordReader::readChunk(unsigned chunk)
{
    // Cleared first, so on any failure nextRecord finds no records.
    m_rawSize = m_position = 0;
    if (chunk >= m_chunks.size())
        return Damaged;
    uint8_t header[chunkHeaderSize];
    if (!readAt(m_chunks[chunk].offset, header, sizeof header))
        return ReadFailed;
    const uint32_t compressed = getU32(header + 4);
    const uint32_t raw = getU32(header + 8);
    // The index checked the bounds, but the file may have changed since.
    if (compressed > maxChunkCompressedBytes || raw > maxChunkRawBytes)
        return Damaged;
    m_compressed.resize(compressed);
    if (!readAt(m_chunks[chunk].offset + chunkHeaderSize, m_compressed.data(), compressed))
        return ReadFailed;
    // The CRC covers the header's first 20 bytes (magic, sizes, base time) and then the compressed
    // body, as the writer computes it.
    uint32_t crc = RecordFormat::crc32(header, 20);
    crc = RecordFormat::crc32(m_compressed.data(), compressed, crc);
    if (crc != getU32(header + 20))
        return Damaged;
    // m_raw only grows, so m_rawSize, not m_raw.size(), bounds the records.
    if (m_raw.size() < raw)
        m_raw.resize(raw);
    const size_t unpacked
        = ZSTD_decompressDCtx(m_context, m_raw.data(), raw, m_compressed.data(), compressed);
    // The unpacked size must match the header exactly.
    if (ZSTD_isError(unpacked) || unpacked != raw)
        return Damaged;
    m_rawSize = raw;
    m_baseTimeUs = getU64(header + 12);
    return Ok;
}

bool RecordReader::nextRecord(Record &record)
{
    // Fewer than 7 bytes left means the chunk's end.
    if (m_rawSize - m_position < recordHeaderSize)
        return false;
    const uint8_t *p = m_raw.data() + m_position;
    const unsigned size = getU16(p + 1);
    // A payload too large or running past the chunk ends it: the position moves to the end, so
    // later calls also return false.
    if (size > maxRecordPayload || size > m_rawSize - m_position - recordHeaderSize) {
        m_position = m_rawSize;
        return false;
    }
    record.type = RecordType(p[0]);
    // The 32-bit offset is sign-extended: 0xFFFFFC18 is -1000 us, so with base 5000000 the
    // record's time is 4999000.
    record.timeUs = m_baseTimeUs + uint64_t(int64_t(int32_t(getU32(p + 3))));
    record.data = p + recordHeaderSize;
    record.size = size;
    m_position += recordHeaderSize + size;
    return true;
}
