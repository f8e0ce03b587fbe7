/*
 * Turns records read back from a recording into track points: add dispatches on the record type,
 * keeps the last supply reading, forwards settings to the caller and makes a point of each valid
 * RMC sentence through fixPoint.
 */
#include "trackbuilder.h"

#include "gps/nmea.h"

#include <cmath>

namespace {
constexpr double knotsToKmh = 1.852;
} // namespace

TrackBuilder::TrackBuilder(Track &track,
                           std::function<void(const SonarPathSettings &)> applySettings,
                           std::function<float()> depth)
    : m_track(track)
    , m_applySettings(std::move(applySettings))
    , m_depth(std::move(depth))
{
}

bool TrackBuilder::fixPoint(const std::string &sentence, Point &point)
{
    // Records hold sentences with the line end the recorder strips, so it is put back before
    // parsing.
    const std::string line = sentence + "\r\n";
    if (Nmea::getSentenceId(line.c_str(), false) != NmeaParser::RMC)
        return false;
    NmeaParser::RMC_Data rmc;
    if (!Nmea::parseRMC(&rmc, line.c_str()) || !rmc.valid)
        return false;
    const double lat = Nmea::minmea_tocoord(&rmc.latitude);
    const double lon = Nmea::minmea_tocoord(&rmc.longitude);
    timespec utc {};
    if (std::fabs(lat) > 90.0 || std::fabs(lon) > 180.0
        || !Nmea::toDateTime(rmc.date, rmc.time, utc))
        return false;
    // Stored in 1e-7 degrees: 45.1234567 becomes 451234567; 180 degrees is 1800000000, within
    // int32.
    point.lat = int32_t(std::lround(lat * 1e7));
    point.lon = int32_t(std::lround(lon * 1e7));
    point.utcMs = int64_t(utc.tv_sec) * 1000 + utc.tv_nsec / 1000000;
    float knots = 0.0f;
    // 10 knots gives 18.52 km/h; a missing speed gives 0.
    point.speedKmh = Nmea::minmea_tofloat(rmc.speed, knots) ? float(knots * knotsToKmh) : 0.0f;
    return true;
}

void TrackBuilder::add(const RecordFormat::Record &record)
{
    SonarPathSettings settings;
    Point point;
    switch (record.type) {
    case RecordFormat::Settings:
        if (RecordFormat::loadSettings(settings, record.data, record.size))
            m_applySettings(settings);
        break;
    case RecordFormat::Supply:
        m_supply.load(record.data, record.size);
        break;
    case RecordFormat::NmeaSentence:
        if (!fixPoint(std::string(reinterpret_cast<const char *>(record.data), record.size), point))
            break;
        // Beyond maxPoints fixes are only counted, never stored.
        if (m_track.points.size() == maxPoints) {
            ++m_track.pointsLeftOut;
            break;
        }
        // Depth is asked at the moment of the fix, so it reflects the settings and records fed
        // before it.
        point.depthM = m_depth();
        point.waterValid = m_supply.waterValid;
        point.waterCelsius = m_supply.waterValid ? m_supply.waterCelsius : 0.0f;
        m_track.points.push_back(point);
        break;
    default:
        break;
    }
}
