/*
 * Builds and reads the fixed 1024-byte route segment. A table-driven CRC-16 covers its first
 * checkedSize bytes, and seal writes the key and then that checksum. Names and local times are
 * converted into the fixed fields, with clamping, and appended points keep the bounding box up to
 * date.
 */
#include "routesegment.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// This is 0x3D65 with its 16 bits in reverse order, because the table processes bits least
// significant first.
constexpr uint16_t reflectedPolynomial = 0xA6BC;

// The table is built at compile time. Entry i is the register after byte i is shifted through
// eight bit steps.
constexpr std::array<uint16_t, 256> makeCrcTable()
{
    std::array<uint16_t, 256> table {};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = uint16_t(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ reflectedPolynomial) : uint16_t(crc >> 1);
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> crcTable = makeCrcTable();
} // namespace

// There is one lookup per byte: the register's low byte XOR the data byte picks an entry, which is
// XORed into the register shifted right by 8.
uint16_t RouteSegment::crc16(const void *data, size_t size)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i)
        crc = uint16_t((crc >> 8) ^ crcTable[(crc ^ bytes[i]) & 0xFF]);
    return uint16_t(crc ^ 0xFFFF);
}

// The key is set before the checksum because segmentKey lies inside the checked bytes. The
// checksum field at offset 1022 lies outside them.
void RouteSegment::seal(bool alternate)
{
    segmentKey = keyValue(alternate);
    checksum = computeChecksum();
}

QString RouteSegment::getName() const
{
    const char *end = static_cast<const char *>(std::memchr(name, 0, nameSize));
    return QString::fromUtf8(name, end ? int(end - name) : nameSize);
}

void RouteSegment::setName(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Example: 27 ASCII bytes followed by a 2-byte character make 29 bytes. bytes[28] is a
    // continuation byte, so cut drops to 27 and the whole character is left out.
    if (bytes.size() > nameSize) {
        int cut = nameSize;
        // Back up over continuation bytes so no character is split.
        while (cut > 0 && (uint8_t(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    // Zero-filling first pads a short name with NULs, so getName finds its end and no bytes of a
    // longer earlier name remain.
    std::memset(name, 0, nameSize);
    std::memcpy(name, bytes.constData(), size_t(bytes.size()));
}

void RouteSegment::getDateTime(tm &time) const
{
    time = tm {};
    time.tm_sec = second;
    time.tm_min = minute;
    time.tm_hour = hour;
    time.tm_mday = day;
    time.tm_mon = month;
    time.tm_year = year;
    // A negative tm_isdst leaves daylight saving for mktime to work out.
    time.tm_isdst = -1;
}

void RouteSegment::setDateTime(const tm &time)
{
    // The year is stored from 1900 in 16 bits; a time outside the years a
    // date can be written in (1900..9999) takes the nearest end of that range
    // instead of wrapping.
    constexpr int lastYear = 9999 - 1900;
    // Example: tm_year -5 gives 1 January 1900 00:00:00, and tm_year 9000 gives 31 December 9999
    // 23:59:59.
    if (time.tm_year < 0 || time.tm_year > lastYear) {
        const bool early = time.tm_year < 0;
        second = early ? 0 : 59;
        minute = early ? 0 : 59;
        hour = early ? 0 : 23;
        day = early ? 1 : 31;
        month = early ? 0 : 11;
        year = uint16_t(early ? 0 : lastYear);
        return;
    }
    second = uint8_t(time.tm_sec);
    minute = uint8_t(time.tm_min);
    hour = uint8_t(time.tm_hour);
    day = uint8_t(time.tm_mday);
    month = uint8_t(time.tm_mon);
    year = uint16_t(time.tm_year);
}

void RouteSegment::addPoint(const RouteData &point)
{
    // Once the segment holds 60 points, further points are ignored.
    if (numPoints >= maxNumPositions())
        return;
    // The first point makes the box a single point. Later points only widen it.
    if (numPoints == 0) {
        minLat = maxLat = point.lat;
        minLon = maxLon = point.lon;
    } else {
        minLat = std::min(minLat, point.lat);
        minLon = std::min(minLon, point.lon);
        maxLat = std::max(maxLat, point.lat);
        maxLon = std::max(maxLon, point.lon);
    }
    points[numPoints++] = point;
}
