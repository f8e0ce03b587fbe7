/*
 * Turns a tile's depth samples into a shaded height grid and supplies the triangle list that joins
 * it. depthsOf fills the sample array, taking the depth layer's nodes first and then the chart's
 * depth wherever a sample is still NaN. build lowers each vertex by its exaggerated depth and
 * shades it from central-difference slopes. triangles gives one fixed index list shared by every
 * non-flat mesh.
 */
#include "reliefmesh.h"

#include "chartdepth.h"
#include "tilerasterizer.h"

#include <algorithm>
#include <cmath>

namespace navsdk {

namespace {

// A light from the north-west, 45 degrees up: lit slopes face it, the
// others fall into shade, the usual light of a relief map.
constexpr double kLightX = -0.5, kLightY = 0.5, kLightZ = 0.70710678;
constexpr float kDarkest = 0.45f, kBrightest = 1.3f;

} // namespace

ReliefMesh ReliefMesh::build(const float *depthM, double tileSize, double mercatorPerMetre)
{
    ReliefMesh mesh;
    // With no positive depth anywhere, the mesh stays empty and is treated as flat.
    if (std::none_of(depthM, depthM + kSampled * kSampled, [](float d) { return d > 0; }))
        return mesh;
    mesh.vertices.resize(kNodes * kNodes);
    const double scale = kExaggeration * mercatorPerMetre;
    // Sample (i, j) of the tile; -1 and kSampleCells + 1 are the ring around it.
    const auto heightAt = [&](int i, int j) {
        // Offset by one because sample (0, 0) lies in the ring outside the tile; i = -1 reads
        // column 0.
        const float d = depthM[(j + 1) * kSampled + i + 1];
        // NaN, zero and land depths all stay at the surface.
        return d > 0 ? -d * scale : 0.0;
    };
    const double spacing = tileSize / kSampleCells;
    // 16 sample cells over 8 mesh cells, so vertex 8 sits on sample 16, the tile's east edge.
    constexpr int step = kSampleCells / kCells;
    for (int j = 0; j < kNodes; ++j)
        for (int i = 0; i < kNodes; ++i) {
            const int si = i * step, sj = j * step;
            const double dzdx = (heightAt(si + 1, sj) - heightAt(si - 1, sj)) / (2 * spacing);
            // Reversed because j grows southward.
            const double dzdy = (heightAt(si, sj - 1) - heightAt(si, sj + 1)) / (2 * spacing);
            // The normal (-dzdx, -dzdy, 1), against a flat ground's light.
            const double lit = (-dzdx * kLightX - dzdy * kLightY + kLightZ)
                / std::sqrt(dzdx * dzdx + dzdy * dzdy + 1) / kLightZ;
            Vertex &v = mesh.vertices[size_t(j * kNodes + i)];
            v.x = float(i) / kCells;
            v.y = float(j) / kCells;
            v.height = float(heightAt(si, sj));
            // On flat ground lit is kLightZ / 1 / kLightZ = 1.
            v.shade = std::clamp(float(lit), kDarkest, kBrightest);
        }
    return mesh;
}

void ReliefMesh::depthsOf(const ChartData &data, const ChartStyle &style, const TileKey &key,
                          float *depthM)
{
    // Below kDetailZoom every sample stays NaN, so build returns a flat mesh.
    std::fill(depthM, depthM + kSampled * kSampled, NAN);
    if (key.z < kDetailZoom)
        return;
    const double west = key.west(), north = key.north(), size = key.size();
    if (data.depth)
        depthLayerNodes(*data.depth, style.depth, west, north, size, kSampleCells, 1, depthM);
    const double spacing = size / kSampleCells;
    // Widened by one spacing on every side so the ring samples lie inside the chart's area.
    const ChartDepth chart(data, QRectF(west - spacing, north - size - spacing, size + 2 * spacing,
                                        size + 2 * spacing));
    if (chart.isEmpty())
        return;
    for (int j = 0; j < kSampled; ++j)
        for (int i = 0; i < kSampled; ++i)
            if (std::isnan(depthM[j * kSampled + i]))
                depthM[j * kSampled + i]
                    = chart.at(west + (i - 1) * spacing, north - (j - 1) * spacing);
}

const std::vector<uint16_t> &ReliefMesh::triangles()
{
    // Built once on first use, since every mesh has the same grid.
    static const std::vector<uint16_t> indices = [] {
        std::vector<uint16_t> out;
        out.reserve(kCells * kCells * 6);
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i) {
                const auto at = [](int x, int y) { return uint16_t(y * kNodes + x); };
                // Two triangles per cell give 128 triangles; every index stays below 81, so
                // uint16_t suffices.
                out.insert(out.end(), { at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j),
                                        at(i + 1, j + 1), at(i, j + 1) });
            }
        return out;
    }();
    return indices;
}

} // namespace navsdk
