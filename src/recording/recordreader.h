#pragma once

#include "recordformat.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

struct ZSTD_DCtx_s;

// Reads a recording, which comes from the card and is untrusted: every size
// is checked against the format's bounds before anything is read or
// allocated. open() indexes the chunks by their headers alone, stopping at
// the first damaged or cut-short one; readChunk() checks a chunk's CRC and
// sizes before its records are used. Owns no descriptor. One thread uses it.
class RecordReader
{
public:
    enum Result {
        Ok = 0,
        NotARecording = -1,
        NewerVersion = -2,
        ReadFailed = -3,
        Damaged = -4,
        Cancelled = -5,
    };
    // Chunks indexed between two looks at the stop flag and the progress.
    static constexpr unsigned indexStepChunks = 1024;

    RecordReader();
    ~RecordReader();
    RecordReader(const RecordReader &) = delete;
    RecordReader &operator=(const RecordReader &) = delete;

    // Checks the header and indexes the chunks: Ok, NotARecording,
    // NewerVersion, ReadFailed, or Cancelled once *stop is set. On a cold
    // card a long recording takes seconds: progress, when given, hears the
    // share of the file indexed every indexStepChunks.
    int open(int fd, const std::atomic<bool> *stop = nullptr,
             const std::function<void(float)> &progress = {});
    int64_t startUtcMs() const { return m_startUtcMs; }
    unsigned chunkCount() const { return unsigned(m_chunks.size()); }
    uint64_t chunkTimeUs(unsigned chunk) const { return m_chunks[chunk].baseTimeUs; }
    // Something after the last indexed chunk is not a whole chunk.
    bool endsInDamage() const { return m_endsInDamage; }
    uint64_t fileBytes() const { return m_fileBytes; }
    uint64_t chunkOffset(unsigned chunk) const { return m_chunks[chunk].offset; }
    // The last chunk starting at or before the time (the first one before it).
    unsigned chunkAt(uint64_t timeUs) const;

    // Reads, checks and unpacks a chunk: Ok, ReadFailed or Damaged.
    int readChunk(unsigned chunk);
    // The unpacked size of the chunk read last.
    size_t chunkRawBytes() const { return m_rawSize; }
    // The next record of the chunk read last; false at its end or at a record
    // that does not fit in it.
    bool nextRecord(RecordFormat::Record &record);

private:
    struct ChunkEntry
    {
        uint64_t offset;
        uint64_t baseTimeUs;
    };
    bool readAt(uint64_t offset, uint8_t *data, size_t size) const;

    int m_fd = -1;
    ZSTD_DCtx_s *m_context = nullptr;
    int64_t m_startUtcMs = 0;
    uint64_t m_fileBytes = 0;
    bool m_endsInDamage = false;
    std::vector<ChunkEntry> m_chunks;
    std::vector<uint8_t> m_compressed;
    std::vector<uint8_t> m_raw;
    size_t m_rawSize = 0;
    size_t m_position = 0;
    uint64_t m_baseTimeUs = 0;
};
