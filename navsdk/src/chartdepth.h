#pragma once

#include "chartdata.h"

#include <QRectF>

#include <vector>

namespace navsdk {

// The depth a chart gives between its lines: its depth contours, and the
// shore of a lake or pond as depth 0, read once for a box and asked at any
// point inside it. The chart has no depth on land, nor farther than
// kReachMM from every line.
class ChartDepth
{
public:
    // Mercator metres: far enough for the middle of a lake's broad basin
    // to see the contour around it.
    static constexpr double kReachMM = 3000.0;

    // The detail cartridges' lines within reach of box (Mercator).
    ChartDepth(const ChartData &data, const QRectF &box);

    bool isEmpty() const { return m_lines.empty(); }
    // The depth at a point (Mercator) where a metre on the ground is
    // mercatorPerMetre: the mean of the depth logs' soundings within
    // kSoundingReachM, the nearer weighing more, else the chart's; NaN where
    // neither says.
    static float under(const ChartData &data, double x, double y, double mercatorPerMetre);
    static constexpr double kSoundingReachM = 15.0;

    // Metres at a point (Mercator): between the nearest line and the nearest
    // one of another depth, weighted by their distances; the nearest line's
    // depth where it is the only one within reach; NaN on land or out of
    // reach.
    float at(double x, double y) const;

private:
    struct Segment
    {
        QPointF a, b;
        float depthM;
    };
    // The detail tile holding a point, with its shores.
    struct Tile
    {
        QRectF bounds;
        std::vector<const Feature *> shores;
        bool hasLake = false;
    };
    bool isWater(double x, double y) const;

    std::vector<Segment> m_lines;
    std::vector<Tile> m_tiles;
};

} // namespace navsdk
