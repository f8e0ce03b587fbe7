#pragma once

// Rebuilds whole closed rings from the per-bin pieces of a binned coastline
// data set: pieces of one polygon are chained end to start, longitudes are
// unwrapped so that a ring is continuous, a ring that goes once around the
// world (Antarctica) is closed along the south pole, and every ring is
// shifted so that its west edge lies in [-180, 180).
#include <utility>
#include <vector>

struct CoastSegment
{
    int polygonId = 0;
    int level = 1;
    std::vector<std::pair<double, double>> points; // (longitude, latitude), degrees
};

struct CoastRing
{
    int polygonId = 0;
    int level = 1;
    std::vector<std::pair<double, double>> points; // closed: the last equals the first
};

// Rings of every polygon whose pieces close; pieces that do not close are
// counted in unclosed (they would be a fault of the data).
std::vector<CoastRing> assembleRings(const std::vector<CoastSegment> &segments,
                                     int *unclosed = nullptr);
