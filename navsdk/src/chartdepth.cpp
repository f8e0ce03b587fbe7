/*
 * Estimates the water depth at a Mercator point from the chart's depth contours and lake shores,
 * and prefers depth-log soundings where there are any. The constructor walks the detail tiles near
 * a box once. It keeps each tile's shore rings for the land test and cuts contours and shores into
 * segments, with shores at depth 0. at() first lets isWater rule out land, then blends the nearest
 * segment with the nearest one of another depth. The Feature pointers kept in m_tiles point into
 * data's tiles, so the ChartData must outlive the ChartDepth.
 */
#include "chartdepth.h"

#include <algorithm>
#include <cmath>

namespace navsdk {

namespace {

// The point is projected onto the line through a and b, and t is clamped to 0..1 so the foot stays
// on the segment. A zero-length segment gives t = 0, the distance to a. Example: a=(0,0),
// b=(10,0), point (15,3): t=1.5 clamps to 1, so the result is hypot(5,3)≈5.83.
double distanceToSegment(double x, double y, const QPointF &a, const QPointF &b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((x - a.x()) * dx + (y - a.y()) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (a.x() + t * dx), y - (a.y() + t * dy));
}

// Even-odd: whether a closed ring holds a point.
bool ringHolds(const Feature &ring, double x, double y)
{
    // The bounding-box test rejects most points before the crossing loop runs.
    if (!ring.bounds.contains(x, y))
        return false;
    bool inside = false;
    const auto &p = ring.points;
    // A ray toward +x flips inside at each edge it crosses; j trails i, so the last edge joins the
    // last point back to the first. The y test skips horizontal edges, so the division never
    // divides by zero.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y() > y) != (p[j].y() > y)
            && x < (p[j].x() - p[i].x()) * (y - p[i].y()) / (p[j].y() - p[i].y()) + p[i].x())
            inside = !inside;
    return inside;
}

// Depends on enum order: every kind from eKindLand through eKindPond counts as a shore ring, and
// isWater treats a higher kind as lying inside a lower one.
bool isShore(uint8_t kind)
{
    return kind >= eKindLand && kind <= eKindPond;
}

// An edge that only closes a ring clipped at its tile's border.
bool alongBorder(const QPointF &a, const QPointF &b, const QRectF &tile)
{
    // Both endpoints within kNear of the same tile edge mean the segment runs along the border; it
    // comes from clipping, not from the chart.
    constexpr double kNear = 0.5; // Mercator metres; points are micro-degrees
    const auto both = [&](double u, double v, double edge) {
        return std::abs(u - edge) < kNear && std::abs(v - edge) < kNear;
    };
    return both(a.x(), b.x(), tile.left()) || both(a.x(), b.x(), tile.right())
        || both(a.y(), b.y(), tile.top()) || both(a.y(), b.y(), tile.bottom());
}

} // namespace

ChartDepth::ChartDepth(const ChartData &data, const QRectF &box)
{
    // Lines up to kReachMM outside the box still count, since at() looks that far from any point
    // in it.
    const QRectF reach = box.adjusted(-kReachMM, -kReachMM, kReachMM, kReachMM);
    for (const auto &cartridge : data.cartridges)
        for (const ChartTile &chartTile : cartridge->tiles) {
            if (chartTile.lod != eLodDetail || !chartTile.bounds.intersects(reach))
                continue;
            Tile tile { chartTile.bounds, {}, false };
            for (const Feature &f : chartTile.features) {
                // Every shore ring of a tile is kept for the land test, even one outside reach; a
                // single lake ring sets hasLake.
                if (isShore(f.kind)) {
                    tile.shores.push_back(&f);
                    tile.hasLake = tile.hasLake || f.kind == eKindLake;
                }
                if ((f.kind != eKindContour && !isShore(f.kind)) || !f.bounds.intersects(reach)
                    || f.points.size() < 2)
                    continue;
                // The contour value is divided by 100, so 550 gives 5.5 m.
                const float depthM = f.kind == eKindContour ? f.value / 100.0f : 0.0f;
                for (size_t i = 1; i < f.points.size(); ++i) {
                    const QPointF &a = f.points[i - 1], &b = f.points[i];
                    // A line a cartridge repeats in each of its tiles counts
                    // once, in the tile that holds it.
                    if (!chartTile.bounds.contains((a + b) / 2) || alongBorder(a, b, chartTile.bounds))
                        continue;
                    if (std::max(a.x(), b.x()) >= reach.left()
                        && std::min(a.x(), b.x()) <= reach.right()
                        && std::max(a.y(), b.y()) >= reach.top()
                        && std::min(a.y(), b.y()) <= reach.bottom())
                        m_lines.push_back({ a, b, depthM });
                }
            }
            // A tile is pushed even when it yields no segments, so that isWater still covers its
            // area.
            m_tiles.push_back(std::move(tile));
        }
    // Only shores: no depth to tell.
    if (std::all_of(m_lines.begin(), m_lines.end(), [](const Segment &s) { return s.depthM == 0; }))
        m_lines.clear();
}

// In a lake or a pond, or, in a tile without lakes, outside every land.
bool ChartDepth::isWater(double x, double y) const
{
    // The first collected tile whose bounds hold the point decides.
    for (const Tile &tile : m_tiles) {
        if (!tile.bounds.contains(x, y))
            continue;
        int innermost = 0;
        for (const Feature *shore : tile.shores)
            if (shore->kind > innermost && ringHolds(*shore, x, y))
                innermost = shore->kind;
        // Held by no ring: water in a tile without lakes, land around the lakes in a tile that has
        // them.
        if (innermost == 0)
            return !tile.hasLake;
        return innermost == eKindLake || innermost == eKindPond;
    }
    // A point in no collected tile is not water, so at() returns NaN there.
    return false;
}

float ChartDepth::at(double x, double y) const
{
    if (m_lines.empty() || !isWater(x, y))
        return NAN;
    // Both distances start at kReachMM, so only segments nearer than that count.
    double nearest = kReachMM, other = kReachMM;
    float nearestM = NAN, otherM = NAN;
    for (const Segment &s : m_lines) {
        // Most lines are farther than both found so far: their boxes say so.
        const double boxX = std::max({ std::min(s.a.x(), s.b.x()) - x, x - std::max(s.a.x(), s.b.x()), 0.0 });
        const double boxY = std::max({ std::min(s.a.y(), s.b.y()) - y, y - std::max(s.a.y(), s.b.y()), 0.0 });
        // The box gap is a lower bound on the segment's distance, and nearest never exceeds other,
        // so the segment can improve neither.
        if (boxX >= other || boxY >= other)
            continue;
        const double d = distanceToSegment(x, y, s.a, s.b);
        if (d < nearest) {
            // A nearer line of another depth pushes the old nearest into other. One of the same
            // depth only replaces nearest, so other always keeps a different depth.
            if (nearestM != s.depthM) {
                other = nearest;
                otherM = nearestM;
            }
            nearest = d;
            nearestM = s.depthM;
        } else if (d < other && s.depthM != nearestM) {
            other = d;
            otherM = s.depthM;
        }
    }
    if (std::isnan(otherM))
        return nearestM;
    // Each depth is weighted by the other's distance. Example: 2 m at 100 and 4 m at 300 gives
    // (2·300+4·100)/400 = 2.5 m.
    return float((nearestM * other + otherM * nearest) / (nearest + other));
}

float ChartDepth::under(const ChartData &data, double x, double y, double mercatorPerMetre)
{
    if (data.depth) {
        // Ground metres are turned into Mercator: 15 m at 2 Mercator per metre reaches 30.
        const double reach = kSoundingReachM * mercatorPerMetre;
        double sum = 0, weight = 0;
        for (const auto &block : data.depth->shown(true)) {
            if (!block->bounds.adjusted(-reach, -reach, reach, reach).contains(x, y))
                continue;
            for (const DepthPoint &p : block->points) {
                const double d = std::hypot(p.x - x, p.y - y);
                if (d < reach) {
                    // The weight falls off linearly. Example with reach 30: 3 m at d=0 and 5 m at
                    // d=20 give (90+50)/40 = 3.5 m.
                    sum += (reach - d) * p.depthM;
                    weight += reach - d;
                }
            }
        }
        if (weight > 0)
            return float(sum / weight);
    }
    // With a zero-size box, the constructor still gathers every line within kReachMM of the point.
    return ChartDepth(data, QRectF(x, y, 0, 0)).at(x, y);
}

} // namespace navsdk
