#include "chartdata.h"
#include "depthlayer.h"
#include "holesurface.h"
#include "tilerasterizer.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/depthinfocollection.h"
#include "navsdk/geo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace navsdk;

namespace {

// Holes and probes in metres east and north of a spot on a lake at 46° N,
// where a degree of longitude is 0.69 of one of latitude.
constexpr double kLat = 46.2, kLon = -93.6;
constexpr double kMetresPerDegree = kEarthRadius * M_PI / 180;

HoleDepth hole(double east, double north, double depthM)
{
    return { kLat + north / kMetresPerDegree,
             kLon + east / (kMetresPerDegree * std::cos(kLat * M_PI / 180)), depthM };
}

double depthAt(const HoleSurface &surface, double east, double north)
{
    const HoleDepth h = hole(east, north, 0);
    return surface.depthAt(LongitudeToMM(h.longitude), LatitudeToMM(h.latitude));
}

// A grid of holes `spacing` apart, n by n from (0, 0), the bottom a plane
// 2 m deep at (0, 0) and a metre deeper every 10 m east.
std::vector<HoleDepth> grid(int n, double spacing)
{
    std::vector<HoleDepth> holes;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            holes.push_back(hole(i * spacing, j * spacing, 2 + i * spacing / 10));
    return holes;
}

std::vector<HoleDepth> plus(std::vector<HoleDepth> holes, std::initializer_list<HoleDepth> more)
{
    holes.insert(holes.end(), more);
    return holes;
}

struct Probe
{
    double east, north;
    double depthM; // NaN: no surface there
};

struct Layout
{
    const char *name;
    std::vector<HoleDepth> holes;
    std::vector<Probe> probes; // empty: no surface at all
};

void PrintTo(const Layout &layout, std::ostream *os)
{
    *os << layout.name;
}

class HoleLayouts : public ::testing::TestWithParam<Layout>
{
};

} // namespace

TEST_P(HoleLayouts, SurfaceOnlyBetweenNeighbouringHoles)
{
    const Layout &layout = GetParam();
    const auto surface = HoleSurface::build(layout.holes);
    if (layout.probes.empty()) {
        EXPECT_EQ(surface, nullptr);
        return;
    }
    ASSERT_NE(surface, nullptr);
    for (const Probe &p : layout.probes) {
        const double d = depthAt(*surface, p.east, p.north);
        if (std::isnan(p.depthM))
            EXPECT_TRUE(std::isnan(d)) << "(" << p.east << ", " << p.north << ") has " << d;
        else
            EXPECT_NEAR(d, p.depthM, 0.01) << "(" << p.east << ", " << p.north << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    HoleSurface, HoleLayouts,
    ::testing::Values(
        // The plane through three holes, inside their triangle only.
        Layout { "ThreeHoles",
                 { hole(0, 0, 5), hole(20, 0, 7), hole(0, 20, 9) },
                 { { 5, 5, 6.5 }, { 0, 0, 5 }, { 15, 15, NAN }, { -3, 5, NAN }, { 5, -3, NAN } } },
        // Holes in a row enclose no water.
        Layout { "Line", { hole(0, 0, 4), hole(20, 0, 5), hole(40, 0, 6), hole(60, 0, 7) }, {} },
        Layout { "Fewer than three", { hole(0, 0, 4), hole(20, 0, 5) }, {} },
        // A plane comes back exactly inside the grid, and nothing past it.
        Layout { "Grid",
                 grid(4, 20),
                 { { 30, 17, 5 },
                   { 55, 55, 7.5 },
                   { 1, 59, 2.1 },
                   { 61, 30, NAN },
                   { 30, -1, NAN },
                   { -1, 30, NAN } } },
        // A hole far from the rest joins nothing: no long triangles to it.
        Layout { "Far hole",
                 plus(grid(3, 20), { hole(100, 20, 20) }),
                 { { 10, 10, 3 }, { 45, 20, NAN }, { 70, 20, NAN }, { 95, 20, NAN } } },
        // Two patches of holes 30 m apart with 70 m between: no bridge.
        Layout { "Two patches",
                 plus(grid(3, 30),
                      { hole(130, 0, 3), hole(160, 0, 3), hole(130, 30, 3), hole(160, 30, 3) }),
                 { { 15, 15, 3.5 }, { 145, 15, 3 }, { 95, 15, NAN } } },
        // The same hole read twice (and twice a few inches off) is one hole at
        // the mean depth.
        Layout { "Duplicates",
                 { hole(0, 0, 5), hole(0, 0, 7), hole(0.2, 0, 6), hole(-0.2, 0, 6), hole(20, 0, 7),
                   hole(0, 20, 9), hole(20, 0, 7) },
                 { { 1, 1, 6.2 }, { 5, 5, 7 } } },
        // Readings with no depth or no place are left out, not drawn as 0 m.
        Layout { "Unusable readings",
                 { hole(0, 0, 5),
                   hole(20, 0, 7),
                   hole(0, 20, 9),
                   hole(20, 20, NAN),
                   hole(20, 20, -1),
                   { 95.0, kLon, 3.0 } },
                 { { 5, 5, 6.5 }, { 15, 15, NAN } } },
        // Holes drilled 150 m apart say too little about the water between.
        Layout { "Too far apart", { hole(0, 0, 5), hole(150, 0, 7), hole(0, 150, 9) }, {} }),
    [](const ::testing::TestParamInfo<Layout> &info) {
        std::string name = info.param.name;
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name;
    });

TEST(HoleSurface, ASeasonOfHolesTilesItsHullWithoutOverlaps)
{
    // 30 by 30 holes on an exact 20 m grid: every square's corners lie on one
    // circle, the case rounding decides when it is not settled beforehand.
    const auto surface = HoleSurface::build(grid(30, 20));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->triangleCount(), size_t(2 * 29 * 29));
    for (double e = 3; e < 580; e += 37)
        for (double n = 5; n < 580; n += 41)
            EXPECT_NEAR(depthAt(*surface, e, n), 2 + e / 10, 0.01) << e << ", " << n;
}

namespace {

// A tile at zoom 17 on the lake (about 0.83 m of ground a pixel), holes and
// soundings placed by its pixels.
class HoleTileTest : public ::testing::Test
{
protected:
    HoleTileTest()
    {
        const double size = 2 * kMercatorHalfWorld / (1 << 17);
        key = { 17, int(std::floor((LongitudeToMM(kLon) + kMercatorHalfWorld) / size)),
                int(std::floor((kMercatorHalfWorld - LatitudeToMM(kLat)) / size)) };
        style.depth.liveState = eLiveHistory;
        style.depth.liveColor = 0x00000000; // opaque black contours
        style.depth.scaleDepthM = 12;
    }
    QPointF mercator(double px, double py) const
    {
        const double res = key.size() / kTilePixels;
        return { key.west() + px * res, key.north() - py * res };
    }
    HoleDepth holeAt(double px, double py, double depthM) const
    {
        const QPointF m = mercator(px, py);
        return { MMToLatitude(m.y()), MMToLongitude(m.x()), depthM };
    }
    // Holes every 24 pixels (20 m) over the tile, the bottom sloping from 2 m
    // at the west edge a metre every 24 pixels east.
    std::vector<HoleDepth> holesOverTile() const
    {
        std::vector<HoleDepth> holes;
        for (int y = -24; y <= 280; y += 24)
            for (int x = -24; x <= 280; x += 24)
                holes.push_back(holeAt(x, y, 2 + x / 24.0));
        return holes;
    }
    QImage draw(const std::vector<HoleDepth> &holes, std::vector<DepthPoint> soundings = {})
    {
        auto layer = std::make_shared<DepthLayerData>();
        layer->history.push_back(DepthBlock::make(std::move(soundings)));
        layer->holes = HoleSurface::build(holes);
        data.depth = layer;
        return rasterizeTile(data, style, key);
    }
    static QColor in565(const QColor &c)
    {
        QImage pixel(1, 1, QImage::Format_RGB16);
        pixel.fill(c);
        return pixel.pixelColor(0, 0);
    }
    static bool isContour(const QColor &c)
    {
        return std::max({ c.red(), c.green(), c.blue() }) < 120;
    }

    TileKey key;
    ChartStyle style;
    ChartData data;
};

} // namespace

TEST_F(HoleTileTest, HolesDrawTheDepthMapAndItsContours)
{
    const QColor water = in565(ChartColors::of(ePaletteDay).water);
    const QImage tile = draw(holesOverTile());
    const QColor shallow = tile.pixelColor(20, 128), deep = tile.pixelColor(230, 128);
    EXPECT_GT(shallow.red(), shallow.blue()) << "shallow warm";
    EXPECT_GT(deep.blue(), deep.red()) << "deep cold";
    // A contour every metre, where the slope puts it (x = 24 per metre past
    // 2 m), and none between.
    for (int metres = 3; metres <= 11; ++metres) {
        int dark = 0;
        for (int dx = -1; dx <= 1; ++dx)
            dark += isContour(tile.pixelColor((metres - 2) * 24 + dx, 40));
        EXPECT_GE(dark, 1) << metres << " m";
        EXPECT_FALSE(isContour(tile.pixelColor((metres - 2) * 24 + 12, 40))) << metres << ".5 m";
    }
    int bare = 0;
    for (int y = 0; y < kTilePixels; y += 4)
        for (int x = 0; x < kTilePixels; x += 4)
            bare += tile.pixelColor(x, y) == water;
    EXPECT_EQ(bare, 0) << "the holes' hull covers the tile";

    style.depth.liveState = eLiveOff;
    EXPECT_EQ(draw(holesOverTile()).pixelColor(128, 128), water) << "the layer is off";
}

TEST_F(HoleTileTest, NothingPastTheHolesHull)
{
    const QColor water = in565(ChartColors::of(ePaletteDay).water);
    // Holes 24 pixels apart over the middle of the tile, x and y 80 to 176.
    std::vector<HoleDepth> holes;
    for (int y = 80; y <= 176; y += 24)
        for (int x = 80; x <= 176; x += 24)
            holes.push_back(holeAt(x, y, 5));
    const QImage tile = draw(holes);
    EXPECT_NE(tile.pixelColor(128, 128), water);
    EXPECT_NE(tile.pixelColor(82, 174), water);
    for (const QPoint p : { QPoint(77, 128), QPoint(179, 128), QPoint(128, 77), QPoint(128, 179) })
        EXPECT_EQ(tile.pixelColor(p), water) << p.x() << ", " << p.y();
}

TEST_F(HoleTileTest, NeverOverTheChartsLand)
{
    // The chart's land covers the tile's east half, an island in a lake at
    // its west; holes were read all over (a fix off on the shore).
    const auto ring = [&](uint8_t kind, double x0, double y0, double x1, double y1) {
        Feature f;
        f.kind = kind;
        for (const QPointF &p : { mercator(x0, y0), mercator(x1, y0), mercator(x1, y1),
                                  mercator(x0, y1), mercator(x0, y0) })
            f.points.push_back(p);
        f.bounds = QRectF(mercator(x0, y1), mercator(x1, y0));
        return f;
    };
    auto lake = std::make_shared<Cartridge>();
    ChartTile chart;
    chart.lod = eLodDetail;
    chart.bounds = QRectF(mercator(-256, 512), mercator(512, -256));
    chart.features = { ring(eKindLand, -256, -256, 512, 512), ring(eKindLake, -256, -256, 128, 512),
                       ring(eKindIsland, 40, 100, 80, 140) };
    lake->tiles.push_back(chart);
    data.cartridges.push_back(lake);

    const QColor land = in565(ChartColors::of(ePaletteDay).land);
    const QImage tile = draw(holesOverTile());
    for (const QPoint p : { QPoint(140, 60), QPoint(200, 128), QPoint(250, 250), QPoint(60, 120) })
        EXPECT_EQ(tile.pixelColor(p), land) << p.x() << ", " << p.y();
    EXPECT_NE(tile.pixelColor(100, 60), land);
    EXPECT_NE(tile.pixelColor(20, 200), land);
    EXPECT_NE(tile.pixelColor(20, 200), in565(ChartColors::of(ePaletteDay).water));
}

TEST_F(HoleTileTest, DenseSoundingsWinOverTheHoles)
{
    // Soundings every 3 pixels over the west half, all 11 m; the holes say 2
    // to 13 m. Where the soundings are dense the tile shows theirs alone.
    std::vector<DepthPoint> soundings;
    for (double y = 0; y <= 256; y += 3)
        for (double x = 0; x <= 100; x += 3) {
            const QPointF m = mercator(x, y);
            soundings.push_back({ m.x(), m.y(), 11.0f });
        }
    const QImage both = draw(holesOverTile(), soundings);
    const QImage holesOnly = draw(holesOverTile());
    const QImage soundingsOnly = draw({}, soundings);
    for (const QPoint p : { QPoint(30, 60), QPoint(50, 200) }) {
        EXPECT_EQ(both.pixelColor(p), soundingsOnly.pixelColor(p)) << p.x() << ", " << p.y();
        EXPECT_NE(both.pixelColor(p), holesOnly.pixelColor(p)) << p.x() << ", " << p.y();
    }
    EXPECT_EQ(both.pixelColor(200, 128), holesOnly.pixelColor(200, 128)) << "the holes beyond";
    // No hole contour (every 24 pixels) inside the soundings' flat 11 m.
    for (int x = 20; x <= 80; ++x)
        EXPECT_FALSE(isContour(both.pixelColor(x, 150))) << x;
}

TEST(HoleDepths, NewHolesRedrawTheLayerAndReplaceTheOldOnes)
{
    CartridgeManager manager;
    DepthInfoCollectionWidget collection(manager);
    const uint64_t before = manager.GetChartData()->depthGeneration;
    collection.setHoleDepths({ hole(0, 0, 5), hole(20, 0, 7), hole(0, 20, 9) });
    auto data = manager.GetChartData();
    EXPECT_GT(data->depthGeneration, before) << "the tiles under the holes are drawn again";
    ASSERT_TRUE(data->depth && data->depth->holes);
    EXPECT_NEAR(depthAt(*data->depth->holes, 5, 5), 6.5, 0.01);

    collection.setHoleDepths({ hole(0, 0, 3), hole(20, 0, 3), hole(0, 20, 3) });
    EXPECT_NEAR(depthAt(*manager.GetChartData()->depth->holes, 5, 5), 3, 0.01);
    collection.setHoleDepths({});
    EXPECT_EQ(manager.GetChartData()->depth->holes, nullptr);
}
