#pragma once

#include "recordformat.h"

#include <cstdint>
#include <vector>

struct ZSTD_CCtx_s;

// Builds a recording: records gather in an open chunk in memory; flush()
// compresses it, appends it to the file and syncs, so that a power cut loses
// only the open chunk. Owns no descriptor. One thread uses it.
class RecordWriter
{
public:
    RecordWriter() = default;
    ~RecordWriter();
    RecordWriter(const RecordWriter &) = delete;
    RecordWriter &operator=(const RecordWriter &) = delete;

    // Writes the file header to an empty file: 0 or -errno.
    int begin(int fd, int64_t startUtcMs);
    // Frees the chunk buffers and the compressor until the next begin: the
    // unit records seldom, and they hold a few megabytes.
    void end();
    // Adds a record to the open chunk. False, with nothing added, when the
    // payload is too large or the chunk has no room for it (flush first).
    bool append(RecordFormat::RecordType type, uint64_t timeUs, const uint8_t *data,
                unsigned size);
    // The open chunk is old or large enough to be written.
    bool chunkDue(uint64_t nowUs) const;
    bool hasOpenChunk() const { return !m_raw.empty(); }
    // Compresses, appends and syncs the open chunk: 0 or -errno (ENOSPC when
    // the card is full). After a failure the file ends in a partial chunk,
    // which readers take for damage and stop at.
    int flush();
    uint64_t bytesWritten() const { return m_bytesWritten; }

private:
    int writeAll(const uint8_t *data, size_t size);

    int m_fd = -1;
    ZSTD_CCtx_s *m_context = nullptr;
    std::vector<uint8_t> m_raw;
    std::vector<uint8_t> m_chunk;
    uint64_t m_baseTimeUs = 0;
    uint64_t m_chunks = 0;
    uint64_t m_bytesWritten = 0;
};
