#pragma once

#include "sonar/framering.h"

#include <cstddef>
#include <cstdint>

// The sonar recording file, version 1 (docs/recording.md): a 24-byte header,
// then chunks of records, each chunk zstd-compressed with its sizes and a
// CRC-32 in a 24-byte chunk header. All numbers little-endian. Every size a
// reader trusts is bounded here.
namespace RecordFormat {

constexpr char magic[8] = { 'O', 'R', 'D', 'O', 'S', 'N', 'R', '\x1A' };
constexpr uint16_t version = 1;
constexpr unsigned fileHeaderSize = 24;
constexpr char chunkMagic[4] = { 'C', 'H', 'N', 'K' };
constexpr unsigned chunkHeaderSize = 24;
// A chunk is closed after this much time or raw data, whichever comes first.
constexpr uint64_t chunkMicroseconds = 2000000;
constexpr unsigned chunkTargetBytes = 512 * 1024;
// Bounds a reader holds every chunk to.
constexpr unsigned maxChunkRawBytes = 1024 * 1024;
constexpr unsigned maxChunkCompressedBytes = maxChunkRawBytes + 64 * 1024;
// About 110 hours of 2 s chunks: the index of a file stays below 4 MB.
constexpr unsigned maxChunks = 200000;

// Inside a chunk's raw data each record is: type (u8), payload size (u16),
// time (i32 microseconds after the chunk's base time), payload.
constexpr unsigned recordHeaderSize = 7;
constexpr unsigned maxRecordPayload = 2048;

enum RecordType : uint8_t {
    // The raw samples listened to (u16), the 19-byte front-end command, then
    // the echo bytes it was answered with.
    SonarFrame = 1,
    // The sonar-path settings in force from this time on.
    Settings = 2,
    // One NMEA sentence as the receiver sent it.
    NmeaSentence = 3,
    // Supply voltage and water temperature (SupplyReading).
    Supply = 4,
};

constexpr unsigned commandLength = 19;
constexpr unsigned frameHeaderSize = 2 + commandLength;
constexpr unsigned maxEchoBytes = 1536;

// The sonar-path settings in a Settings record: 12 bytes; later versions may
// append fields.
constexpr unsigned settingsSize = 12;
void storeSettings(const SonarPathSettings &settings, uint8_t *out);
// False when the payload is too short.
bool loadSettings(SonarPathSettings &settings, const uint8_t *in, unsigned size);

struct SupplyReading
{
    float batteryVolts = 0.0f;
    float waterCelsius = 0.0f;
    bool waterValid = false;

    static constexpr unsigned storedSize = 9;
    void store(uint8_t *out) const;
    bool load(const uint8_t *in, unsigned size);
};

// One decoded record; data points into the chunk it came from.
struct Record
{
    RecordType type = SonarFrame;
    uint64_t timeUs = 0;
    const uint8_t *data = nullptr;
    unsigned size = 0;
};

uint32_t crc32(const uint8_t *data, size_t size, uint32_t crc = 0);

inline void putU16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void putU32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
inline void putU64(uint8_t *p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
inline uint16_t getU16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t getU32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t getU64(const uint8_t *p)
{
    return uint64_t(getU32(p)) | (uint64_t(getU32(p + 4)) << 32);
}

} // namespace RecordFormat
