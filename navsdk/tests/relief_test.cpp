#include "chartdepth.h"
#include "fixtures.h"
#include "reliefmesh.h"
#include "tilerasterizer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace navsdk;
using namespace navsdk::testing;

namespace {

using Depths = std::array<float, ReliefMesh::kSampled * ReliefMesh::kSampled>;

// Sample (i, j) of the tile; -1 and kSampleCells + 1 are the ring around it.
float &node(Depths &depths, int i, int j)
{
    return depths[size_t((j + 1) * ReliefMesh::kSampled + i + 1)];
}

const ReliefMesh::Vertex &vertex(const ReliefMesh &mesh, int i, int j)
{
    return mesh.vertices[size_t(j * ReliefMesh::kNodes + i)];
}

constexpr double kTileSize = 2000.0;
constexpr double kMercatorPerMetre = 1.5;

} // namespace

TEST(ReliefMesh, FlatWithoutDepth)
{
    Depths none;
    none.fill(NAN);
    EXPECT_TRUE(ReliefMesh::build(none.data(), kTileSize, kMercatorPerMetre).isFlat());
    // Depth only in the ring around the tile: a neighbour's, not this tile's bottom.
    Depths ring = none;
    node(ring, -1, 5) = 6.0f;
    EXPECT_FALSE(ReliefMesh::build(ring.data(), kTileSize, kMercatorPerMetre).isFlat())
        << "its slope still shades the edge";
}

// Land (NaN) in the western quarter, a 4 m shelf, a 10 m basin in the east:
// each node lowered by its depth, exaggerated and in Mercator metres; land
// at the surface; flat ground in the flat's light, the slope facing away
// from the north-western light darker.
TEST(ReliefMesh, LowersEachNodeByItsDepth)
{
    Depths depths;
    depths.fill(NAN);
    for (int j = -1; j <= ReliefMesh::kSampleCells + 1; ++j)
        for (int i = 4; i <= ReliefMesh::kSampleCells + 1; ++i)
            node(depths, i, j) = i < 10 ? 4.0f : 10.0f;
    const ReliefMesh mesh = ReliefMesh::build(depths.data(), kTileSize, kMercatorPerMetre);
    ASSERT_EQ(mesh.vertices.size(), size_t(ReliefMesh::kNodes * ReliefMesh::kNodes));
    const double metre = ReliefMesh::kExaggeration * kMercatorPerMetre;
    // Vertices on every other sample.
    const struct
    {
        int i, j;
        double height;
        const char *what;
    } cases[] = { { 0, 0, 0.0, "land" },
                  { 1, 4, 0.0, "land by the shore" },
                  { 3, 4, -4 * metre, "shelf" },
                  { 5, 4, -10 * metre, "basin" },
                  { 8, 8, -10 * metre, "basin, south-east corner" } };
    for (const auto &c : cases) {
        const ReliefMesh::Vertex &v = vertex(mesh, c.i, c.j);
        EXPECT_NEAR(v.height, c.height, 1e-3) << c.what;
        EXPECT_FLOAT_EQ(v.x, c.i / 8.0f) << c.what;
        EXPECT_FLOAT_EQ(v.y, c.j / 8.0f) << c.what;
    }
    EXPECT_FLOAT_EQ(vertex(mesh, 1, 4).shade, 1.0f) << "flat land";
    EXPECT_FLOAT_EQ(vertex(mesh, 3, 4).shade, 1.0f) << "flat shelf";
    // The shelf's edge drops eastward, away from the light: darker.
    EXPECT_LT(vertex(mesh, 5, 4).shade, 0.9f);
    EXPECT_GE(vertex(mesh, 5, 4).shade, 0.45f);
    EXPECT_FLOAT_EQ(vertex(mesh, 7, 4).shade, 1.0f) << "flat basin";
}

// A lake 0.2 degrees across with contours at 2 and 4 m around its middle,
// its land around it; a detail tile.
class ChartDepthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RawFeature two = box(eKindContour, -0.06, -0.06, 0.06, 0.06);
        two.value = 200;
        RawFeature four = box(eKindContour, -0.02, -0.02, 0.02, 0.02);
        four.value = 400;
        const QString dir = writeCartridge(dir_.filePath("lake"), QStringLiteral("lake"),
                                           { box(eKindLand, -0.5, -0.5, 0.5, 0.5),
                                             box(eKindLake, -0.1, -0.1, 0.1, 0.1), two, four },
                                           -0.5, -0.5, 0.5, 0.5);
        std::shared_ptr<Cartridge> cartridge;
        ASSERT_EQ(loadCartridge(dir, eLocationChartlets, cartridge), eCartridgeOk);
        data.cartridges.push_back(cartridge);
    }
    QTemporaryDir dir_;
    ChartData data;
};

TEST_F(ChartDepthTest, BetweenTheChartsLines)
{
    const ChartDepth depth(data, mercatorRect(-0.3, -0.3, 0.3, 0.3));
    const struct
    {
        double lon, lat;
        float low, high; // NaN: none
        const char *what;
    } cases[] = { { 0, 0, 4, 4, "inside the deepest contour" },
                  { 0.04, 0, 2.9f, 3.1f, "halfway between 2 and 4 m" },
                  { 0.08, 0, 0.9f, 1.1f, "halfway between the shore and 2 m" },
                  { 0.0999, 0, 0, 0.05f, "at the shore" },
                  { 0.2, 0, NAN, NAN, "land" },
                  { 0.45, 0.45, NAN, NAN, "land, beyond every line's reach" } };
    for (const auto &c : cases) {
        const float d = depth.at(LongitudeToMM(c.lon), LatitudeToMM(c.lat));
        if (std::isnan(c.low)) {
            EXPECT_TRUE(std::isnan(d)) << c.what << ": " << d;
        } else {
            EXPECT_GE(d, c.low) << c.what;
            EXPECT_LE(d, c.high) << c.what;
        }
    }
}

// Where the depth layer's soundings are dense they give the bottom; the
// chart's lines give it elsewhere in the water, and land has none.
TEST_F(ChartDepthTest, SoundingsBeforeTheChart)
{
    // A tile of zoom 12 (about 9.8 km) at the lake's middle.
    const TileKey key { 12, 2048, 2048 };
    std::vector<DepthPoint> patch;
    const double west = key.west(), north = key.north(), step = key.size() / 128;
    for (int j = 0; j < 24; ++j)
        for (int i = 0; i < 24; ++i)
            patch.push_back({ west + i * step, north - j * step, 7.0f, 0 });
    auto layer = std::make_shared<DepthLayerData>();
    layer->history.push_back(DepthBlock::make(patch));
    data.depth = layer;
    ChartStyle style;
    style.depth.liveState = 2; // every log

    Depths depths;
    ReliefMesh::depthsOf(data, style, key, depths.data());
    EXPECT_FLOAT_EQ(node(depths, 1, 1), 7.0f) << "the soundings' patch at the north-west";
    EXPECT_NEAR(node(depths, 8, 8), 2.0f, 1.0f) << "the chart, farther from the lake's middle";
    style.depth.liveState = 0;
    ReliefMesh::depthsOf(data, style, key, depths.data());
    EXPECT_NEAR(node(depths, 1, 1), 4.0f, 0.5f) << "with the layer off, the chart";

    const TileKey land { 12, 2048 + 3, 2048 };
    ReliefMesh::depthsOf(data, style, land, depths.data());
    EXPECT_TRUE(std::all_of(depths.begin(), depths.end(), [](float d) { return std::isnan(d); }));
}

// The depth under a point: the soundings within reach, the nearer weighing
// more; else the chart's; neither on land.
TEST_F(ChartDepthTest, UnderAPointSoundingsElseTheChart)
{
    const double x = LongitudeToMM(0.0), y = LatitudeToMM(0.0);
    auto layer = std::make_shared<DepthLayerData>();
    layer->history.push_back(DepthBlock::make({ { x + 4, y, 6.0f, 0 }, { x - 8, y, 9.0f, 0 } }));
    data.depth = layer;
    const struct
    {
        double dx;
        float low, high;
        const char *what;
    } cases[] = { { 0, 6.0f, 9.0f, "between the two soundings" },
                  { 4, 6.0f, 6.8f, "on the shallower, the deeper still within reach" },
                  { 100, 4.0f, 4.0f, "out of their reach: the chart" },
                  { LongitudeToMM(0.2), NAN, NAN, "land" } };
    for (const auto &c : cases) {
        const float d = ChartDepth::under(data, x + c.dx, y, 1.0);
        if (std::isnan(c.low))
            EXPECT_TRUE(std::isnan(d)) << c.what;
        else
            EXPECT_TRUE(d >= c.low && d <= c.high) << c.what << ": " << d;
    }
}
