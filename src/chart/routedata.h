#pragma once

#include "gps/geolocation.h"

#include <cstdint>
#include <type_traits>

// One logged route point, 16 bytes little-endian: position, then a word with
// speed (km/h), depth (m) and water temperature (°C) in tenths, and the
// differential-fix flag.
struct RouteData
{
    // The largest values the packed fields hold; larger ones are stored as
    // these rather than wrapped into small wrong ones.
    static constexpr float maxSpeed = 204.7f;
    static constexpr float maxDepth = 102.3f;
    static constexpr float maxWaterTemperature = 102.3f;

    int32_t lat = 0;
    int32_t lon = 0;
    uint32_t packed = 0;
    uint32_t reserved = 0;

    GeoPos2D position() const { return { lat, lon }; }
    void setPosition(const GeoPos2D &position)
    {
        lat = position.lat;
        lon = position.lon;
    }

    float speed() const { return field(speedShift, speedBits) / 10.0f; }
    void setSpeed(float kmh) { setField(speedShift, speedBits, kmh); }
    float depth() const { return field(depthShift, depthBits) / 10.0f; }
    void setDepth(float meters) { setField(depthShift, depthBits, meters); }
    float waterTemperature() const { return field(temperatureShift, temperatureBits) / 10.0f; }
    void setWaterTemperature(float celsius)
    {
        setField(temperatureShift, temperatureBits, celsius);
    }
    bool isDifferential() const { return packed & differentialBit; }
    void setDifferential(bool differential)
    {
        packed = differential ? packed | differentialBit : packed & ~differentialBit;
    }

    bool operator==(const RouteData &o) const
    {
        return lat == o.lat && lon == o.lon && packed == o.packed && reserved == o.reserved;
    }

private:
    static constexpr int speedShift = 0, speedBits = 11;
    static constexpr int depthShift = 11, depthBits = 10;
    static constexpr int temperatureShift = 21, temperatureBits = 10;
    static constexpr uint32_t differentialBit = 1u << 31;

    uint32_t field(int shift, int bits) const { return (packed >> shift) & ((1u << bits) - 1); }
    void setField(int shift, int bits, float value);
};

static_assert(sizeof(RouteData) == 16, "a route point is 16 bytes");
static_assert(std::is_trivially_copyable<RouteData>::value, "points are copied as bytes");
