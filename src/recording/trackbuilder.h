#pragma once

#include "recordformat.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An export's handling of a recording's records other than the pings, which
// come from the card and may be anything: every valid RMC fix becomes a track
// point with the depth of that moment and the water temperature last
// recorded; a settings record goes to the sonar path the depth comes from.
class TrackBuilder
{
public:
    // About 28 hours of fixes, a GPX file of about 25 MB: the rest of a
    // longer recording is left out (and counted).
    static constexpr size_t maxPoints = 100000;

    struct Point
    {
        int64_t utcMs = 0;
        int32_t lat = 0; // 1e-7 degree
        int32_t lon = 0;
        float speedKmh = 0.0f;
        float depthM = 0.0f; // 0: no bottom found yet
        float waterCelsius = 0.0f;
        bool waterValid = false;
    };
    struct Track
    {
        QString name; // the recording's file name without its extension
        std::vector<Point> points;
        bool damaged = false; // read up to damage in the file
        int pointsLeftOut = 0; // beyond maxPoints
        bool cutShort = false; // the export's work bound reached
    };

    // applySettings receives each settings record; depth gives the depth
    // the sonar path shows now.
    TrackBuilder(Track &track, std::function<void(const SonarPathSettings &)> applySettings,
                 std::function<float()> depth);

    void add(const RecordFormat::Record &record);

    // A receiver's sentence as a point without depth: false for one that is
    // no valid RMC with a date and a position on the globe.
    static bool fixPoint(const std::string &sentence, Point &point);

private:
    Track &m_track;
    std::function<void(const SonarPathSettings &)> m_applySettings;
    std::function<float()> m_depth;
    RecordFormat::SupplyReading m_supply;
};
