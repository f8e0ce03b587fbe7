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
    std::map<int, double> areas; // polygon id -> km^2; negative for river-lakes
    double binDegrees = 0;
};

// Reads the pieces of the polygons whose bounds keep accepts (every polygon
// when keep is empty); bounds in degrees, longitude counted 0..360 east.
// Antarctica's grounding-line variant is left out; its ice front is land.
using BoundsFilter = std::function<bool(double west, double south, double east, double north)>;
bool readGshhg(const QString &path, GshhgData &out, QString *error, const BoundsFilter &keep = {});
