#include "fixtures.h"
#include "objectsymbol.h"
#include "tilerasterizer.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/chartsettings.h"

#include <gtest/gtest.h>

using namespace navsdk;
using namespace navsdk::testing;

namespace {

// A lake chart 0.1 degree square at (0, 0): a shallow (2 m) and a deep (12 m)
// depth area side by side, a 3 m and a 20 m contour, and a small island.
class TileRasterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RawFeature shallow = box(eKindDepthArea, 0.0, 0.0, 0.05, 0.1);
        shallow.value = 200;
        RawFeature deep = box(eKindDepthArea, 0.05, 0.0, 0.1, 0.1);
        deep.value = 1200;
        RawFeature contour3 { eKindContour, 0, 300, {}, { deg(0.02, 0.0), deg(0.02, 0.1) } };
        RawFeature contour20 { eKindContour, 0, 2000, {}, { deg(0.08, 0.0), deg(0.08, 0.1) } };
        writeCartridge(root.filePath("lake"), QStringLiteral("lake"),
                       { box(eKindLand, -0.1, -0.1, 0.2, 0.2), box(eKindLake, 0.0, 0.0, 0.1, 0.1),
                         shallow, deep, contour3, contour20,
                         box(eKindIsland, 0.045, 0.045, 0.055, 0.055) },
                       -0.1, -0.1, 0.2, 0.2);
        ASSERT_EQ(manager.InitResources(root.path()), eCartridgeOk);
        ASSERT_EQ(manager.AddCartridge(QStringLiteral("lake"), eLocationCard, {}), eCartridgeOk);
        data = manager.GetChartData();
    }

    // The colour at a position in the zoom-11 tile holding (0.05, 0.05):
    // from (0, 0) to about (0.176, 0.176), 76 m a pixel.
    QColor at(const QImage &tile, double lat, double lon) const
    {
        const TileKey key = tileKey();
        const double res = key.size() / kTilePixels;
        return tile.pixelColor(int((LongitudeToMM(lon) - key.west()) / res),
                               int((key.north() - LatitudeToMM(lat)) / res));
    }
    static TileKey tileKey()
    {
        const int z = 11, n = 1 << z;
        return { z, int((0.05 + 180) / 360 * n),
                 int((kMercatorHalfWorld - LatitudeToMM(0.05)) / (2 * kMercatorHalfWorld) * n) };
    }
    QImage draw(const ChartSettings &settings)
    {
        return rasterizeTile(*data, ChartStyle::from(settings, manager.GetGlobalSettings()),
                             tileKey());
    }

    QTemporaryDir root;
    CartridgeManager manager;
    std::shared_ptr<const ChartData> data;
    ChartColors day = ChartColors::of(ePaletteDay);
};

bool same(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 4
        && std::abs(a.blue() - b.blue()) <= 8;
}

} // namespace

TEST_F(TileRasterTest, SafetyDepthShadesShallowAreas)
{
    ChartSettings settings;
    settings.SetSafetyDepth(5);
    QImage tile = draw(settings);
    EXPECT_TRUE(same(at(tile, 0.03, 0.03), day.shallowWater));
    EXPECT_TRUE(same(at(tile, 0.03, 0.07), day.deepWater));
    EXPECT_TRUE(same(at(tile, 0.05, 0.05), day.land)); // the island over the water

    // In feet: 5 ft is less than the 2 m area, which is no longer shallow.
    manager.GetGlobalSettings().SetDepthUnit(eDepthFeet);
    tile = draw(settings);
    EXPECT_TRUE(same(at(tile, 0.03, 0.03), day.deepWater));
    EXPECT_TRUE(same(at(tile, 0.03, 0.07), day.deepWater));

    // Without depth areas the lake is plain water.
    settings.SetChartDetailsType(eDetailsUser);
    std::vector<ChartDetail> details = settings.GetStandardChartDetails();
    for (ChartDetail &d : details)
        if (d.GetId() == eDetailDepthAreas)
            d.SetState(false);
    settings.ApplyChartDetails(details);
    tile = draw(settings);
    EXPECT_TRUE(same(at(tile, 0.03, 0.03), day.water));
}

TEST_F(TileRasterTest, DepthContourSettingHidesDeeperContours)
{
    ChartSettings settings;
    settings.SetSafetyDepth(0);
    auto contourSeen = [&](const QImage &tile, double lon) {
        return !same(at(tile, 0.03, lon), at(tile, 0.03, lon + 0.004));
    };
    settings.SetDepthContour(255);
    QImage tile = draw(settings);
    EXPECT_TRUE(contourSeen(tile, 0.02));
    EXPECT_TRUE(contourSeen(tile, 0.08));
    settings.SetDepthContour(10);
    tile = draw(settings);
    EXPECT_TRUE(contourSeen(tile, 0.02));
    EXPECT_FALSE(contourSeen(tile, 0.08));
}

TEST_F(TileRasterTest, PalettesAndTheGridLayer)
{
    ChartSettings settings;
    for (EChartPalette palette : { ePaletteDay, ePaletteNight, ePaletteBright }) {
        manager.GetGlobalSettings().SetChartPalette(palette);
        const QImage tile = draw(settings);
        EXPECT_TRUE(same(at(tile, 0.15, 0.15), ChartColors::of(palette).land)) << palette;
    }
    manager.GetGlobalSettings().SetChartPalette(ePaletteDay);

    // The grid over land only: at this zoom a line every 1/12 degree, so
    // the one at 0.0833 N crosses the lake (no line there) and the land east
    // of it.
    MultiLayerController &layers = settings.GetMultiLayerController();
    Layer *grid = layers.GetLayerByTitle(QStringLiteral("Grid"));
    ASSERT_NE(grid, nullptr);
    layers.SetActiveLayer(grid);
    layers.SetLayerOptions(grid, eLayerLandOnly, 0);
    const QImage tile = draw(settings);
    const TileKey key = tileKey();
    const double res = key.size() / kTilePixels;
    auto marked = [&](double west, double east, QColor background) {
        const int y = int((key.north() - LatitudeToMM(1 / 12.0)) / res);
        for (int row = y - 1; row <= y + 1; ++row)
            for (int x = int((LongitudeToMM(west) - key.west()) / res);
                 x < int((LongitudeToMM(east) - key.west()) / res); ++x)
                if (!same(tile.pixelColor(x, row), background))
                    return true;
        return false;
    };
    EXPECT_TRUE(marked(0.11, 0.16, day.land));
    EXPECT_FALSE(marked(0.025, 0.044, day.deepWater));
}

TEST_F(TileRasterTest, ShallowWaterAndFishingRangesOnTheChartsDepths)
{
    ChartSettings settings;
    const QColor shoal = QColor::fromRgb(kShoalColor), fishing = QColor::fromRgb(kFishingColor);
    // Any pixel of the colour across the 3 m (0.02) or the 20 m (0.08) contour.
    const auto contourIn = [&](const QImage &tile, double lon, const QColor &color) {
        for (double l = lon - 0.001; l <= lon + 0.001; l += 0.0002)
            if (same(at(tile, 0.03, l), color))
                return true;
        return false;
    };
    QImage tile = draw(settings);
    EXPECT_FALSE(contourIn(tile, 0.02, fishing));
    EXPECT_FALSE(same(at(tile, 0.03, 0.03), shoal));

    settings.SetShallowWater(3);
    tile = draw(settings);
    EXPECT_TRUE(same(at(tile, 0.03, 0.03), shoal)) << "the 2 m area";
    EXPECT_FALSE(same(at(tile, 0.03, 0.07), shoal)) << "the 12 m area";

    settings.SetShallowWater(0);
    settings.SetMinFishingRange(2);
    settings.SetMaxFishingRange(5);
    tile = draw(settings);
    EXPECT_TRUE(contourIn(tile, 0.02, fishing)) << "3 m, in the band";
    EXPECT_FALSE(contourIn(tile, 0.08, fishing)) << "20 m, below it";

    // In feet, the same numbers are shallower: 3 m lies past 5 ft.
    manager.GetGlobalSettings().SetDepthUnit(eDepthFeet);
    EXPECT_FALSE(contourIn(draw(settings), 0.02, fishing));
}

// A sounding on open water, in the zoom-14 tile holding it, and the chart
// objects' symbols, drawn apart at a fixed size on screen.
TEST(ObjectSymbols, SymbolSetAndEasyViewChangeWhatTheChartShows)
{
    QTemporaryDir root;
    CartridgeManager manager;
    writeCartridge(root.filePath("bay"), QStringLiteral("bay"),
                   { point(eKindObject, 0.005, 0.005, QStringLiteral("Port"), 0, eObjectPort),
                     point(eKindSounding, 0.005, 0.012, QString(), 730) },
                   0.0, 0.0, 0.02, 0.02);
    ASSERT_EQ(manager.InitResources(root.path()), eCartridgeOk);
    ASSERT_EQ(manager.AddCartridge(QStringLiteral("bay"), eLocationCard, {}), eCartridgeOk);
    const auto data = manager.GetChartData();
    const int z = 14, n = 1 << z;
    const TileKey key { z, int((0.01 + 180) / 360 * n),
                        int((kMercatorHalfWorld - LatitudeToMM(0.01)) / (2 * kMercatorHalfWorld) * n) };
    const double res = key.size() / kTilePixels;
    const auto pixel = [&](double lon, double lat) {
        return QPoint(int((LongitudeToMM(lon) - key.west()) / res),
                      int((key.north() - LatitudeToMM(lat)) / res));
    };
    ChartSettings settings;
    settings.SetChartDetailsType(eDetailsAll);
    const auto style = [&] { return ChartStyle::from(settings, manager.GetGlobalSettings()); };
    const auto draw = [&] { return rasterizeTile(*data, style(), key); };
    const QColor water = ChartColors::of(ePaletteDay).water, port(200, 30, 140), tide(30, 90, 200);
    const QPoint portAt = pixel(0.005, 0.005), soundingAt = pixel(0.005, 0.012);
    const auto ink = [&](const QImage &tile, const QPoint &at) {
        int n = 0;
        for (int y = at.y() - 8; y <= at.y() + 6; ++y)
            for (int x = at.x() - 8; x <= at.x() + 12; ++x)
                n += !same(tile.pixelColor(x, y), water);
        return n;
    };
    // A symbol's pixel, from its centre.
    const auto symbol = [&](EObjectType type, int dx, int dy) {
        const QImage image = paintObjectSymbol(uint8_t(type), style());
        const QPoint at(image.width() / 2 + dx, image.height() / 2 + dy);
        return image.valid(at) ? image.pixelColor(at) : QColor(Qt::transparent);
    };
    // Pixels of the tide colour below the centre, less those above it.
    const auto bottomHeavy = [&] {
        const QImage image = paintObjectSymbol(uint8_t(eObjectTide), style());
        const int middle = image.height() / 2;
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += same(image.pixelColor(x, y), tide) * (y > middle ? 1 : y < middle ? -1 : 0);
        return n;
    };

    settings.SetPresentationMode(eSymbolUSA);
    QImage tile = draw();
    EXPECT_GT(ink(tile, soundingAt), 10);
    EXPECT_EQ(ink(tile, portAt), 0) << "symbols are no part of the tiles";
    EXPECT_TRUE(same(symbol(eObjectPort, 0, 0), port)) << "a filled disc";
    EXPECT_LE(std::abs(bottomHeavy()), 3) << "a diamond";
    EXPECT_FALSE(same(symbol(eObjectPort, 6, 0), port));

    settings.SetPresentationMode(eSymbolInternational);
    EXPECT_FALSE(same(symbol(eObjectPort, 0, 0), port)) << "a ring";
    EXPECT_TRUE(same(symbol(eObjectPort, 4, 0), port));
    EXPECT_GT(bottomHeavy(), 10) << "a triangle";

    settings.SetPresentationMode(eSymbolUSA);
    settings.SetEasyViewMode(MapContext(), true);
    EXPECT_TRUE(same(symbol(eObjectPort, 6, 0), port)) << "a larger symbol";
    EXPECT_EQ(ink(draw(), soundingAt), 0) << "no soundings";
}

// A small lake of about 2 by 9 pixels at zoom 8 shows as water, not as a
// squiggle of shore, and so does a river's lake 0.6 pixels wide and 70
// long; a large one keeps its shore line.
TEST(SmallLakes, FilledAsWaterWithoutAShoreLine)
{
    QTemporaryDir root;
    CartridgeManager manager;
    const double w = 0.011, h = 0.05; // degrees: ~2 x 9 pixels at zoom 8
    writeCartridge(root.filePath("land"), QStringLiteral("land"),
                   { box(eKindLand, -10, -10, 10, 10), box(eKindLake, 0.5, 0.5, 0.5 + w, 0.5 + h),
                     box(eKindLake, 0.7, 0.7, 1.2, 1.2), box(eKindLake, 0.3, 0.3, 0.3035, 0.7) },
                   -180, -90, 180, 90, eLodWorldLow);
    ASSERT_EQ(manager.InitResources(root.path()), eCartridgeOk);
    ASSERT_EQ(manager.AddCartridge(QStringLiteral("land"), eLocationWorldMap, {}), eCartridgeOk);
    const int z = 8, n = 1 << z;
    const TileKey key { z, int((0.5 + 180) / 360 * n),
                        int((kMercatorHalfWorld - LatitudeToMM(0.5)) / (2 * kMercatorHalfWorld) * n) };
    ChartSettings settings;
    const ChartColors day = ChartColors::of(ePaletteDay);
    const QImage tile = rasterizeTile(*manager.GetChartData(),
                                      ChartStyle::from(settings, manager.GetGlobalSettings()), key);
    const double res = key.size() / kTilePixels;
    const auto pixel = [&](double lon, double lat) {
        return QPoint(int((LongitudeToMM(lon) - key.west()) / res),
                      int((key.north() - LatitudeToMM(lat)) / res));
    };
    // Around the small lakes: water's hue (bluer than red, unlike land and
    // shore), nowhere the shore's colour.
    const struct
    {
        double west, south, east, north;
        int water;
    } lakes[] = { { 0.5, 0.5, 0.5 + w, 0.5 + h, 8 }, { 0.3, 0.3, 0.3035, 0.7, 60 } };
    for (const auto &lake : lakes) {
        const QPoint a = pixel(lake.west, lake.north), b = pixel(lake.east, lake.south);
        int water = 0, shore = 0;
        for (int y = a.y() - 1; y <= b.y() + 1; ++y)
            for (int x = a.x() - 1; x <= b.x() + 1; ++x) {
                const QColor c = tile.pixelColor(x, y);
                water += c.blue() > c.red() + 10;
                shore += same(c, day.coast);
            }
        EXPECT_GE(water, lake.water) << lake.west;
        EXPECT_EQ(shore, 0) << lake.west;
    }
    // The large lake's shore is drawn.
    int largeShore = 0;
    const QPoint c = pixel(0.7, 0.95);
    for (int x = c.x() - 2; x <= c.x() + 2; ++x)
        largeShore += !same(tile.pixelColor(x, c.y()), day.land)
            && !same(tile.pixelColor(x, c.y()), day.water);
    EXPECT_GE(largeShore, 1);
}

// The shipped Miami cartridge comes from a coastline digitised in steps of
// about 90 m, which at harbour zoom (16, 2.4 m a pixel) were stairs of 40
// pixels. The west shore of Miami Beach's south end, in the tile holding
// (25.7761 N, 80.1422 W), runs south-south-east across it: each row's land
// begins a little further east than the last's, and the shore bends gently.
TEST(HarbourCoast, ADiagonalShoreIsSmoothNotAStaircase)
{
    CartridgeManager manager;
    ASSERT_EQ(manager.InitResources(QStringLiteral(NAVSDK_RESOURCES)), eCartridgeOk);
    ASSERT_EQ(manager.AddCartridge(QStringLiteral(NAVSDK_RESOURCES "/Chartlets"),
                                   eLocationChartlets, {}),
              eCartridgeOk);
    const int z = 16;
    const double size = 2 * kMercatorHalfWorld / (1 << z);
    const TileKey key { z, int(std::floor((LongitudeToMM(-80.1422) + kMercatorHalfWorld) / size)),
                        int(std::floor((kMercatorHalfWorld - LatitudeToMM(25.7761)) / size)) };
    ChartSettings settings;
    const QImage tile = rasterizeTile(*manager.GetChartData(),
                                      ChartStyle::from(settings, manager.GetGlobalSettings()), key);
    const QColor land = ChartColors::of(ePaletteDay).land;
    std::vector<int> shore; // the first column of land in each row
    for (int y = 0; y < kTilePixels; ++y) {
        int x = 0;
        while (x < kTilePixels && !same(tile.pixelColor(x, y), land))
            ++x;
        ASSERT_LT(x, kTilePixels) << "row " << y;
        shore.push_back(x);
    }
    EXPECT_GT(shore.back() - shore.front(), 40) << "the shore runs across the tile";
    int run = 1, longestRun = 1;
    for (size_t y = 1; y < shore.size(); ++y) {
        run = shore[y] == shore[y - 1] ? run + 1 : 1;
        longestRun = std::max(longestRun, run);
    }
    EXPECT_LE(longestRun, 24) << "rows of one column: a riser of the stairs";
    int sharpest = 0; // the change of direction between two 16-row spans
    for (size_t y = 0; y + 32 < shore.size(); ++y)
        sharpest = std::max(sharpest, std::abs(shore[y + 32] - 2 * shore[y + 16] + shore[y]));
    EXPECT_LE(sharpest, 6);
}
