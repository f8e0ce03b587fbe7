#pragma once

#include "depthlayer.h"

#include "navsdk/depthinfocollection.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPainter;

namespace navsdk {

class ContourLabels;

// The depth map between holes drilled through the ice: a Delaunay
// triangulation of the holes, each triangle a plane through its three
// depths. Holes are sparse, so only neighbours are joined: a triangle stays
// only while every edge is short against the spacing of the holes at its
// ends (a hole far from the rest joins nothing) and against a fixed bound.
// The surface never reaches past the holes: outside the triangles that stay
// there is no depth. Built once per change of the holes and shared, immutable,
// with the tiles drawing it.
class HoleSurface
{
public:
    // At most this many holes are triangulated (the first given): a season's
    // holes, in a bounded time and memory.
    static constexpr size_t kMaxHoles = 4096;
    // Holes closer than this are one hole, at their mean depth.
    static constexpr double kSameHoleM = 0.5;
    // An edge may be this many times the spacing of its holes (the median
    // of their edges; the smaller of the two ends) ...
    static constexpr double kSpacingFactor = 1.8;
    // ... and never longer than this: holes are drilled 10 to 50 m apart.
    static constexpr double kMaxEdgeM = 100.0;

    // Nullptr when no triangle stands (fewer than three usable holes, a line).
    static std::shared_ptr<const HoleSurface> build(const std::vector<HoleDepth> &holes);

    QRectF bounds() const { return m_bounds; } // Mercator
    size_t triangleCount() const { return m_triangles.size(); }
    // The depth at a Mercator point, NaN where the surface has none.
    double depthAt(double x, double y) const;

    // How the soundings cover a tile pixel: they win where they are dense.
    enum class Cover { None, Fading, Whole };
    using SoundingCover = std::function<Cover(const QPointF &pixel)>;

    // Draws the surface into a tile whose pixel (0, 0) is Mercator (west,
    // north), resolution metres a pixel, side pixels across: shaded in the
    // depth layer's colours and contoured like it, except where the soundings
    // cover it; off land where water (an Alpha8 mask) says so.
    void draw(QPainter &painter, const DepthStyle &style, double west, double north,
              double resolution, int side, const QImage *water, const SoundingCover &soundings,
              ContourLabels *labels) const;

private:
    struct Triangle
    {
        int corner[3]; // vertices
        QRectF bounds; // Mercator
    };
    struct Vertex
    {
        double x, y; // Mercator
        float depthM;
    };
    // A tile being drawn, and what the surface gives way to in it.
    struct Tile
    {
        double west, north, resolution;
        int side;
        const QImage *water;
        const SoundingCover &soundings;
        QPointF toPixel(const Vertex &v) const;
        bool onLand(const QPointF &pixel) const;
    };
    // Triangles meeting a rectangle (Mercator).
    void trianglesIn(const QRectF &rect, std::vector<int> &out) const;
    // Colours every pixel of the layer whose centre one of the triangles
    // holds, by its depth on the triangle's plane, but where the soundings
    // cover the tile or the chart has land.
    void shade(const Tile &tile, const std::vector<int> &shown, const DepthStyle &style, float low,
               float high, QImage &layer) const;
    // The level's contour over the triangles, in pixels: each triangle's piece
    // joined with its neighbours' at their shared edges into lines, broken
    // where the soundings or land take over.
    void trace(const Tile &tile, const std::vector<int> &shown, float level,
               std::vector<QPolygonF> &lines) const;

    std::vector<Vertex> m_vertices;
    std::vector<Triangle> m_triangles;
    QRectF m_bounds;
};

} // namespace navsdk
