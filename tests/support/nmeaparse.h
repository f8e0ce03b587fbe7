#pragma once

#include "gps/nmea.h"

// Parses a sentence with the parser of its id (the tests' and benchmarks'
// way to run every parser over recorded data); false for an id without one.
inline bool parseWithItsParser(const char *sentence, Nmea::MsgId id)
{
    switch (id) {
    case Nmea::RMC: {
        Nmea::RMC_Data f;
        return Nmea::parseRMC(&f, sentence);
    }
    case Nmea::GGA: {
        Nmea::GGA_Data f;
        return Nmea::parseGGA(&f, sentence);
    }
    case Nmea::GSA: {
        Nmea::GSA_Data f;
        return Nmea::parseGSA(&f, sentence);
    }
    case Nmea::GLL: {
        Nmea::GLL_Data f;
        return Nmea::parseGLL(&f, sentence);
    }
    case Nmea::GST: {
        Nmea::GST_Data f;
        return Nmea::parseGST(&f, sentence);
    }
    case Nmea::GSV: {
        Nmea::GSV_Data f;
        return Nmea::parseGSV(&f, sentence);
    }
    case Nmea::VTG: {
        Nmea::VTG_Data f;
        return Nmea::parseVTG(&f, sentence);
    }
    case Nmea::ZDA: {
        Nmea::ZDA_Data f;
        return Nmea::parseZDA(&f, sentence);
    }
    default:
        return false;
    }
}
