#pragma once

#include <cstdint>

// The value types of the NMEA 0183 sentences the unit reads. Direction
// letters are folded into the sign of a value: north and east positive.
class NmeaMessages
{
public:
    // The longest sentence the receiver may send, "$" to line feed.
    static constexpr unsigned maxSentenceLength = 82;

    enum MsgId {
        Invalid = -1,
        Other = 0,
        RMC = 1,
        GGA = 2,
        GSA = 3,
        GLL = 4,
        GST = 5,
        GSV = 6,
        VTG = 7,
        ZDA = 8,
    };

    // value / scale; scale 0 means "no value".
    struct minmea_float
    {
        int32_t value = 0;
        int32_t scale = 0;
    };

    // Two-digit year as sent; all -1 when the field is empty.
    struct Date
    {
        int day = -1;
        int month = -1;
        int year = -1;
    };

    // All -1 when the field is empty.
    struct Time
    {
        int hours = -1;
        int minutes = -1;
        int seconds = -1;
        int microseconds = -1;
    };

    struct RMC_Data
    {
        Time time;
        bool valid = false;
        minmea_float latitude;
        minmea_float longitude;
        minmea_float speed; // knots
        minmea_float course; // degrees over ground
        Date date;
        minmea_float variation;
        char mode = 0;
    };

    struct GGA_Data
    {
        Time time;
        minmea_float latitude;
        minmea_float longitude;
        int fixQuality = 0;
        int satellitesTracked = 0;
        minmea_float hdop;
        minmea_float altitude;
        char altitudeUnits = 0;
        minmea_float height; // of the geoid
        char heightUnits = 0;
        minmea_float dgpsAge;
    };

    static constexpr int gsaSatellites = 12;
    struct GSA_Data
    {
        char mode = 0; // 'A' automatic, 'M' manual
        int fixType = 0; // 1 none, 2 2D, 3 3D
        int satellites[gsaSatellites] = {}; // 0 = empty slot
        minmea_float pdop;
        minmea_float hdop;
        minmea_float vdop;
    };

    struct GLL_Data
    {
        minmea_float latitude;
        minmea_float longitude;
        Time time;
        bool valid = false;
        char mode = 0;
    };

    struct GST_Data
    {
        Time time;
        minmea_float rmsDeviation;
        minmea_float semiMajorDeviation;
        minmea_float semiMinorDeviation;
        minmea_float semiMajorOrientation;
        minmea_float latitudeErrorDeviation;
        minmea_float longitudeErrorDeviation;
        minmea_float altitudeErrorDeviation;
    };

    struct SatelliteInfo
    {
        int nr = 0;
        int elevation = 0;
        int azimuth = 0;
        int snr = 0;
    };

    static constexpr int gsvSatellites = 4;
    struct GSV_Data
    {
        int totalMessages = 0;
        int messageNumber = 0;
        int totalSatellites = 0;
        SatelliteInfo satellites[gsvSatellites];
    };

    struct VTG_Data
    {
        minmea_float trueTrackDegrees;
        minmea_float magneticTrackDegrees;
        minmea_float speedKnots;
        minmea_float speedKph;
        int faaMode = 0;
    };

    struct ZDA_Data
    {
        Time time;
        int day = 0;
        int month = 0;
        int year = 0;
        int hourOffset = 0;
        int minuteOffset = 0;
    };
};
