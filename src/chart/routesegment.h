#pragma once

#include "gps/geolocation.h"
#include "routedata.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <type_traits>

// 1024 bytes of a route file: up to 60 points with their bounding box, the
// local time the segment was opened, the route name and a CRC-16.
struct RouteSegment
{
    static constexpr uint16_t key = 0x5A94;
    static constexpr uint16_t alternateKey = 0xA549;
    static constexpr int nameSize = 28;
    static constexpr int checkedSize = 1022;

    uint16_t segmentKey = 0; // 0 while still open in memory
    uint16_t number = 0; // segments the route held before this one
    uint8_t numPoints = 0;
    uint8_t second = 0;
    uint8_t minute = 0;
    uint8_t hour = 0;
    uint8_t day = 0;
    uint8_t month = 0; // 0–11
    uint16_t year = 0; // since 1900
    int32_t minLat = 0;
    int32_t minLon = 0;
    int32_t maxLat = 0;
    int32_t maxLon = 0;
    RouteData points[60] = {};
    char name[nameSize] = {};
    uint8_t zero[6] = {};
    uint16_t checksum = 0;

    static constexpr int maxNumPositions() { return 60; }
    static constexpr uint16_t keyValue(bool alternate) { return alternate ? alternateKey : key; }
    // CRC-16, polynomial 0x3D65 processed least significant bit first,
    // initial value 0xFFFF, result inverted.
    static uint16_t crc16(const void *data, size_t size);

    bool hasValidKey() const { return segmentKey == key || segmentKey == alternateKey; }
    uint16_t computeChecksum() const { return crc16(this, checkedSize); }
    bool isValid() const { return hasValidKey() && checksum == computeChecksum(); }
    // Gives the segment its key and checksum: it is complete.
    void seal(bool alternate = false);
    // The number of points that can be read, whatever the stored count says.
    int pointCount() const { return numPoints < maxNumPositions() ? numPoints : maxNumPositions(); }

    QString getName() const;
    // UTF-8, cut to 28 bytes on a character boundary.
    void setName(const QString &text);
    void getDateTime(tm &time) const;
    void setDateTime(const tm &time);

    void addPoint(const RouteData &point);
    GeoRect bounds() const { return GeoRect({ minLat, minLon }, { maxLat, maxLon }); }
};

static_assert(sizeof(RouteSegment) == 1024, "a route segment is 1024 bytes");
static_assert(offsetof(RouteSegment, points) == 28 && offsetof(RouteSegment, name) == 988
                  && offsetof(RouteSegment, checksum) == 1022,
              "segment layout as stored");
static_assert(std::is_trivially_copyable<RouteSegment>::value, "segments are copied as bytes");
