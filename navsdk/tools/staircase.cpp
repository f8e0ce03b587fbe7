#include "staircase.h"

#include <algorithm>
#include <cmath>

namespace {

// A step of the grid is 3 arc seconds (0.00083 degrees) along a row or a
// column, or a diagonal; a run of up to three steps is one edge.
constexpr double kLongestStep = 0.0026;
// A corner is cut at most this far along each of its edges (degrees, about
// one step of the grid).
constexpr double kMaxCut = 0.001;

bool gridStep(const std::pair<double, double> &a, const std::pair<double, double> &b)
{
    const double dx = std::abs(b.first - a.first), dy = std::abs(b.second - a.second);
    const double longer = std::max(dx, dy), shorter = std::min(dx, dy);
    return longer > 0 && longer <= kLongestStep
        && (shorter <= 0.05 * longer || longer - shorter <= 0.15 * longer);
}

bool same(const std::pair<double, double> &a, const std::pair<double, double> &b)
{
    return std::abs(a.first - b.first) < 1e-9 && std::abs(a.second - b.second) < 1e-9;
}

std::pair<double, double> toward(const std::pair<double, double> &from,
                                 const std::pair<double, double> &to, double t)
{
    const double dx = to.first - from.first, dy = to.second - from.second;
    const double length = std::hypot(dx, dy);
    const double cut = std::min(t * length, kMaxCut);
    const double f = length > 0 ? cut / length : 0.0;
    return { from.first + dx * f, from.second + dy * f };
}

// Cuts the flagged corners of an open list of a closed ring's points (no
// repeated last point) at t of their edges; returns the new flags: the
// points a cut made.
void cutCorners(CoastPoints &points, std::vector<bool> &flags, double t)
{
    const size_t n = points.size();
    CoastPoints out;
    std::vector<bool> made;
    out.reserve(2 * n);
    made.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        const auto &prev = points[(i + n - 1) % n], &p = points[i], &next = points[(i + 1) % n];
        if (!flags[i]) {
            out.push_back(p);
            made.push_back(false);
            continue;
        }
        const auto in = toward(p, prev, t), outPoint = toward(p, next, t);
        if (out.empty() || !same(out.back(), in)) {
            out.push_back(in);
            made.push_back(true);
        }
        out.push_back(outPoint);
        made.push_back(true);
    }
    // Halfway cuts of both ends of the last edge meet at the first point.
    if (out.size() > 1 && same(out.back(), out.front())) {
        out.pop_back();
        made.pop_back();
    }
    points.swap(out);
    flags.swap(made);
}

} // namespace

CoastPoints smoothStaircase(const CoastPoints &ring)
{
    if (ring.size() < 4)
        return ring;
    CoastPoints points(ring.begin(), ring.end() - 1);
    const size_t n = points.size();
    std::vector<bool> flags(n);
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        flags[i] = gridStep(points[(i + n - 1) % n], points[i])
            && gridStep(points[i], points[(i + 1) % n]);
        any = any || flags[i];
    }
    if (!any)
        return ring;
    cutCorners(points, flags, 0.5);
    cutCorners(points, flags, 0.25);
    points.push_back(points.front());
    return points;
}
