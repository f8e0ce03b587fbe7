/*
 * Builds a depth surface from drilled holes and draws it into map tiles. In build, sites filters,
 * projects and merges the holes into local metres. The points are then jittered and triangulated
 * by delaunay. Each hole's spacing is the median length of its edges. A triangle is kept only if
 * all its edges are short against that spacing and kMaxEdgeM and it is not a sliver, and its
 * corners become Mercator vertices. In draw, trianglesIn picks the triangles touching the tile,
 * shade fills pixels by planar interpolation, and trace chains the level crossings into polylines.
 * The result is masked by the water image and composited with labels. Once built, the surface is
 * only read.
 */
#include "holesurface.h"

#include "contourlabels.h"

#include "navsdk/geo.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace navsdk {

namespace {

// A triangle thinner than this share of its longest edge joins holes in a
// row: it says nothing of the water beside them.
constexpr double kSliverHeight = 0.05;
// Holes are moved by up to this much (metres) before triangulating, so that
// holes drilled on an exact grid or in an exact row have one Delaunay
// triangulation rather than a choice left to rounding.
constexpr double kJitterM = 1e-3;

// One hole after filtering; count is how many holes closer than kSameHoleM were averaged into it.
struct Site
{
    double gx = 0.0, gy = 0.0; // ground metres from the holes' middle
    double latitude = 0.0, longitude = 0.0, depthM = 0.0;
    int count = 1;
};

// A triangle (indices into the point list) with its circumcircle's centre and squared radius, used
// for the in-circle test.
struct Circle
{
    int corner[3];
    double cx, cy, r2;
};

double jitter(uint32_t seed)
{
    // A multiplicative hash, so the offset depends only on the seed and a rebuild from the same
    // holes triangulates identically. The result lies in [-kJitterM, kJitterM] in steps of
    // kJitterM / 1000: remainder 0 gives -1 mm, 2000 gives +1 mm.
    seed *= 2654435761u;
    seed ^= seed >> 15;
    return (double(seed % 2001u) / 1000.0 - 1.0) * kJitterM;
}

// Delaunay triangles of the points, sorted by x, by Bowyer and Watson's
// insertion with a triangle around them all. Triangles whose circle lies
// wholly west of the next point can no longer change and are set aside, so
// a point is tested against the triangles near its column only.
std::vector<Circle> delaunay(std::vector<QPointF> points)
{
    // Needs at least one point; build only calls this with three or more. The vector is taken by
    // value because three bounding corners are appended to it.
    const int n = int(points.size());
    double x0 = points[0].x(), x1 = x0, y0 = points[0].y(), y1 = y0;
    for (const QPointF &p : points) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    // The floor of 1 gives the bounding triangle a real size even when every point is at one
    // place.
    const double size = std::max({ x1 - x0, y1 - y0, 1.0 });
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    // Indices n, n+1 and n+2 form a triangle twenty extents wide, so every real point lies well
    // inside its circumcircle.
    points.emplace_back(mx - 20 * size, my - size);
    points.emplace_back(mx, my + 20 * size);
    points.emplace_back(mx + 20 * size, my - size);

    const auto circle = [&points](int a, int b, int c) {
        const QPointF &pa = points[size_t(a)], &pb = points[size_t(b)], &pc = points[size_t(c)];
        double d = 2
            * (pa.x() * (pb.y() - pc.y()) + pb.x() * (pc.y() - pa.y())
               + pc.x() * (pa.y() - pb.y()));
        if (d == 0)
            d = 1e-30;
        const double a2 = pa.x() * pa.x() + pa.y() * pa.y();
        const double b2 = pb.x() * pb.x() + pb.y() * pb.y();
        const double c2 = pc.x() * pc.x() + pc.y() * pc.y();
        Circle t { { a, b, c }, 0, 0, 0 };
        t.cx = (a2 * (pb.y() - pc.y()) + b2 * (pc.y() - pa.y()) + c2 * (pa.y() - pb.y())) / d;
        t.cy = (a2 * (pc.x() - pb.x()) + b2 * (pa.x() - pc.x()) + c2 * (pb.x() - pa.x())) / d;
        t.r2 = (pa.x() - t.cx) * (pa.x() - t.cx) + (pa.y() - t.cy) * (pa.y() - t.cy);
        return t;
    };

    std::vector<Circle> open { circle(n, n + 1, n + 2) }, done;
    std::vector<std::pair<int, int>> edges;
    for (int i = 0; i < n; ++i) {
        const QPointF &p = points[size_t(i)];
        edges.clear();
        for (size_t k = 0; k < open.size();) {
            const Circle &t = open[k];
            const double dx = p.x() - t.cx, dy = p.y() - t.cy;
            // The circle's east edge (cx + r) lies west of p. Because points arrive in increasing
            // x, no later point can fall inside it, so the triangle is final.
            const bool west = dx > 0 && dx * dx > t.r2;
            if (west)
                done.push_back(t);
            // A triangle whose circle holds p belongs to the cavity p re-triangulates, and its
            // edges are collected with the lower index first. A final triangle is only moved out
            // of open.
            if (west || dx * dx + dy * dy < t.r2) {
                if (!west)
                    for (int e = 0; e < 3; ++e) {
                        const int a = t.corner[e], b = t.corner[(e + 1) % 3];
                        edges.emplace_back(std::min(a, b), std::max(a, b));
                    }
                // Swap-and-pop removal; k is not advanced, so the triangle moved into slot k is
                // tested next.
                open[k] = open.back();
                open.pop_back();
                continue;
            }
            ++k;
        }
        // The cavity's outline: the edges only one removed triangle had.
        std::sort(edges.begin(), edges.end());
        // After sorting, an edge shared by two cavity triangles appears twice in a row and is
        // interior. Each edge that appears once is joined to the new point.
        for (size_t e = 0; e < edges.size();) {
            if (e + 1 < edges.size() && edges[e] == edges[e + 1]) {
                e += 2;
                continue;
            }
            open.push_back(circle(edges[e].first, edges[e].second, i));
            ++e;
        }
    }
    done.insert(done.end(), open.begin(), open.end());
    // Drops every triangle that touches a bounding corner, leaving only triangles among the real
    // points.
    done.erase(std::remove_if(done.begin(), done.end(),
                              [n](const Circle &t) {
                                  return t.corner[0] >= n || t.corner[1] >= n || t.corner[2] >= n;
                              }),
               done.end());
    return done;
}

// The holes with a usable position and depth, the first kMaxHoles, in ground
// metres around their middle; holes at one place merged. Sorted by x.
std::vector<Site> sites(const std::vector<HoleDepth> &holes, size_t most)
{
    std::vector<Site> out;
    double latSum = 0, lonSum = 0;
    for (const HoleDepth &h : holes) {
        // The cap counts accepted holes, so rejected holes do not use up places among the first
        // most.
        if (out.size() == most)
            break;
        // The conditions are written as negations so that NaN coordinates or depths, which fail
        // every comparison, are rejected too.
        if (!(std::abs(h.latitude) < kMaxMercatorLatitude) || !(std::abs(h.longitude) <= 180)
            || !(h.depthM > 0 && h.depthM < 12000))
            continue;
        Site s;
        s.latitude = h.latitude;
        s.longitude = h.longitude;
        s.depthM = h.depthM;
        latSum += h.latitude;
        lonSum += h.longitude;
        out.push_back(s);
    }
    if (out.empty())
        return out;
    const double lat0 = latSum / out.size(), lon0 = lonSum / out.size();
    const double metresPerDegree = kEarthRadius * M_PI / 180;
    for (Site &s : out) {
        // Flat projection about the mean position: a degree of longitude is shortened by
        // cos(lat0). At lat0 = 60 it spans half the metres of a degree of latitude.
        s.gx = (s.longitude - lon0) * metresPerDegree * std::cos(lat0 * M_PI / 180);
        s.gy = (s.latitude - lat0) * metresPerDegree;
    }
    std::sort(out.begin(), out.end(), [](const Site &a, const Site &b) { return a.gx < b.gx; });
    std::vector<Site> merged;
    std::vector<bool> taken(out.size(), false);
    for (size_t i = 0; i < out.size(); ++i) {
        if (taken[i])
            continue;
        Site s = out[i];
        // Only holes less than kSameHoleM east of out[i] are scanned. Merging is measured from
        // out[i], not chained: holes 0, 0.4 and 0.8 m east give {0, 0.4} and {0.8}.
        for (size_t j = i + 1; j < out.size() && out[j].gx - out[i].gx < HoleSurface::kSameHoleM;
             ++j)
            if (!taken[j]
                && std::hypot(out[j].gx - out[i].gx, out[j].gy - out[i].gy)
                    < HoleSurface::kSameHoleM) {
                taken[j] = true;
                s.latitude += out[j].latitude;
                s.longitude += out[j].longitude;
                s.depthM += out[j].depthM;
                ++s.count;
            }
        // Position and depth become means; gx and gy stay those of the first hole in the group.
        s.latitude /= s.count;
        s.longitude /= s.count;
        s.depthM /= s.count;
        merged.push_back(s);
    }
    return merged;
}

uint64_t edgeKey(int a, int b)
{
    // Order-free key for an edge between non-negative indices: the smaller index fills the high 32
    // bits, so (a, b) and (b, a) match.
    return uint64_t(uint32_t(std::min(a, b))) << 32 | uint32_t(std::max(a, b));
}

double cross(const QPointF &a, const QPointF &b)
{
    // z of the 2D cross product: twice the signed area of the triangle on a and b.
    return a.x() * b.y() - a.y() * b.x();
}

} // namespace

std::shared_ptr<const HoleSurface> HoleSurface::build(const std::vector<HoleDepth> &holes)
{
    const std::vector<Site> site = sites(holes, kMaxHoles);
    const int n = int(site.size());
    if (n < 3)
        return nullptr;
    std::vector<QPointF> points;
    points.reserve(size_t(n) + 3);
    for (int i = 0; i < n; ++i)
        points.emplace_back(site[size_t(i)].gx + jitter(uint32_t(2 * i)),
                            site[size_t(i)].gy + jitter(uint32_t(2 * i + 1)));
    const std::vector<Circle> triangles = delaunay(std::move(points));

    // Each hole's spacing: the median of its edges.
    const auto length = [&site](int a, int b) {
        return std::hypot(site[size_t(a)].gx - site[size_t(b)].gx,
                          site[size_t(a)].gy - site[size_t(b)].gy);
    };
    std::vector<uint64_t> edges;
    for (const Circle &t : triangles)
        for (int e = 0; e < 3; ++e)
            edges.push_back(edgeKey(t.corner[e], t.corner[(e + 1) % 3]));
    std::sort(edges.begin(), edges.end());
    // Each edge is counted once, so a hole's list holds one length per neighbour.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::vector<double>> incident(static_cast<size_t>(n));
    for (const uint64_t e : edges) {
        const int a = int(e >> 32), b = int(uint32_t(e));
        incident[size_t(a)].push_back(length(a, b));
        incident[size_t(b)].push_back(length(a, b));
    }
    std::vector<double> spacing(size_t(n), 0.0);
    for (int i = 0; i < n; ++i) {
        std::vector<double> &l = incident[size_t(i)];
        if (l.empty())
            continue;
        // Upper median: lengths 10, 20, 30 and 40 give index 2, so 30.
        std::nth_element(l.begin(), l.begin() + l.size() / 2, l.end());
        spacing[size_t(i)] = l[l.size() / 2];
    }

    auto surface = std::make_shared<HoleSurface>();
    std::vector<int> vertexOf(size_t(n), -1);
    for (const Circle &t : triangles) {
        double longest = 0;
        // Every edge must be at most min(kMaxEdgeM, kSpacingFactor × the smaller spacing of its
        // ends). Spacings of 20 and 30 m allow 36 m.
        bool near = true;
        for (int e = 0; e < 3; ++e) {
            const int a = t.corner[e], b = t.corner[(e + 1) % 3];
            const double l = length(a, b);
            longest = std::max(longest, l);
            near = near
                && l <= std::min(kMaxEdgeM,
                                 kSpacingFactor * std::min(spacing[size_t(a)], spacing[size_t(b)]));
        }
        const Site &a = site[size_t(t.corner[0])], &b = site[size_t(t.corner[1])],
                   &c = site[size_t(t.corner[2])];
        const double twiceArea
            = std::abs((b.gx - a.gx) * (c.gy - a.gy) - (b.gy - a.gy) * (c.gx - a.gx));
        // twiceArea equals longest edge × height over it, so this drops triangles whose height is
        // under 5% of that edge: under 2 m on a 40 m edge.
        if (!near || twiceArea < kSliverHeight * longest * longest)
            continue;
        Triangle kept;
        double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
        for (int k = 0; k < 3; ++k) {
            const int i = t.corner[k];
            // A hole gets a vertex only when its first kept triangle reaches it, so holes in no
            // kept triangle are left out of m_vertices.
            if (vertexOf[size_t(i)] < 0) {
                const Site &s = site[size_t(i)];
                vertexOf[size_t(i)] = int(surface->m_vertices.size());
                surface->m_vertices.push_back(
                    { LongitudeToMM(s.longitude), LatitudeToMM(s.latitude), float(s.depthM) });
            }
            kept.corner[k] = vertexOf[size_t(i)];
            const Vertex &v = surface->m_vertices[size_t(kept.corner[k])];
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        kept.bounds = QRectF(QPointF(x0, y0), QPointF(x1, y1));
        surface->m_triangles.push_back(kept);
        surface->m_bounds
            = surface->m_bounds.isNull() ? kept.bounds : surface->m_bounds | kept.bounds;
    }
    if (surface->m_triangles.empty())
        return nullptr;
    return surface;
}

void HoleSurface::trianglesIn(const QRectF &rect, std::vector<int> &out) const
{
    out.clear();
    // A linear scan over every triangle; bounds that only touch rect still count.
    for (size_t i = 0; i < m_triangles.size(); ++i) {
        const QRectF &b = m_triangles[i].bounds;
        if (b.left() <= rect.right() && b.right() >= rect.left() && b.top() <= rect.bottom()
            && b.bottom() >= rect.top())
            out.push_back(int(i));
    }
}

double HoleSurface::depthAt(double x, double y) const
{
    for (const Triangle &t : m_triangles) {
        const QRectF &b = t.bounds;
        // Cheap bounds check before the barycentric test.
        if (x < b.left() || x > b.right() || y < b.top() || y > b.bottom())
            continue;
        const Vertex &a = m_vertices[size_t(t.corner[0])], &v1 = m_vertices[size_t(t.corner[1])],
                     &v2 = m_vertices[size_t(t.corner[2])];
        const QPointF e1(v1.x - a.x, v1.y - a.y), e2(v2.x - a.x, v2.y - a.y), p(x - a.x, y - a.y);
        const double area = cross(e1, e2);
        // Barycentric weights of v1 and v2 as ratios of cross products. The sign of area cancels
        // out, so the corners' winding does not matter.
        const double w1 = cross(p, e2) / area, w2 = cross(e1, p) / area;
        constexpr double kOnEdge = 1e-9;
        // The tolerance lets points on an edge or corner match despite rounding. The first
        // matching triangle wins, and neighbours agree along a shared edge.
        if (w1 < -kOnEdge || w2 < -kOnEdge || w1 + w2 > 1 + kOnEdge)
            continue;
        return a.depthM + w1 * (v1.depthM - a.depthM) + w2 * (v2.depthM - a.depthM);
    }
    return NAN;
}

QPointF HoleSurface::Tile::toPixel(const Vertex &v) const
{
    // Mercator y grows north and pixel y grows down, hence north - y.
    return QPointF((v.x - west) / resolution, (north - v.y) / resolution);
}

bool HoleSurface::Tile::onLand(const QPointF &pixel) const
{
    const int x = int(std::floor(pixel.x())), y = int(std::floor(pixel.y()));
    // Land is a mask byte below 128. Without a mask, or outside the tile, a pixel is not land.
    return water && x >= 0 && y >= 0 && x < side && y < side && water->constScanLine(y)[x] < 128;
}

void HoleSurface::shade(const Tile &tile, const std::vector<int> &shown, const DepthStyle &style,
                        float low, float high, QImage &layer) const
{
    // The colours by the centimetre (coarser over a deep range): a tile's
    // pixels share a few hundred depths, and the bands' edges move by half
    // a centimetre at most.
    const double colourStep = std::max(0.01, (high - low) / 4095.0);
    std::vector<QRgb> colours(size_t((high - low) / colourStep) + 2);
    for (size_t k = 0; k < colours.size(); ++k)
        colours[k] = depthColor(low + k * colourStep, style).rgba();
    // Rounds to the nearest entry and clamps at both ends, so depths slightly outside [low, high]
    // take the end colours.
    const auto colourOf = [&](double depthM) {
        return colours[std::min(colours.size() - 1,
                                size_t(std::max(0L, std::lround((depthM - low) / colourStep))))];
    };
    const int side = tile.side;
    for (const int index : shown) {
        const Triangle &t = m_triangles[size_t(index)];
        QPointF p[3];
        float d[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = tile.toPixel(m_vertices[size_t(t.corner[k])]);
            d[k] = m_vertices[size_t(t.corner[k])].depthM;
        }
        // Area in pixels. A triangle collapsed to a line on screen is skipped before the weights
        // divide by it.
        const double area = cross(p[1] - p[0], p[2] - p[0]);
        if (area == 0)
            continue;
        // The triangle's pixel box, clipped to the tile.
        const int x0 = std::max(0, int(std::floor(std::min({ p[0].x(), p[1].x(), p[2].x() }))));
        const int x1
            = std::min(side - 1, int(std::ceil(std::max({ p[0].x(), p[1].x(), p[2].x() }))));
        const int y0 = std::max(0, int(std::floor(std::min({ p[0].y(), p[1].y(), p[2].y() }))));
        const int y1
            = std::min(side - 1, int(std::ceil(std::max({ p[0].y(), p[1].y(), p[2].y() }))));
        for (int y = y0; y <= y1; ++y) {
            auto *line = reinterpret_cast<QRgb *>(layer.scanLine(y));
            for (int x = x0; x <= x1; ++x) {
                const QPointF c(x + 0.5, y + 0.5);
                const double w1 = cross(c - p[0], p[2] - p[0]) / area;
                const double w2 = cross(p[1] - p[0], c - p[0]) / area;
                // Pixel centres outside the triangle, on land, or wholly covered by soundings are
                // skipped; Fading cover is still shaded.
                if (w1 < 0 || w2 < 0 || w1 + w2 > 1 || tile.onLand(c)
                    || (tile.soundings && tile.soundings(c) == Cover::Whole))
                    continue;
                line[x] = colourOf(d[0] + w1 * (d[1] - d[0]) + w2 * (d[2] - d[0]));
            }
        }
    }
}

// Each triangle the level crosses gives one segment between two edge points. Segments are linked
// through the edges they share into polylines, which are then split where land or soundings take
// over.
void HoleSurface::trace(const Tile &tile, const std::vector<int> &shown, float level,
                        std::vector<QPolygonF> &lines) const
{
    struct Piece
    {
        QPointF end[2];
        uint64_t key[2]; // the edges the piece ends on
    };
    std::vector<Piece> pieces;
    std::unordered_map<uint64_t, std::pair<int, int>> atEdge;
    for (const int index : shown) {
        const Triangle &t = m_triangles[size_t(index)];
        Piece piece;
        int ends = 0;
        for (int e = 0; e < 3; ++e) {
            int a = t.corner[e], b = t.corner[(e + 1) % 3];
            if (a > b)
                std::swap(a, b); // either triangle of an edge finds the same point
            const Vertex &va = m_vertices[size_t(a)], &vb = m_vertices[size_t(b)];
            // An edge is crossed only when its ends lie on opposite sides of level, with depths
            // equal to it on the deep side. Around a triangle the side changes an even number of
            // times, so a triangle has 0 or 2 crossings.
            if ((va.depthM >= level) == (vb.depthM >= level))
                continue;
            // Fraction along a to b: depths 4 and 8 with level 5 give 0.25. The mapping to pixels
            // is linear, so interpolating in pixels gives the same point.
            const double f = (level - va.depthM) / (vb.depthM - va.depthM);
            piece.end[ends] = tile.toPixel(va) + (tile.toPixel(vb) - tile.toPixel(va)) * f;
            piece.key[ends] = edgeKey(a, b);
            ++ends;
        }
        if (ends != 2)
            continue;
        const int id = int(pieces.size());
        pieces.push_back(piece);
        // Each edge records the up to two pieces that end on it, one for each triangle beside it.
        for (const uint64_t key : piece.key) {
            auto it = atEdge.try_emplace(key, -1, -1).first;
            (it->second.first < 0 ? it->second.first : it->second.second) = id;
        }
    }
    std::vector<bool> used(pieces.size(), false);
    for (size_t start = 0; start < pieces.size(); ++start) {
        if (used[start])
            continue;
        used[start] = true;
        // Walk on from both ends of the first piece.
        std::vector<QPointF> halves[2];
        for (int way = 0; way < 2; ++way) {
            // Walks from one end of the start piece, stepping to the unused piece on the same
            // edge. It stops at the edge of the shown triangles or when a closed loop returns to
            // used pieces.
            uint64_t key = pieces[start].key[way];
            for (;;) {
                const auto &pair = atEdge[key];
                const int next = pair.first >= 0 && !used[size_t(pair.first)] ? pair.first
                    : pair.second >= 0 && !used[size_t(pair.second)]          ? pair.second
                                                                              : -1;
                if (next < 0)
                    break;
                used[size_t(next)] = true;
                const Piece &p = pieces[size_t(next)];
                // The neighbour's far end is the one not on the edge just crossed.
                const int far = p.key[0] == key ? 1 : 0;
                halves[way].push_back(p.end[far]);
                key = p.key[far];
            }
        }
        QPolygonF whole;
        // halves[0] was walked outward from end[0], so reversing it places it before end[0].
        // halves[1] follows end[1].
        for (auto it = halves[0].rbegin(); it != halves[0].rend(); ++it)
            whole << *it;
        whole << pieces[start].end[0] << pieces[start].end[1];
        for (const QPointF &q : halves[1])
            whole << q;
        QPolygonF run;
        for (int k = 0; k + 1 < whole.size(); ++k) {
            const QPointF middle = (whole[k] + whole[k + 1]) / 2;
            // Unlike the shading, any sounding cover breaks the line, so contours stop where
            // soundings start to fade in.
            if (tile.onLand(middle) || (tile.soundings && tile.soundings(middle) != Cover::None)) {
                if (run.size() > 1)
                    lines.push_back(run);
                run.clear();
                continue;
            }
            if (run.isEmpty())
                run << whole[k];
            // Zoomed out, triangles are a pixel or two: points closer than
            // half a pixel only slow the stroke down.
            const QPointF step = whole[k + 1] - run.back();
            // Points within half a pixel of the last kept one (0.25 squared) are dropped, but the
            // final point is always kept.
            if (k + 2 == whole.size() || step.x() * step.x() + step.y() * step.y() >= 0.25)
                run << whole[k + 1];
        }
        if (run.size() > 1)
            lines.push_back(run);
    }
}

void HoleSurface::draw(QPainter &painter, const DepthStyle &style, double west, double north,
                       double resolution, int side, const QImage *water,
                       const SoundingCover &soundings, ContourLabels *labels) const
{
    const double span = side * resolution;
    std::vector<int> shown;
    // The tile spans span metres south of north, and QRectF takes its top as the smaller y.
    trianglesIn(QRectF(west, north - span, span, span), shown);
    if (shown.empty())
        return;
    const Tile tile { west, north, resolution, side, water, soundings };
    // Low and high cover only this tile's triangles, so the colour table and contour levels fit
    // this tile.
    float low = INFINITY, high = -INFINITY;
    for (const int index : shown)
        for (const int corner : m_triangles[size_t(index)].corner) {
            low = std::min(low, m_vertices[size_t(corner)].depthM);
            high = std::max(high, m_vertices[size_t(corner)].depthM);
        }

    QImage layer(side, side, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    shade(tile, shown, style, low, high, layer);
    std::vector<ContourLevel> levels;
    contourLevels(style, low, high, levels);
    std::vector<std::vector<QPolygonF>> lines(levels.size());
    QPainter onLayer(&layer);
    onLayer.setRenderHint(QPainter::Antialiasing, true);
    // The low 24 bits are the line colour; the top byte is read below as transparency.
    const QPen plain(QColor::fromRgb(style.liveColor & 0xffffff), 1.2);
    for (size_t l = 0; l < levels.size(); ++l) {
        trace(tile, shown, levels[l].depthM, lines[l]);
        onLayer.setPen(levels[l].highlight.isValid() ? QPen(levels[l].highlight, kHighlightPenWidth)
                                                     : plain);
        for (const QPolygonF &line : lines[l])
            onLayer.drawPolyline(line);
    }
    // Lines cut at the shore, not at the middle of their piece.
    if (water) {
        // DestinationIn keeps the layer only where the mask has alpha, so shading and strokes end
        // on the shore's pixels.
        onLayer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        onLayer.drawImage(0, 0, *water);
    }
    onLayer.end();

    painter.save();
    // Top byte 0 draws opaque and 255 draws nothing; 64 gives an opacity of about 0.75.
    painter.setOpacity((255 - int(style.liveColor >> 24)) / 255.0); // the labels' too
    painter.drawImage(0, 0, layer);
    if (labels)
        for (const bool highlighted : { true, false })
            for (size_t l = 0; l < levels.size(); ++l)
                if (levels[l].highlight.isValid() == highlighted)
                    for (const QPolygonF &line : lines[l])
                        labels->labelLine(line, levels[l].depthM, QRectF(0, 0, side, side));
    painter.restore();
}

} // namespace navsdk
