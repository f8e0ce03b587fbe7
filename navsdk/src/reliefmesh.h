#pragma once

#include <cstdint>
#include <vector>

namespace navsdk {

struct ChartData;
struct ChartStyle;
struct TileKey;

// A tile's bottom in relief for the tilted view: a grid of vertices over the
// tile, each lowered by the depth under it and shaded by a light from the
// north-west, so that the tile's picture (the depth colours and contours
// already in it) lies draped over the bottom. Land and water without a depth
// stay at the surface.
struct ReliefMesh
{
    // A side: 81 vertices and 128 triangles a tile. A tile spans about as
    // many pixels as it has, so a cell is some 32 pixels wide, fine enough
    // for a reef, while software drawing (triangle setup) stays affordable.
    static constexpr int kCells = 8;
    static constexpr int kNodes = kCells + 1;
    // The depths are sampled twice as finely, and a sample past the tile on
    // every side, so that the slopes shading a vertex are its own and those
    // at the tile's edges match its neighbours'.
    static constexpr int kSampleCells = 2 * kCells;
    static constexpr int kSampled = kSampleCells + 3;
    // The bottom of a lake of 2 to 11 m spread over kilometres is too flat
    // to see at its true scale: 25 times turns a reef's 1 to 2 degree
    // drop-off into a slope of 25 to 40 degrees and a 10 m basin into
    // 250 m, about a tenth of the ground a tilted view at a lake's zoom
    // shows, so the bottom reads without hiding the ground beyond it.
    static constexpr double kExaggeration = 25.0;

    struct Vertex
    {
        float x = 0, y = 0; // across the tile, 0 to 1, east and south from its north-west corner
        float height = 0; // Mercator metres, negative below the surface
        float shade = 1; // 1 where flat
    };

    // kNodes² vertices row by row from the north-west, or none: no depth in
    // the tile, flat.
    std::vector<Vertex> vertices;
    bool isFlat() const { return vertices.empty(); }

    // From the depths at the kSampled² samples (metres, NaN where none), row
    // by row from the north-west (the tile's corner is sample (1, 1)), over a
    // tile tileSize Mercator metres across where a metre on the ground is
    // mercatorPerMetre Mercator metres.
    static ReliefMesh build(const float *depthM, double tileSize, double mercatorPerMetre);
    // The depths at the tile's kSampled² samples: the depth layer's soundings
    // where they are dense, else the chart's depth; NaN where neither says.
    static void depthsOf(const ChartData &data, const ChartStyle &style, const TileKey &key,
                         float *depthM);
    // The triangles of every mesh, as indices into its vertices.
    static const std::vector<uint16_t> &triangles();
};

} // namespace navsdk
