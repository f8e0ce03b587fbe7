/*
 * Rebuilds closed coastline rings from pieces grouped by polygon id. Within each polygon, pieces
 * are chained by matching the ring's current last point to another unused piece's first point,
 * using pointKey as the identity. appendUnwrapped keeps each new longitude within 180 degrees of
 * the one before it. A ring that returns to its start is closed, either directly or along the
 * south pole when it went around the world, and then shifted by shiftWest. A chain that does not
 * return to its start, or that has fewer than four points, is only counted in unclosed.
 */
#include "ringassembler.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace {

// A point's identity: micro-degrees, longitude taken modulo 360.
long long pointKey(const std::pair<double, double> &p)
{
    long long lon = std::llround(p.first * 1e6) % 360000000LL;
    if (lon < 0)
        lon += 360000000LL;
    const long long lat = std::llround(p.second * 1e6);
    // Latitude keys span ±90000000, less than the 1000000000 gap between longitude keys, so no two
    // points share a key.
    return lon * 1000000000LL + lat;
}

void appendUnwrapped(std::vector<std::pair<double, double>> &ring,
                     const std::vector<std::pair<double, double>> &piece, bool skipFirst)
{
    // The skipped first point repeats the ring's last point, perhaps 360 degrees away.
    for (size_t i = skipFirst ? 1 : 0; i < piece.size(); ++i) {
        auto p = piece[i];
        if (!ring.empty()) {
            const double previous = ring.back().first;
            // Example: previous 179.9, p -179.9. The difference is -359.8, so 360 is added, giving
            // 180.1 and a continuous ring.
            while (p.first - previous > 180.0)
                p.first -= 360.0;
            while (p.first - previous < -180.0)
                p.first += 360.0;
        }
        ring.push_back(p);
    }
}

void shiftWest(std::vector<std::pair<double, double>> &ring)
{
    double west = ring.front().first;
    for (const auto &p : ring)
        west = std::min(west, p.first);
    // Example: west 190 gives floor(370/360) = 1, so the shift is -360 and west becomes -170. West
    // -200 gives floor(-20/360) = -1, so +360 moves it to 160.
    const double shift = -360.0 * std::floor((west + 180.0) / 360.0);
    for (auto &p : ring)
        p.first += shift;
}

} // namespace

std::vector<CoastRing> assembleRings(const std::vector<CoastSegment> &segments, int *unclosed)
{
    // Pieces with fewer than two points are dropped. std::map visits the polygons in id order.
    std::map<int, std::vector<const CoastSegment *>> byPolygon;
    for (const CoastSegment &s : segments)
        if (s.points.size() >= 2)
            byPolygon[s.polygonId].push_back(&s);

    std::vector<CoastRing> rings;
    int failures = 0;
    for (const auto &[id, pieces] : byPolygon) {
        // This is a multimap because several pieces of one polygon may start at the same point.
        std::unordered_multimap<long long, size_t> byStart;
        for (size_t i = 0; i < pieces.size(); ++i)
            byStart.emplace(pointKey(pieces[i]->points.front()), i);
        std::vector<bool> used(pieces.size(), false);
        for (size_t first = 0; first < pieces.size(); ++first) {
            if (used[first])
                continue;
            CoastRing ring;
            ring.polygonId = id;
            ring.level = pieces[first]->level;
            const long long startKey = pointKey(pieces[first]->points.front());
            size_t current = first;
            bool closed = false;
            while (true) {
                used[current] = true;
                appendUnwrapped(ring.points, pieces[current]->points, !ring.points.empty());
                // A polygon is one ring: go on through every piece that
                // starts here, even when the ring already came back (a ring
                // touching a bin edge in one point comes as two loops).
                const long long endKey = pointKey(ring.points.back());
                auto range = byStart.equal_range(endKey);
                // Only unused pieces qualify, so each piece joins one ring at most.
                auto next = std::find_if(range.first, range.second,
                                         [&](const auto &e) { return !used[e.second]; });
                if (next == range.second) {
                    // A chain that ended anywhere but its start counts as a failure. Its pieces
                    // stay marked used.
                    closed = endKey == startKey;
                    break;
                }
                current = next->second;
            }
            if (!closed || ring.points.size() < 4) {
                ++failures;
                continue;
            }
            // Around the world: the end came back 360 degrees away from the
            // start. Close it along the south pole.
            const double drift = ring.points.back().first - ring.points.front().first;
            // Example: a ring from -180 that went once east around the world ends at 180. A drift
            // of 360 adds two points at latitude -90 and then the start.
            if (std::abs(drift) > 180.0) {
                const auto last = ring.points.back();
                const auto start = ring.points.front();
                ring.points.push_back({ last.first, -90.0 });
                ring.points.push_back({ start.first, -90.0 });
                ring.points.push_back(start);
            } else {
                // The last point equals the start only to micro-degrees, so it is replaced
                // exactly.
                ring.points.back() = ring.points.front();
            }
            shiftWest(ring.points);
            rings.push_back(std::move(ring));
        }
    }
    if (unclosed)
        *unclosed = failures;
    return rings;
}
