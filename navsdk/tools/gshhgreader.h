#pragma once

// Reads GSHHG's binned netCDF coastline files (Debian's gmt-gshhg-* packages)
// into per-bin pieces for the ring assembler.
#include "ringassembler.h"

#include <QString>

#include <functional>
#include <map>

struct GshhgData
{
    std::vector<CoastSegment> segments;
    std::map<int, double> areas;  // polygon id -> km^2; negative for river-lakes
    double binDegrees = 0;
};

// Reads the pieces of the polygons that keep(polygonId, binWest, binSouth)
// accepts for at least one of their bins (every polygon when keep is empty).
// Antarctica's grounding-line variant is left out; its ice front is land.
bool readGshhg(const QString &path, GshhgData &out, QString *error,
               const std::function<bool(double binWest, double binSouth, double binDegrees)> &keepBin = {});
