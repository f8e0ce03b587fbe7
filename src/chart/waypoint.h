#pragma once

#include "basicshapes.h"
#include "gps/geolocation.h"
#include "settings/basiccolors.h"

#include <QString>

#include <cstdint>
#include <type_traits>

// One waypoint as the 80-byte little-endian record that memory and the
// waypoint file share.
struct Waypoint
{
    static constexpr uint16_t validMark = 0xA385;
    static constexpr uint16_t deletedMark = 0x8104;
    static constexpr int textSize = 28;
    static constexpr uint8_t defaultColor = BasicColors::Navy;
    static constexpr uint8_t defaultShape = BasicShapes::Triangle;

    uint16_t mark = validMark;
    uint8_t color = defaultColor;
    uint8_t shape = defaultShape;
    int32_t lat = 0;
    int32_t lon = 0;
    char name[textSize] = {};
    char comment[textSize] = {};
    // Run time only: the chart billboard made for this record; cleared on
    // loading.
    uint32_t billboard = 0;
    uint8_t reserved[8] = {};

    bool isValid() const { return mark == validMark; }
    bool isMarkedForDeletion() const { return mark == deletedMark; }
    GeoPos2D position() const { return { lat, lon }; }
    void setPosition(const GeoPos2D &position)
    {
        lat = position.lat;
        lon = position.lon;
    }
    // Icon cache key: colour + 16 × shape.
    int iconKey() const { return color + BasicColors::count * shape; }

    QString getName() const { return textField(name); }
    void setName(const QString &text) { setTextField(name, text); }
    QString getComment() const { return textField(comment); }
    void setComment(const QString &text) { setTextField(comment, text); }

    // A name as a record would hold it: Latin-1, at most 28 bytes.
    static QByteArray storedName(const QString &text);

private:
    static QString textField(const char (&field)[textSize]);
    static void setTextField(char (&field)[textSize], const QString &text);
};

static_assert(sizeof(Waypoint) == 80, "the waypoint record is 80 bytes");
static_assert(std::is_trivially_copyable<Waypoint>::value, "records are copied as bytes");
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "records are stored in host byte order");
