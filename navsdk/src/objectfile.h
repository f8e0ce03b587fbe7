#pragma once

// A cartridge's object file: the details of its point objects. Little-endian:
//   "ONOB", u16 version (1), u16 flags (0), u32 object count,
//   u32 payload bytes, u32 CRC-32 of the payload, then per object:
//   u8 type (EObjectType), i32 longitude, i32 latitude (micro-degrees),
//   i16 view direction (degrees, -1 unknown), the strings name, description,
//   station id and main port name, the string lists attributes, services and
//   dockage, u16 pilot book count (each a title and a list of HTML sections),
//   u16 photo count (each the u32 index of a photo object in this file), and
//   u32 PNG size with the PNG bytes.
// A string is u16 UTF-8 bytes and the bytes; a list is u16 count and strings.
// A tile's point object (kind 20) names its entry here by value = index + 1.
#include "navsdk/enums.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace navsdk {

struct PilotBookRecord
{
    QString title;
    QStringList sections;
};

struct ObjectRecord
{
    uint8_t type = eObjectGeneric;
    int32_t lon = 0, lat = 0; // micro-degrees
    int16_t viewDirection = -1;
    QString name, description, stationId, mainPortName;
    QStringList attributes, services, dockage;
    std::vector<PilotBookRecord> pilotBooks;
    std::vector<uint32_t> photos;
    QByteArray png;
};

constexpr uint32_t kObjectMaxCount = 65536;
constexpr int kObjectFileMaxBytes = 32 << 20;
constexpr int kObjectMaxImageBytes = 4 << 20;
constexpr int kObjectMaxImageSide = 2048; // 16 MiB once decoded

QByteArray encodeObjects(const std::vector<ObjectRecord> &objects);

// Checks everything (counts, ranges, which fields each type may carry, photo
// links, the PNG header) and decodes; on any fault returns false and leaves
// out as it was.
bool decodeObjects(const QByteArray &bytes, std::vector<ObjectRecord> &out,
                   QString *error = nullptr);

} // namespace navsdk
