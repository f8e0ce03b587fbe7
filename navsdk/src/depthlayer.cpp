#include "depthlayer.h"

#include "contourlabels.h"
#include "holesurface.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace navsdk {

namespace {

// Contours are traced on a grid of 32 cells a tile side, aligned on the
// whole world so that neighbouring tiles meet; three more nodes on each
// side, so that every node of the tile sees all its neighbours within reach.
constexpr int kCells = 32;
constexpr int kMargin = 3;
constexpr int kNodes = kCells + 1 + 2 * kMargin;
// Each sounding weighs on the nodes within two cells of it, more on the
// nearer ones (a tent), with a total weight of 1. A node is inside the
// survey (contoured and shaded) once the soundings near it weigh this much,
// about one sounding every three cells² (a track of soundings some two
// cells apart), and half as much as the heaviest node within reach: at a
// survey's edge the weight falls to half, and no further inside.
constexpr double kReach = 2.0;
constexpr int kReachNodes = int(kReach);
constexpr float kDenseEnough = 0.3f;
constexpr int kMaxLevels = 64;

// Sequential, shallow warm and light to deep cool and dark, so that a
// deeper colour always reads as deeper water (a rainbow's bright middle
// reads as a feature that is not there). The deepest stays lighter than a
// contour line.
const std::array<QColor, 64> &depthRamp()
{
    static const std::array<QColor, 64> ramp = [] {
        const QColor stops[]
            = { QColor(0xfa, 0xc0, 0x54), QColor(0xc4, 0xde, 0x84), QColor(0x6e, 0xc8, 0xb4),
                QColor(0x3e, 0xa0, 0xc8), QColor(0x2e, 0x70, 0xba), QColor(0x2a, 0x42, 0x90) };
        constexpr int last = int(std::size(stops)) - 1;
        std::array<QColor, 64> out;
        for (int i = 0; i < 64; ++i) {
            const double t = i / 63.0 * last;
            const int k = std::min(int(t), last - 1);
            const double f = t - k;
            out[i] = QColor::fromRgbF(stops[k].redF() * (1 - f) + stops[k + 1].redF() * f,
                                      stops[k].greenF() * (1 - f) + stops[k + 1].greenF() * f,
                                      stops[k].blueF() * (1 - f) + stops[k + 1].blueF() * f);
        }
        return out;
    }();
    return ramp;
}

// At night the ramp and the highlights keep their order at a glow that
// leaves the eyes adapted to the dark.
QColor forPalette(const QColor &c, bool night)
{
    constexpr int kNightPercent = 42;
    if (!night)
        return c;
    return QColor(c.red() * kNightPercent / 100, c.green() * kNightPercent / 100,
                  c.blue() * kNightPercent / 100, c.alpha());
}

// A value within a cell from its four corners' values.
float bilinear(float topLeft, float topRight, float bottomLeft, float bottomRight, float fx,
               float fy)
{
    return (topLeft * (1 - fx) + topRight * fx) * (1 - fy)
        + (bottomLeft * (1 - fx) + bottomRight * fx) * fy;
}

struct Grid
{
    std::array<float, kNodes * kNodes> sum {};
    std::array<float, kNodes * kNodes> weight {};
    std::array<float, kNodes * kNodes> edge {}; // the weight a node needs to be inside
    float value(int i, int j) const { return sum[j * kNodes + i] / weight[j * kNodes + i]; }
    float weightAt(int i, int j) const { return weight[j * kNodes + i]; }
    float edgeAt(int i, int j) const { return edge[j * kNodes + i]; }
    bool dense(int i, int j) const { return weightAt(i, j) >= edgeAt(i, j); }
    // Once every sounding weighs on the nodes.
    void findEdges()
    {
        for (int j = 0; j < kNodes; ++j)
            for (int i = 0; i < kNodes; ++i) {
                float heaviest = 0;
                for (int n = std::max(0, j - kReachNodes); n <= std::min(kNodes - 1, j + kReachNodes); ++n)
                    for (int m = std::max(0, i - kReachNodes);
                         m <= std::min(kNodes - 1, i + kReachNodes); ++m)
                        heaviest = std::max(heaviest, weightAt(m, n));
                edge[j * kNodes + i] = std::max(kDenseEnough, heaviest / 2);
            }
    }
    bool denseCell(int i, int j) const
    {
        return i >= 0 && j >= 0 && i + 1 < kNodes && j + 1 < kNodes && dense(i, j)
            && dense(i + 1, j) && dense(i, j + 1) && dense(i + 1, j + 1);
    }
    // The depth at a point in cells from node (0, 0), bilinear within its
    // cell; NaN outside the contoured cells.
    float at(double gx, double gy) const
    {
        const int i = int(std::floor(gx)), j = int(std::floor(gy));
        if (!denseCell(i, j))
            return NAN;
        return bilinear(value(i, j), value(i + 1, j), value(i, j + 1), value(i + 1, j + 1),
                        float(gx - i), float(gy - j));
    }
};

// The soundings within reach of a tile's grid (the grid aligned on the
// world, kMargin nodes past the tile), reduced by the tide's height.
class NearSoundings
{
public:
    NearSoundings(const DepthBlocks &blocks, const TideHeight &tide, double west, double north,
                  double tileSize)
        : cell(tileSize / kCells)
        , gridWest((std::floor(west / cell + 0.5) - kMargin) * cell)
        , gridNorth((std::floor(north / cell + 0.5) + kMargin) * cell)
        , m_blocks(blocks)
        , m_tide(tide)
        // Soundings near the tile still weigh on its nodes.
        , m_left(gridWest - kReach * cell)
        , m_right(gridWest + (kNodes - 1 + kReach) * cell)
        , m_top(gridNorth + kReach * cell)
        , m_bottom(gridNorth - (kNodes - 1 + kReach) * cell)
    {
    }

    // Every sounding within reach, with its index in its block (for the
    // density's stride) and its depth.
    template <typename Visit> void forEach(const Visit &visit)
    {
        for (const auto &block : m_blocks) {
            const QRectF &b = block->bounds;
            if (b.left() > m_right || b.right() < m_left || b.top() > m_top
                || b.bottom() < m_bottom)
                continue;
            unsigned index = 0;
            for (const DepthPoint &p : block->points) {
                const unsigned k = index++;
                if (p.x < m_left || p.x > m_right || p.y < m_bottom || p.y > m_top)
                    continue;
                visit(p, k, reduced(p));
            }
        }
    }

    // Each sounding onto the nodes within reach, then the survey's edges.
    void weigh(Grid &grid)
    {
        forEach([&](const DepthPoint &p, unsigned, float depthM) {
            const double gx = (p.x - gridWest) / cell, gy = (gridNorth - p.y) / cell;
            const int i0 = std::max(0, int(std::ceil(gx - kReach)));
            const int i1 = std::min(kNodes - 1, int(std::floor(gx + kReach)));
            const int j0 = std::max(0, int(std::ceil(gy - kReach)));
            const int j1 = std::min(kNodes - 1, int(std::floor(gy + kReach)));
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i) {
                    const float w = float((1 - std::abs(i - gx) / kReach)
                                          * (1 - std::abs(j - gy) / kReach) / (kReach * kReach));
                    grid.sum[j * kNodes + i] += w * depthM;
                    grid.weight[j * kNodes + i] += w;
                }
        });
        grid.findEdges();
    }

    const double cell;
    const double gridWest;
    const double gridNorth;

private:
    // A log's soundings come in time order: one prediction per minute.
    float reduced(const DepthPoint &p)
    {
        if (!m_tide)
            return p.depthM;
        if (p.utcMinute != m_tideMinute) {
            m_tideMinute = p.utcMinute;
            m_tideM = m_tide(m_tideMinute);
            if (!std::isfinite(m_tideM))
                m_tideM = 0.0f;
        }
        return std::max(0.0f, p.depthM - m_tideM);
    }

    const DepthBlocks &m_blocks;
    const TideHeight m_tide;
    const double m_left, m_right, m_top, m_bottom;
    int32_t m_tideMinute = INT32_MIN;
    float m_tideM = 0.0f;
};

// The level's depth on its contour where it crosses the label lattice
// (lines of nodes, the lattice being whole cells of a tile), upright along
// the line, where the line runs straight under the label.
void labelLevel(ContourLabels &labels, const Grid &grid, float l, double originX,
                double originY, double cellPixels, const QRectF &room)
{
    const double half = labels.halfLength(l) / cellPixels; // in cells
    const auto toPixels = [&](double gx, double gy) {
        return QPointF(originX + gx * cellPixels, originY + gy * cellPixels);
    };
    for (double at = ContourLabels::kLatticeOffset; at < room.right();
         at += ContourLabels::kLatticeStep)
        for (const bool vertical : { true, false }) {
            const int line = int(std::lround(((vertical ? at - originX : at - originY)) / cellPixels));
            for (int k = 0; k + 1 < kNodes; ++k) {
                const int i = vertical ? line : k, j = vertical ? k : line;
                const int i1 = vertical ? i : i + 1, j1 = vertical ? j + 1 : j;
                if (i < 0 || j < 0 || i >= kNodes || j >= kNodes || !grid.dense(i, j)
                    || !grid.dense(i1, j1))
                    continue;
                const float va = grid.value(i, j), vb = grid.value(i1, j1);
                if ((va >= l) == (vb >= l))
                    continue;
                const double t = (l - va) / (vb - va);
                const double gx = i + (i1 - i) * t, gy = j + (j1 - j) * t;
                // Along the line: across the depth's gradient.
                const double dx = grid.at(gx + 0.25, gy) - grid.at(gx - 0.25, gy);
                const double dy = grid.at(gx, gy + 0.25) - grid.at(gx, gy - 0.25);
                const double slope = std::hypot(dx, dy) * 2; // depth a cell
                if (!(slope > 0))
                    continue;
                const double ux = -dy * 2 / slope, uy = dx * 2 / slope;
                bool straight = ContourLabels::acrossLattice(QPointF(ux, uy), vertical);
                for (const double end : { -half, half }) {
                    const float v = grid.at(gx + ux * end, gy + uy * end);
                    straight = straight && std::abs(v - l) / slope * cellPixels <= 2.0;
                }
                if (straight)
                    labels.place(toPixels(gx, gy), std::atan2(uy, ux) * 180 / M_PI, l, room);
            }
        }
}

QPointF crossing(const QPointF &a, const QPointF &b, float va, float vb, float level)
{
    const double t = (level - va) / (vb - va);
    return a + (b - a) * t;
}

// One contour level by marching squares over the cells whose four corners
// are dense enough.
void traceLevel(QPainter &painter, const Grid &grid, float l, double originX, double originY,
                double cellPixels)
{
    for (int j = 0; j + 1 < kNodes; ++j)
        for (int i = 0; i + 1 < kNodes; ++i) {
            if (!grid.denseCell(i, j))
                continue;
            // Corners clockwise from the top left; edges top, right, bottom, left.
            const float v[4] = { grid.value(i, j), grid.value(i + 1, j), grid.value(i + 1, j + 1),
                                 grid.value(i, j + 1) };
            const QPointF p[4] = { { originX + i * cellPixels, originY + j * cellPixels },
                                   { originX + (i + 1) * cellPixels, originY + j * cellPixels },
                                   { originX + (i + 1) * cellPixels, originY + (j + 1) * cellPixels },
                                   { originX + i * cellPixels, originY + (j + 1) * cellPixels } };
            QPointF cross[4];
            bool crosses[4];
            int count = 0;
            for (int e = 0; e < 4; ++e) {
                const int f = (e + 1) % 4;
                crosses[e] = (v[e] >= l) != (v[f] >= l);
                if (crosses[e]) {
                    cross[e] = crossing(p[e], p[f], v[e], v[f], l);
                    ++count;
                }
            }
            if (count == 2) {
                QPointF ends[2];
                int n = 0;
                for (int e = 0; e < 4; ++e)
                    if (crosses[e])
                        ends[n++] = cross[e];
                painter.drawLine(ends[0], ends[1]);
            } else if (count == 4) {
                // A saddle: the centre decides which corners the lines cut off.
                const bool centreWithTopLeft = ((v[0] + v[1] + v[2] + v[3]) / 4 >= l) == (v[0] >= l);
                if (centreWithTopLeft) {
                    painter.drawLine(cross[0], cross[1]);
                    painter.drawLine(cross[2], cross[3]);
                } else {
                    painter.drawLine(cross[3], cross[0]);
                    painter.drawLine(cross[1], cross[2]);
                }
            }
        }
}

// The levels between the shallowest and deepest dense node, then their
// labels, the highlighted first.
void drawContours(QPainter &painter, const Grid &grid, const DepthStyle &style, const QPen &pen,
                  double originX, double originY, double cellPixels, ContourLabels *labels,
                  const QRectF &room)
{
    float low = INFINITY, high = -INFINITY;
    for (int j = 0; j < kNodes; ++j)
        for (int i = 0; i < kNodes; ++i)
            if (grid.dense(i, j)) {
                low = std::min(low, grid.value(i, j));
                high = std::max(high, grid.value(i, j));
            }
    std::vector<ContourLevel> levels;
    contourLevels(style, low, high, levels);
    for (const ContourLevel &level : levels) {
        painter.setPen(level.highlight.isValid() ? QPen(level.highlight, kHighlightPenWidth) : pen);
        traceLevel(painter, grid, level.depthM, originX, originY, cellPixels);
    }
    if (!labels)
        return;
    for (const bool highlighted : { true, false })
        for (const ContourLevel &level : levels)
            if (level.highlight.isValid() == highlighted)
                labelLevel(*labels, grid, level.depthM, originX, originY, cellPixels, room);
}

} // namespace

void contourLevels(const DepthStyle &style, float low, float high, std::vector<ContourLevel> &out)
{
    out.clear();
    if (!(high > low))
        return;
    static const int densitySteps[] = { 4, 2, 1, 1 };
    double step = style.contourStepM * densitySteps[std::clamp(style.density, 0, 3)];
    while ((high - low) / step > kMaxLevels)
        step *= 2;
    for (double level = std::ceil(low / step) * step; level <= high; level += step)
        out.push_back({ float(level), QColor() });
    const QColor fishing = forPalette(QColor::fromRgba(kFishingColor), style.night);
    const QColor shoal = forPalette(QColor::fromRgba(kShoalColor), style.night);
    const struct
    {
        double depth;
        QColor color;
    } highlights[] = { { style.hasBand() ? style.minFishM : 0.0, fishing },
                       { style.hasBand() ? style.maxFishM : 0.0, fishing },
                       { style.shallowWaterM, shoal } };
    for (const auto &h : highlights)
        if (h.depth > 0 && h.depth > low && h.depth < high)
            out.push_back({ float(h.depth), h.color });
}

QColor depthColor(double depthM, const DepthStyle &style)
{
    if (depthM < style.shallowWaterM)
        return forPalette(QColor::fromRgb(kShoalColor), style.night);
    const double step = style.contourStepM > 0 ? style.contourStepM : 1.0;
    const double middle = (std::floor(depthM / step) + 0.5) * step;
    const QColor c = forPalette(
        depthRamp()[size_t(std::clamp(int(middle / style.scaleDepthM * 63), 0, 63))], style.night);
    if (!style.hasBand() || (depthM >= style.minFishM && depthM <= style.maxFishM))
        return c;
    const int grey = style.night ? 0x48 : 0xa8;
    return QColor((c.red() + 2 * grey) / 3, (c.green() + 2 * grey) / 3, (c.blue() + 2 * grey) / 3);
}

std::shared_ptr<const DepthBlock> DepthBlock::make(std::vector<DepthPoint> points)
{
    auto block = std::make_shared<DepthBlock>();
    if (!points.empty()) {
        double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
        for (const DepthPoint &p : points) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        block->bounds = QRectF(QPointF(x0, y0), QPointF(x1, y1));
    }
    block->points = std::move(points);
    return block;
}

DepthBlocks DepthLayerData::shown(bool inHistory) const
{
    DepthBlocks blocks;
    for (const DepthBlocks *part :
         { inHistory ? past.get() : nullptr, sealed.get(), inHistory ? &history : &record })
        if (part)
            blocks.insert(blocks.end(), part->begin(), part->end());
    return blocks;
}

void drawDepthLayer(QPainter &painter, const DepthLayerData &data, const DepthStyle &style,
                    double west, double north, double resolution, double tileSize,
                    const TideHeight &tide, ContourLabels *labels, const QImage *water)
{
    if (style.liveState == 0)
        return;
    const DepthBlocks blocks = data.shown(style.liveState != 1);
    if (blocks.empty() && !data.holes)
        return;

    NearSoundings near(blocks, tide, west, north, tileSize);
    const double cell = near.cell, gridWest = near.gridWest, gridNorth = near.gridNorth;
    const double east = west + tileSize, south = north - tileSize;
    const int alpha = 255 - int(style.liveColor >> 24);
    const double margin = 3 * resolution; // a sounding's square reaches 2 pixels
    static const unsigned densityStrides[] = { 8, 4, 2, 1 };
    const unsigned stride = densityStrides[std::clamp(style.density, 0, 3)];
    const auto forEachNear = [&](const auto &visit) { near.forEach(visit); };

    Grid grid;
    near.weigh(grid);

    const double cellPixels = cell / resolution;
    const double originX = (gridWest - west) / resolution, originY = (north - gridNorth) / resolution;
    const int side = int(std::lround(tileSize / resolution));

    painter.save();
    // The holes' surface under the soundings: they win wherever they are
    // dense enough to be contoured, and fade out over it at their edge.
    if (data.holes) {
        HoleSurface::SoundingCover cover;
        if (!blocks.empty())
            cover = [&](const QPointF &pixel) {
                const int i = int(std::floor((pixel.x() - originX) / cellPixels));
                const int j = int(std::floor((pixel.y() - originY) / cellPixels));
                if (i < 0 || j < 0 || i + 1 >= kNodes || j + 1 >= kNodes)
                    return HoleSurface::Cover::None;
                const float w[] = { grid.weightAt(i, j), grid.weightAt(i + 1, j),
                                    grid.weightAt(i, j + 1), grid.weightAt(i + 1, j + 1) };
                if (!(*std::min_element(w, w + 4) > 0)
                    || *std::max_element(w, w + 4) < kDenseEnough)
                    return HoleSurface::Cover::None;
                const float edge = std::max({ grid.edgeAt(i, j), grid.edgeAt(i + 1, j),
                                              grid.edgeAt(i, j + 1), grid.edgeAt(i + 1, j + 1) });
                return *std::min_element(w, w + 4) >= edge ? HoleSurface::Cover::Whole
                                                           : HoleSurface::Cover::Fading;
            };
        data.holes->draw(painter, style, west, north, resolution, side, water, cover, labels);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Squares only where the soundings are too sparse for the depth map: a
    // square at a survey's edge would give it a hard, stepped rim.
    forEachNear([&](const DepthPoint &p, unsigned index, float depthM) {
        if (index % stride != 0 || p.x < west - margin || p.x > east + margin
            || p.y < south - margin || p.y > north + margin)
            return;
        const int i = int(std::lround((p.x - gridWest) / cell));
        const int j = int(std::lround((gridNorth - p.y) / cell));
        if (i >= 0 && j >= 0 && i < kNodes && j < kNodes && grid.weightAt(i, j) >= kDenseEnough)
            return;
        QColor color = depthColor(depthM, style);
        color.setAlpha(alpha);
        // Squares of whole pixels: soundings up to four pixels apart
        // leave no gaps (a 10 m survey grid at zoom 15 is ~3 pixels).
        painter.fillRect(int(std::floor((p.x - west) / resolution)) - 2,
                         int(std::floor((north - p.y) / resolution)) - 2, 4, 4, color);
    });


    // Where the soundings are dense, a smooth depth map between them: each
    // pixel of a cell coloured by the depth interpolated from its corners.
    // The map ends at the survey's edge in a curve rather than in steps of
    // whole cells, and softly: it fades out as the weight, interpolated,
    // falls from the edge's to half of it.
    QImage shade(side, side, QImage::Format_ARGB32_Premultiplied);
    shade.fill(Qt::transparent);
    bool shaded = false;
    for (int j = 0; j + 1 < kNodes; ++j)
        for (int i = 0; i + 1 < kNodes; ++i) {
            const float w00 = grid.weightAt(i, j), w10 = grid.weightAt(i + 1, j);
            const float w01 = grid.weightAt(i, j + 1), w11 = grid.weightAt(i + 1, j + 1);
            const float least = std::min({ w00, w10, w01, w11 });
            if (!(least > 0) || std::max({ w00, w10, w01, w11 }) < kDenseEnough)
                continue;
            const float edge = std::max({ grid.edgeAt(i, j), grid.edgeAt(i + 1, j),
                                          grid.edgeAt(i, j + 1), grid.edgeAt(i + 1, j + 1) });
            const bool whole = least >= edge;
            const float fadeFrom = edge / 2;
            const double left = originX + i * cellPixels, top = originY + j * cellPixels;
            const int x0 = std::max(0, int(std::ceil(left - 0.5)));
            const int x1 = std::min(side, int(std::ceil(left + cellPixels - 0.5)));
            const int y0 = std::max(0, int(std::ceil(top - 0.5)));
            const int y1 = std::min(side, int(std::ceil(top + cellPixels - 0.5)));
            const float v00 = grid.value(i, j), v10 = grid.value(i + 1, j);
            const float v01 = grid.value(i, j + 1), v11 = grid.value(i + 1, j + 1);
            for (int y = y0; y < y1; ++y) {
                auto *line = reinterpret_cast<QRgb *>(shade.scanLine(y));
                const float fy = float((y + 0.5 - top) / cellPixels);
                for (int x = x0; x < x1; ++x) {
                    const float fx = float((x + 0.5 - left) / cellPixels);
                    float fade = 1.0f;
                    if (!whole) {
                        const float w = bilinear(w00, w10, w01, w11, fx, fy);
                        if (w <= fadeFrom)
                            continue;
                        fade = std::min(1.0f, (w - fadeFrom) / (edge - fadeFrom));
                    }
                    QColor c = depthColor(bilinear(v00, v10, v01, v11, fx, fy), style);
                    c.setAlpha(int(alpha * fade));
                    line[x] = qPremultiply(c.rgba());
                    shaded = true;
                }
            }
        }
    if (shaded)
        painter.drawImage(0, 0, shade);

    const QColor contour = QColor::fromRgb(style.liveColor & 0xffffff);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setOpacity(alpha / 255.0); // the labels' too
    drawContours(painter, grid, style, QPen(contour, 1.2), originX, originY, cellPixels, labels,
                 QRectF(0, 0, side, side));
    painter.restore();
}

void depthLayerNodes(const DepthLayerData &data, const DepthStyle &style, double west,
                     double north, double tileSize, int cells, int margin, float *out)
{
    const int side = cells + 1 + 2 * margin;
    std::fill(out, out + side * side, NAN);
    if (style.liveState == 0 || cells <= 0 || kCells % cells != 0
        || margin * (kCells / cells) > kMargin)
        return;
    const DepthBlocks blocks = data.shown(style.liveState != 1);
    if (blocks.empty())
        return;
    NearSoundings near(blocks, TideHeight(), west, north, tileSize);
    Grid grid;
    near.weigh(grid);
    const int step = kCells / cells;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int gi = kMargin + (i - margin) * step, gj = kMargin + (j - margin) * step;
            if (grid.dense(gi, gj))
                out[j * side + i] = grid.value(gi, gj);
        }
}

} // namespace navsdk
