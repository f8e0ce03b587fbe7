/*
 * Writes a recording. begin() writes and syncs the file header, append() adds records to an
 * in-memory raw chunk, chunkDue() tells the caller when that chunk is old or large enough, and
 * flush() compresses it, fills in the chunk header and CRC, writes it and syncs. end() frees the
 * compressor and the buffers, and a later begin() makes them again. The caller owns the descriptor
 * and decides when to flush.
 */
#include "recordwriter.h"

#include "platform/beneathfile.h"

#include <zstd.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace RecordFormat;

namespace {
// Fast enough to stay far below a percent of a core at 32 pings a second; the
// echo's noise compresses little better at higher levels.
constexpr int compressionLevel = 3;
} // namespace

RecordWriter::~RecordWriter()
{
    ZSTD_freeCCtx(m_context);
}

int RecordWriter::begin(int fd, int64_t startUtcMs)
{
    if (!m_context)
        m_context = ZSTD_createCCtx();
    if (!m_context)
        return -ENOMEM;
    // Buffers are sized once for the largest chunk; ZSTD_compressBound makes sure any compressed
    // chunk fits in m_chunk.
    m_raw.reserve(maxChunkRawBytes);
    m_chunk.resize(chunkHeaderSize + ZSTD_compressBound(maxChunkRawBytes));
    m_fd = fd;
    m_raw.clear();
    m_chunks = 0;
    m_bytesWritten = 0;
    uint8_t header[fileHeaderSize] = {};
    std::memcpy(header, magic, sizeof magic);
    putU16(header + 8, version);
    // The header size is 24, and bytes 12 to 15 stay zero.
    putU16(header + 10, uint16_t(fileHeaderSize));
    putU64(header + 16, uint64_t(startUtcMs));
    const int result = writeAll(header, sizeof header);
    // The header reaches the card before any chunk; a failed sync returns -errno.
    if (result == 0 && fdatasync(m_fd) != 0)
        return -errno;
    return result;
}

void RecordWriter::end()
{
    ZSTD_freeCCtx(m_context);
    m_context = nullptr;
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<uint8_t>().swap(m_raw);
    std::vector<uint8_t>().swap(m_chunk);
    m_fd = -1;
}

bool RecordWriter::append(RecordType type, uint64_t timeUs, const uint8_t *data, unsigned size)
{
    // A record that would push the chunk past maxChunkRawBytes is refused and nothing is appended.
    if (size > maxRecordPayload || m_raw.size() + recordHeaderSize + size > maxChunkRawBytes)
        return false;
    // Chunk base times never run backwards; a record a little earlier than
    // the chunk's base takes a negative offset.
    if (m_raw.empty() && (m_chunks == 0 || timeUs > m_baseTimeUs))
        m_baseTimeUs = timeUs;
    // Records of other threads may come a little before the chunk's first one.
    const int64_t offset = int64_t(timeUs - m_baseTimeUs);
    // The unsigned difference, read as signed, gives -1000 for a time 1000 us before the base.
    // Offsets past the int32 range (about 35 minutes either way) are refused.
    if (offset < INT32_MIN || offset > INT32_MAX)
        return false;
    const size_t at = m_raw.size();
    m_raw.resize(at + recordHeaderSize + size);
    uint8_t *p = m_raw.data() + at;
    p[0] = type;
    putU16(p + 1, uint16_t(size));
    // Stored as two's complement; the reader sign-extends it back.
    putU32(p + 3, uint32_t(int32_t(offset)));
    if (size)
        std::memcpy(p + recordHeaderSize, data, size);
    return true;
}

bool RecordWriter::chunkDue(uint64_t nowUs) const
{
    // With a base of 10000000, a now of 12000000 makes the chunk due, as do 512 KiB of raw data.
    return !m_raw.empty()
        && (int64_t(nowUs - m_baseTimeUs) >= int64_t(chunkMicroseconds)
            || m_raw.size() >= chunkTargetBytes);
}

int RecordWriter::flush()
{
    if (m_raw.empty())
        return 0;
    if (!m_context)
        return -EBADF; // not begun, or ended
    const size_t compressed
        = ZSTD_compressCCtx(m_context, m_chunk.data() + chunkHeaderSize,
                            m_chunk.size() - chunkHeaderSize, m_raw.data(), m_raw.size(),
                            compressionLevel);
    if (ZSTD_isError(compressed))
        return -EIO;
    uint8_t *header = m_chunk.data();
    std::memcpy(header, chunkMagic, sizeof chunkMagic);
    putU32(header + 4, uint32_t(compressed));
    putU32(header + 8, uint32_t(m_raw.size()));
    putU64(header + 12, m_baseTimeUs);
    // Header bytes 0 to 19 first, then the compressed data, in the order the reader checks them.
    uint32_t crc = RecordFormat::crc32(header, 20);
    crc = RecordFormat::crc32(header + chunkHeaderSize, compressed, crc);
    putU32(header + 20, crc);
    // The raw records are cleared and the chunk counted before the write, so a failed write does
    // not keep them for another try.
    m_raw.clear();
    ++m_chunks;
    const int result = writeAll(m_chunk.data(), chunkHeaderSize + compressed);
    if (result != 0)
        return result;
    return fdatasync(m_fd) == 0 ? 0 : -errno;
}

int RecordWriter::writeAll(const uint8_t *data, size_t size)
{
    const int result = BeneathFile::writeAll(m_fd, reinterpret_cast<const char *>(data), qint64(size));
    // m_bytesWritten counts only writes that succeeded.
    if (result == 0)
        m_bytesWritten += size;
    return result;
}
