#pragma once

#include "nmeaparser.h"

#include <ctime>

// The eight sentence types the unit uses, their recognition and the
// conversions of their values. Stateless: everything is static.
class Nmea : public NmeaParser
{
public:
    // -1 unless the sentence passes the check and starts with "$" and a
    // five-letter talker and type; then the type, whatever the talker.
    static MsgId getSentenceId(const char *s, bool strict);
    // The two talker letters and a NUL (fewer when the text is shorter).
    static void getTalkerId(char *talker, const char *s);

    // Each returns true only when the whole sentence is sound; on false the
    // structure may be partly written and must not be used.
    static bool parseRMC(RMC_Data *frame, const char *s);
    static bool parseGGA(GGA_Data *frame, const char *s);
    static bool parseGSA(GSA_Data *frame, const char *s);
    static bool parseGLL(GLL_Data *frame, const char *s);
    static bool parseGST(GST_Data *frame, const char *s);
    static bool parseGSV(GSV_Data *frame, const char *s);
    static bool parseVTG(VTG_Data *frame, const char *s);
    static bool parseZDA(ZDA_Data *frame, const char *s);

    // False when there is no value.
    static bool minmea_tofloat(const minmea_float &f, float &out);
    // Degrees from the NMEA form degrees * 100 + minutes; -1000 without value.
    static double minmea_tocoord(const minmea_float *f);
    // The value at another scale, rounded half away from zero; 0 without value.
    static int minmea_rescale(const minmea_float *f, int newScale);

    // False for an empty or impossible date or time. Two-digit years below
    // 80 are 20xx, 80..99 are 19xx; four-digit years are taken as they are.
    static bool toDateTime(const Date &date, const Time &time, tm &out);
    static bool toDateTime(const Date &date, const Time &time, timespec &out);
};
