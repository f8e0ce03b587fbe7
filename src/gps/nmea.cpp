/*
 * Reads NMEA 0183 sentences into one frame per sentence type. getSentenceId checks a sentence and
 * classifies it by the three type letters after its two-letter talker. Each parse function then
 * fills its frame through a parseSentence format string and rejects a sentence of another type or
 * a coordinate that lacks its direction. Values stay fixed-point (a value over a scale, where
 * scale 0 means empty) until minmea_tofloat, minmea_tocoord or minmea_rescale convert them.
 * toDateTime turns a date and time into a tm or a timespec and refuses impossible ones.
 */
#include "nmea.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
bool hasType(const char *type, const char *expected)
{
    // The type buffer begins with the two talker letters, so "GPRMC" is matched on "RMC".
    return std::strncmp(type + 2, expected, 3) == 0;
}

// Folds a direction into a coordinate. A coordinate without its direction
// letter cannot be placed, so the sentence is refused rather than read as 0.
bool applyDirection(Nmea::minmea_float &coordinate, int direction)
{
    // An empty coordinate (scale 0) with no direction passes and stays empty. Example: value
    // 4614264 with direction -1 becomes -4614264.
    if (coordinate.scale != 0 && direction == 0)
        return false;
    coordinate.value *= direction;
    return true;
}

bool isValidStatus(char status)
{
    // Only 'A' counts as valid; 'V' or an empty status does not.
    return status == 'A';
}
} // namespace

Nmea::MsgId Nmea::getSentenceId(const char *s, bool strict)
{
    // "$", two talker and three type letters, then the end of the field.
    if (!checkSentence(s, strict))
        return Invalid;
    // Example: "$GPRMC," passes. "$GPRMCX," fails because its seventh character is still a field
    // character. An unlisted type such as "$GPTXT," gives Other.
    for (int i = 1; i <= 5; ++i) {
        if (!isField(s[i]))
            return Invalid;
    }
    if (isField(s[6]))
        return Invalid;
    static const struct
    {
        char name[4];
        MsgId id;
    } types[] = { { "RMC", RMC }, { "GGA", GGA }, { "GSA", GSA }, { "GLL", GLL },
                  { "GST", GST }, { "GSV", GSV }, { "VTG", VTG }, { "ZDA", ZDA } };
    for (const auto &t : types) {
        if (s[3] == t.name[0] && s[4] == t.name[1] && s[5] == t.name[2])
            return t.id;
    }
    return Other;
}

void Nmea::getTalkerId(char *talker, const char *s)
{
    // The output needs room for three characters. Up to two talker letters are copied, so "$GPRMC"
    // gives "GP" and a line without '$' gives an empty string.
    talker[0] = 0;
    if (s[0] != '$')
        return;
    int n = 0;
    for (; n < 2 && isField(s[n + 1]); ++n)
        talker[n] = s[n + 1];
    talker[n] = 0;
}

bool Nmea::parseRMC(RMC_Data *frame, const char *s)
{
    char type[6];
    char status = 0;
    int latDirection = 0;
    int lonDirection = 0;
    int variationDirection = 0;
    if (!parseSentence(s, "tTcfdfdffDfdc", type, &frame->time, &status, &frame->latitude,
                       &latDirection, &frame->longitude, &lonDirection, &frame->speed,
                       &frame->course, &frame->date, &frame->variation, &variationDirection,
                       &frame->mode)
        || !hasType(type, "RMC"))
        return false;
    // An RMC with a void status still parses, and valid tells the caller. The variation is signed
    // by its direction without the check that coordinates get.
    frame->valid = isValidStatus(status);
    frame->variation.value *= variationDirection;
    return applyDirection(frame->latitude, latDirection)
        && applyDirection(frame->longitude, lonDirection);
}

bool Nmea::parseGGA(GGA_Data *frame, const char *s)
{
    char type[6];
    int latDirection = 0;
    int lonDirection = 0;
    if (!parseSentence(s, "tTfdfdiiffcfcf_", type, &frame->time, &frame->latitude, &latDirection,
                       &frame->longitude, &lonDirection, &frame->fixQuality,
                       &frame->satellitesTracked, &frame->hdop, &frame->altitude,
                       &frame->altitudeUnits, &frame->height, &frame->heightUnits, &frame->dgpsAge)
        || !hasType(type, "GGA"))
        return false;
    return applyDirection(frame->latitude, latDirection)
        && applyDirection(frame->longitude, lonDirection);
}

bool Nmea::parseGSA(GSA_Data *frame, const char *s)
{
    char type[6];
    int *sat = frame->satellites;
    return parseSentence(s, "tciiiiiiiiiiiiifff", type, &frame->mode, &frame->fixType, &sat[0],
                         &sat[1], &sat[2], &sat[3], &sat[4], &sat[5], &sat[6], &sat[7], &sat[8],
                         &sat[9], &sat[10], &sat[11], &frame->pdop, &frame->hdop, &frame->vdop)
        && hasType(type, "GSA");
}

bool Nmea::parseGLL(GLL_Data *frame, const char *s)
{
    char type[6];
    int latDirection = 0;
    int lonDirection = 0;
    char status = 0;
    // The mode field after ';' may be absent.
    if (!parseSentence(s, "tfdfdTc;c", type, &frame->latitude, &latDirection, &frame->longitude,
                       &lonDirection, &frame->time, &status, &frame->mode)
        || !hasType(type, "GLL"))
        return false;
    frame->valid = isValidStatus(status);
    return applyDirection(frame->latitude, latDirection)
        && applyDirection(frame->longitude, lonDirection);
}

bool Nmea::parseGST(GST_Data *frame, const char *s)
{
    char type[6];
    return parseSentence(s, "tTfffffff", type, &frame->time, &frame->rmsDeviation,
                         &frame->semiMajorDeviation, &frame->semiMinorDeviation,
                         &frame->semiMajorOrientation, &frame->latitudeErrorDeviation,
                         &frame->longitudeErrorDeviation, &frame->altitudeErrorDeviation)
        && hasType(type, "GST");
}

bool Nmea::parseGSV(GSV_Data *frame, const char *s)
{
    char type[6];
    SatelliteInfo *sat = frame->satellites;
    // Fields after ';' may be absent, so the last message of a group, which can carry fewer than
    // four satellites, still parses.
    return parseSentence(s, "tiii;iiiiiiiiiiiiiiii", type, &frame->totalMessages,
                         &frame->messageNumber, &frame->totalSatellites, &sat[0].nr,
                         &sat[0].elevation, &sat[0].azimuth, &sat[0].snr, &sat[1].nr,
                         &sat[1].elevation, &sat[1].azimuth, &sat[1].snr, &sat[2].nr,
                         &sat[2].elevation, &sat[2].azimuth, &sat[2].snr, &sat[3].nr,
                         &sat[3].elevation, &sat[3].azimuth, &sat[3].snr)
        && hasType(type, "GSV");
}

bool Nmea::parseVTG(VTG_Data *frame, const char *s)
{
    char type[6];
    char units[4] = {};
    char mode = 0;
    if (!parseSentence(s, "tfcfcfcfc;c", type, &frame->trueTrackDegrees, &units[0],
                       &frame->magneticTrackDegrees, &units[1], &frame->speedKnots, &units[2],
                       &frame->speedKph, &units[3], &mode)
        || !hasType(type, "VTG"))
        return false;
    frame->faaMode = mode;
    // Each value carries its unit letter. Receivers that do not know the
    // magnetic track leave both empty, which is no reason to drop the speed.
    const minmea_float *values[] = { &frame->trueTrackDegrees, &frame->magneticTrackDegrees,
                                     &frame->speedKnots, &frame->speedKph };
    const char expected[] = "TMNK";
    // Example: "054.7,T,034.4,M,005.5,N,010.2,K" passes. "054.7,T,,,005.5,N,010.2,K" also passes,
    // because the empty magnetic track has neither a value nor a unit. A 'K' where 'N' belongs
    // refuses the sentence.
    for (int i = 0; i < 4; ++i) {
        if (units[i] != expected[i] && (units[i] != 0 || values[i]->scale != 0))
            return false;
    }
    return true;
}

bool Nmea::parseZDA(ZDA_Data *frame, const char *s)
{
    char type[6];
    // Hour offsets from -13 to 13 and minute offsets below 60 are accepted; anything else refuses
    // the sentence.
    return parseSentence(s, "tTiiiii", type, &frame->time, &frame->day, &frame->month, &frame->year,
                         &frame->hourOffset, &frame->minuteOffset)
        && hasType(type, "ZDA") && std::abs(frame->hourOffset) <= 13 && frame->minuteOffset < 60;
}

bool Nmea::minmea_tofloat(const minmea_float &f, float &out)
{
    // Example: value 1234 over scale 100 gives 12.34. An empty value leaves out untouched.
    if (f.scale == 0)
        return false;
    out = float(f.value) / float(f.scale);
    return true;
}

double Nmea::minmea_tocoord(const minmea_float *f)
{
    // -1000 lies outside every valid latitude and longitude, so an empty coordinate fails the
    // range checks.
    if (f->scale == 0)
        return -1000.0;
    const int64_t scale = f->scale;
    // The value is ddmm.mmmm scaled. Example: 4614.2644, stored as 46142644 over 10000, splits
    // into 46 degrees and 14.2644 minutes, giving 46.23774. Integer division truncates toward
    // zero, so a negative value keeps its sign in both parts.
    const int64_t degrees = f->value / (scale * 100);
    const int64_t minutes = f->value % (scale * 100);
    return double(degrees) + double(minutes) / double(scale * 60);
}

int Nmea::minmea_rescale(const minmea_float *f, int newScale)
{
    if (f->scale == 0 || newScale <= 0)
        return 0;
    if (f->scale == newScale)
        return f->value;
    int64_t result;
    // Downscaling rounds half away from zero: 12345 over 1000 to scale 100 gives (12345 + 5) / 10
    // = 1235, and -12345 gives -1235. Upscaling multiplies: 12 over 10 to scale 1000 gives 1200.
    if (f->scale > newScale) {
        const int64_t ratio = f->scale / newScale;
        const int64_t half = ratio / 2;
        result = (f->value + (f->value < 0 ? -half : half)) / ratio;
    } else {
        result = int64_t(f->value) * (newScale / f->scale);
    }
    // The 64-bit result is clamped into int range rather than wrapped.
    return int(result < INT32_MIN ? INT32_MIN : result > INT32_MAX ? INT32_MAX : result);
}

bool Nmea::toDateTime(const Date &date, const Time &time, tm &out)
{
    // Receivers send impossible dates and times before a fix or when they
    // fail; none of them may reach the clock.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31 || date.year < 0
        || time.hours < 0 || time.hours > 23 || time.minutes < 0 || time.minutes > 59
        || time.seconds < 0 || time.seconds > 60)
        return false;
    // Zeroing clears every field not set below, tm_isdst among them.
    out = tm {};
    out.tm_sec = time.seconds;
    out.tm_min = time.minutes;
    out.tm_hour = time.hours;
    out.tm_mday = date.day;
    out.tm_mon = date.month - 1;
    // Two-digit years below 80 fall in the 2000s (24 gives tm_year 124). Years from 80 to 1899 are
    // taken as years since 1900 (95 means 1995). Four-digit years are converted (2024 gives 124).
    if (date.year < 80)
        out.tm_year = 2000 + date.year - 1900;
    else if (date.year <= 1899)
        out.tm_year = date.year;
    else
        out.tm_year = date.year - 1900;
    return true;
}

bool Nmea::toDateTime(const Date &date, const Time &time, timespec &out)
{
    tm t;
    if (!toDateTime(date, time, t))
        return false;
    // timegm reads the tm as UTC, whatever the local time zone is.
    const time_t seconds = timegm(&t);
    if (seconds == time_t(-1))
        return false;
    out.tv_sec = seconds;
    // Negative microseconds count as 0. Example: 500000 µs becomes 500000000 ns.
    out.tv_nsec = long(time.microseconds > 0 ? time.microseconds : 0) * 1000;
    return true;
}
