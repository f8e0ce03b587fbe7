#include "contourlabels.h"
#include "fixtures.h"
#include "tilerasterizer.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/chartsettings.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace navsdk;
using namespace navsdk::testing;

TEST(ContourLabels, DepthInTheUsersUnit)
{
    const struct
    {
        double depthM;
        EDepthUnit unit;
        const char *text;
    } cases[] = {
        { 3.0, eDepthMeters, "3" },     { 2.5, eDepthMeters, "2.5" },
        { 3.048, eDepthFeet, "10" },    { 4.572, eDepthFeet, "15" },
        { 1.8288, eDepthFathoms, "1" }, { 2.7432, eDepthFathoms, "1.5" },
    };
    QImage image(64, 64, QImage::Format_RGB16);
    QPainter painter(&image);
    for (const auto &c : cases)
        EXPECT_EQ(ContourLabels(painter, c.unit, 10, Qt::black, Qt::white).text(c.depthM), c.text)
            << c.depthM << " m";
}

TEST(ContourLabels, PlacedOnlyWhollyInTheRoomAndClearOfOthers)
{
    QImage image(256, 256, QImage::Format_RGB16);
    QPainter painter(&image);
    ContourLabels labels(painter, eDepthMeters, 10, Qt::black, Qt::white);
    const QRectF room(0, 0, 256, 256);
    EXPECT_TRUE(labels.place({ 100, 100 }, 0, 12, room));
    EXPECT_FALSE(labels.place({ 104, 102 }, 30, 12, room)) << "on the first";
    EXPECT_FALSE(labels.place({ 100, 112 }, 0, 12, room)) << "too close below it";
    EXPECT_TRUE(labels.place({ 100, 130 }, 0, 12, room));
    EXPECT_FALSE(labels.place({ 4, 50 }, 0, 12, room)) << "across the left edge";
    EXPECT_FALSE(labels.place({ 50, 252 }, 0, 12, room)) << "across the bottom edge";
    EXPECT_TRUE(labels.place({ 50, 250 }, 90, 1, QRectF(0, 0, 256, 262))) << "turned, in a taller room";
}

namespace {

// Contours on a chart and on the depth layer in the zoom-16 tile at
// (0.01, 0.01), 2.4 m a pixel, and its neighbour to the east.
class ContourLabelTileTest : public ::testing::Test
{
protected:
    ContourLabelTileTest()
    {
        const double size = 2 * kMercatorHalfWorld / (1 << 16);
        key = { 16, int(std::floor((LongitudeToMM(0.01) + kMercatorHalfWorld) / size)),
                int(std::floor((kMercatorHalfWorld - LatitudeToMM(0.01)) / size)) };
        res = key.size() / kTilePixels;
    }
    // Micro-degrees of pixel (px, py) of the tile.
    std::pair<int32_t, int32_t> pixel(double px, double py) const
    {
        return deg(MMToLongitude(key.west() + px * res), MMToLatitude(key.north() - py * res));
    }
    RawFeature contour(int depthCm, std::vector<QPointF> pixels) const
    {
        RawFeature f;
        f.kind = eKindContour;
        f.value = depthCm;
        for (const QPointF &p : pixels)
            f.points.push_back(pixel(p.x(), p.y()));
        return f;
    }
    std::shared_ptr<const ChartData> chart(const std::vector<RawFeature> &features)
    {
        const auto [west, north] = pixel(-300, -300);
        const auto [east, south] = pixel(600, 600);
        writeCartridge(root.filePath("lake"), QStringLiteral("lake"), features, west * 1e-6,
                       south * 1e-6, east * 1e-6, north * 1e-6);
        manager.RemovedCartridge(QStringLiteral("lake"));
        EXPECT_EQ(manager.InitResources(root.path()), eCartridgeOk);
        EXPECT_EQ(manager.AddCartridge(QStringLiteral("lake"), eLocationCard, {}), eCartridgeOk);
        return manager.GetChartData();
    }
    QImage draw(const ChartData &data, int dx = 0)
    {
        return rasterizeTile(data, ChartStyle::from(settings, manager.GetGlobalSettings()),
                             { key.z, key.x + dx, key.y });
    }
    // The labels' letters: dark, unlike the water, the halo and the lines.
    static bool ink(const QColor &c) { return std::max({ c.red(), c.green(), c.blue() }) < 0x80; }
    // Columns and rows of ink in a rectangle of the tile.
    static QRect inkBounds(const QImage &tile, const QRect &area)
    {
        QRect bounds;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (ink(tile.pixelColor(x, y)))
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }

    QTemporaryDir root;
    CartridgeManager manager;
    ChartSettings settings;
    TileKey key;
    double res;
};

} // namespace

TEST_F(ContourLabelTileTest, ChartContoursCarryTheirDepthAlongTheLine)
{
    // A 3 m contour across the tile at row 100, drawn either way.
    const auto forward = chart({ contour(300, { { -100, 100 }, { 400, 100 } }) });
    QImage tile = draw(*forward);
    const QRect left = inkBounds(tile, QRect(40, 80, 48, 40));
    const QRect right = inkBounds(tile, QRect(168, 80, 48, 40));
    EXPECT_FALSE(left.isEmpty()) << "a label where the line crosses the lattice";
    EXPECT_FALSE(right.isEmpty());
    EXPECT_TRUE(inkBounds(tile, QRect(100, 80, 56, 40)).isEmpty()) << "and none between";
    EXPECT_NEAR(left.center().y(), 100, 2) << "on the line";
    EXPECT_NEAR(left.center().x(), 64, 2);
    const QImage metres = tile;
    EXPECT_EQ(draw(*chart({ contour(300, { { 400, 100 }, { -100, 100 } }) })), metres)
        << "upright whichever way the line runs";

    // In feet the label reads 10: two figures, wider than the 3.
    manager.GetGlobalSettings().SetDepthUnit(eDepthFeet);
    tile = draw(*forward);
    EXPECT_GT(inkBounds(tile, QRect(40, 80, 48, 40)).width(), left.width() + 3);
}

TEST_F(ContourLabelTileTest, NoLabelCrossesATileEdge)
{
    // Vertical contours: one well inside the tile, one 5 pixels from its
    // east edge, where a label would reach into the next tile.
    const auto data = chart({ contour(1200, { { 150, -100 }, { 150, 400 } }),
                              contour(400, { { 251, -100 }, { 251, 400 } }) });
    const QImage tile = draw(*data), east = draw(*data, 1);
    EXPECT_FALSE(inkBounds(tile, QRect(130, 40, 40, 48)).isEmpty());
    EXPECT_GT(inkBounds(tile, QRect(130, 40, 40, 48)).height(),
              inkBounds(tile, QRect(130, 40, 40, 48)).width())
        << "turned along the line";
    EXPECT_TRUE(inkBounds(tile, QRect(230, 0, 26, 256)).isEmpty());
    EXPECT_TRUE(inkBounds(east, QRect(0, 0, 20, 256)).isEmpty());
}

TEST_F(ContourLabelTileTest, DepthLayerContoursCarryTheirDepth)
{
    // A surveyed slope from 2 to 12 m west to east, contours every metre
    // 20 pixels apart, in red so that only the labels are dark.
    auto layer = std::make_shared<DepthLayerData>();
    std::vector<DepthPoint> slope;
    for (double y = 28; y <= 228; y += 3)
        for (double x = 28; x <= 228; x += 3)
            slope.push_back({ key.west() + x * res, key.north() - y * res,
                              float(2 + 10 * (x - 28) / 200) });
    layer->history.push_back(DepthBlock::make(std::move(slope)));
    ChartData data;
    data.depth = layer;
    settings.SetSonarChartLiveState(eLiveHistory);
    settings.SetSonarChartLiveColor(0x00ff0000);
    settings.SetSonarChartLiveMinDepth(20);
    const QImage tile = draw(data);
    // Labels on the lattice rows, none elsewhere, none outside the survey.
    EXPECT_FALSE(inkBounds(tile, QRect(28, 52, 200, 24)).isEmpty());
    EXPECT_FALSE(inkBounds(tile, QRect(28, 180, 200, 24)).isEmpty());
    EXPECT_TRUE(inkBounds(tile, QRect(0, 90, 256, 70)).isEmpty());
    EXPECT_TRUE(inkBounds(tile, QRect(0, 0, 256, 20)).isEmpty());
    int labels = 0;
    for (int metres = 3; metres <= 11; ++metres)
        labels += !inkBounds(tile, QRect(28 + (metres - 2) * 20 - 6, 52, 12, 24)).isEmpty();
    EXPECT_GE(labels, 4) << "about every other contour: the labels keep apart";
}

TEST_F(ContourLabelTileTest, ALineAlongTheLatticeIsLabelledOnlyWhereItCrossesIt)
{
    // Wavering a pixel about the lattice row 64: crossing it every 8 pixels,
    // a label at each crossing would crowd the row.
    std::vector<QPointF> wavy;
    for (int x = -100; x <= 400; x += 8)
        wavy.push_back({ double(x), 64.0 + ((x / 8) % 2 ? 1 : -1) });
    const QImage tile = draw(*chart({ contour(500, wavy) }));
    EXPECT_FALSE(inkBounds(tile, QRect(50, 50, 28, 28)).isEmpty());
    EXPECT_FALSE(inkBounds(tile, QRect(178, 50, 28, 28)).isEmpty());
    EXPECT_TRUE(inkBounds(tile, QRect(0, 40, 48, 48)).isEmpty());
    EXPECT_TRUE(inkBounds(tile, QRect(84, 40, 84, 48)).isEmpty());
    EXPECT_TRUE(inkBounds(tile, QRect(212, 40, 44, 48)).isEmpty());
}

TEST_F(ContourLabelTileTest, AChartWithASetPerUnitShowsTheUsersSet)
{
    // An old chart's 3 m line (one set for every unit) at x = 40, the metric
    // set's 4 m at x = 110 and the feet set's 15 ft at x = 180.
    RawFeature metric = contour(400, { { 110, -100 }, { 110, 400 } });
    metric.objectType = eContourMetres;
    RawFeature feet = contour(457, { { 180, -100 }, { 180, 400 } });
    feet.objectType = eContourFeet;
    const auto data = chart({ contour(300, { { 40, -100 }, { 40, 400 } }), metric, feet });
    // A line at x: its colour differs from the water beside it, away from
    // the labels (on the lattice rows 64 and 192).
    const auto line = [](const QImage &tile, int x) {
        return tile.pixelColor(x, 20) != tile.pixelColor(x + 8, 20);
    };
    const auto labelled = [](const QImage &tile, int x) {
        return !inkBounds(tile, QRect(x - 12, 40, 24, 48)).isEmpty();
    };
    struct
    {
        EDepthUnit unit;
        bool metricShown, feetShown;
    } const cases[] = { { eDepthMeters, true, false },
                        { eDepthFeet, false, true },
                        { eDepthFathoms, true, false } };
    for (const auto &c : cases) {
        manager.GetGlobalSettings().SetDepthUnit(c.unit);
        const QImage tile = draw(*data);
        EXPECT_TRUE(line(tile, 40) && labelled(tile, 40)) << c.unit << ": the old chart's line";
        EXPECT_EQ(line(tile, 110), c.metricShown) << c.unit;
        EXPECT_EQ(labelled(tile, 110), c.metricShown) << c.unit;
        EXPECT_EQ(line(tile, 180), c.feetShown) << c.unit;
        EXPECT_EQ(labelled(tile, 180), c.feetShown) << c.unit;
    }
}
