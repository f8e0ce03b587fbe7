#pragma once

#include "chartdata.h"

#include "navsdk/enums.h"

#include <QColor>
#include <QDateTime>
#include <QImage>

#include <cstdint>
#include <memory>

namespace navsdk {

class ChartSettings;
class GlobalSettings;

// A square of the web Mercator tile pyramid: zoom z has 2^z by 2^z tiles,
// x counted east from -180 degrees, y south from the north edge. x may lie
// outside [0, 2^z): the world repeats east and west.
struct TileKey
{
    int z = 0;
    int x = 0;
    int y = 0;
    bool operator==(const TileKey &o) const { return z == o.z && x == o.x && y == o.y; }
    bool operator<(const TileKey &o) const
    {
        return z != o.z ? z < o.z : x != o.x ? x < o.x : y < o.y;
    }
    TileKey wrapped() const;
    TileKey parent() const { return { z - 1, x >> 1, y >> 1 }; }
    double size() const; // Mercator metres
    double west() const; // Mercator x of the west edge
    double north() const; // Mercator y of the north edge
};

constexpr int kTilePixels = 256;
constexpr int kMaxTileZoom = 20;
// Cartridge detail replaces the world map from this zoom on.
constexpr int kDetailZoom = 8;
// Dynamic icons change their tiles this often.
constexpr qint64 kDynamicStepMs = 10 * 60 * 1000;

// Zoom whose tiles are closest to the resolution (Mercator metres per pixel).
int tileZoomFor(double resolution);

// Everything that decides what a tile looks like, read once per frame.
struct ChartStyle
{
    EChartPalette palette = ePaletteDay;
    bool coastline = true;
    bool lakes = true;
    bool depthAreas = true;
    bool contours = true;
    bool soundings = false;
    bool objects = true;
    bool grid = false;
    bool shading = false;
    double safetyDepthM = 0.0;
    double contourDepthM = 1e9;
    EMultiLayerMode gridMode = eLayerLandAndSea;
    int gridTransparency = 0;
    EDepthUnit depthUnit = eDepthMeters;
    // Easy view: no soundings nor plain contours, larger symbols and text.
    bool easyView = false;
    EChartSymbol symbol = eSymbolUSA; // the symbol set of the chart objects
    // Dynamic icons: tide and current stations drawn in their state at this
    // time (UTC milliseconds, in steps of kDynamicStepMs); 0 when off.
    qint64 dynamicTimeMs = 0;
    // Soundings reduced by the height of the nearest tide station's tide.
    bool tideCorrection = false;
    DepthStyle depth; // the depth layer of the depth logs

    // now: the time dynamic icons show (the clock when invalid).
    static ChartStyle from(const ChartSettings &settings, const GlobalSettings &global,
                           const QDateTime &now = QDateTime());
    bool operator==(const ChartStyle &o) const;
    bool operator!=(const ChartStyle &o) const { return !(*this == o); }
};

struct ChartColors
{
    QColor water, deepWater, shallowWater, land, coast, contour, text, halo, grid;
    QColor vessel; // the course and heading lines
    static ChartColors of(EChartPalette palette);
};

// Draws one tile of the chart into a 256 x 256 RGB565 image.
QImage rasterizeTile(const ChartData &data, const ChartStyle &style, const TileKey &key);

} // namespace navsdk
