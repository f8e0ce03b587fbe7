/*
 * Checks MapLayerManager with ColourLayer, a test layer whose painting, billboard and icon all
 * come from a single colour, so that every output can be traced back to the layer that made it.
 * The manager keeps one layer per type, the first one added winning, passes the running state on
 * to its layers, paints them into the engine's RGB565 images, appends their billboards and keeps
 * each billboard icon it has been given. The last test checks the defaults of the route and
 * waypoint layers the chart uses.
 */
#include "chart/maplayermanager.h"
#include "chart/maproutelayer.h"
#include "chart/waypointslayer.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// A layer that paints a corner and lists one billboard, in its own colour.
class ColourLayer : public MapLayer
{
public:
    ColourLayer(LayerType type, QRgb colour)
        : MapLayer(type, QStringLiteral("colour"))
        , colour(colour)
    {
    }
    bool Render(const navsdk::MapContext &, QPainter &painter) override
    {
        // Only the 2 by 2 top-left corner is painted, so in a 4 by 4 image pixel 0 is drawn and
        // pixel 15 is not.
        painter.fillRect(0, 0, 2, 2, QColor::fromRgb(colour));
        return true;
    }
    std::vector<navsdk::OemBillboard> GetBillboardObjects(const navsdk::MapContext &) override
    {
        navsdk::OemBillboard billboard;
        billboard.layerType = layerType();
        // The icon key is the colour's low byte, the blue part: qRgb(0, 0, 5) gives 5, the key
        // looked up later as { WaypointLayer, 5 }.
        billboard.iconKey = int(colour & 0xff);
        return { billboard };
    }
    QImage GetBillboardImage(int) override
    {
        // Counted so that the test can see whether the manager asks the layer again or keeps the
        // icon it got.
        ++imageRequests;
        QImage icon(3, 3, QImage::Format_ARGB32);
        icon.fill(colour);
        return icon;
    }
    void OnStateChanged(bool isRunning) override
    {
        // The base class's handling runs first, then the state is recorded for the test.
        MapLayer::OnStateChanged(isRunning);
        running = isRunning;
    }
    const QRgb colour;
    int imageRequests = 0;
    bool running = false;
};

TEST(MapLayerManagerTest, OneLayerPerTypeTheFirstWins)
{
    MapLayerManager manager;
    ColourLayer waypoints(MapLayer::WaypointLayer, qRgb(0, 0, 5));
    ColourLayer route(MapLayer::RouteLayer, qRgb(255, 0, 0));
    ColourLayer secondRoute(MapLayer::RouteLayer, qRgb(0, 0, 255));
    EXPECT_TRUE(manager.AddLayer(&waypoints, MapLayer::WaypointLayer));
    EXPECT_TRUE(manager.AddLayer(&route, MapLayer::RouteLayer));
    // A second layer of a type already taken is refused, and so is a null layer; layer() keeps
    // returning the first route.
    EXPECT_FALSE(manager.AddLayer(&secondRoute, MapLayer::RouteLayer));
    EXPECT_FALSE(manager.AddLayer(nullptr, MapLayer::RadarLayer));
    EXPECT_EQ(manager.layer(MapLayer::RouteLayer), &route);
    EXPECT_EQ(manager.layer(MapLayer::RadarLayer), nullptr);

    // Only layers the manager accepted are told the state: the refused second route stays not
    // running.
    manager.OnStateChanged(true);
    EXPECT_TRUE(route.running && waypoints.running);
    EXPECT_FALSE(secondRoute.running);

    // The routes draw into the engine's RGB565 image, in the first group only.
    struct Case
    {
        navsdk::EExtLayerGroup group;
        bool drawn;
    };
    for (const Case &c : { Case { navsdk::eExtLayerGroupBelowChart, true },
                           Case { navsdk::eExtLayerGroupAboveChart, false },
                           Case { navsdk::eExtLayerGroupOverlay, false } }) {
        SCOPED_TRACE(c.group);
        uint16_t pixels[4 * 4];
        // The image starts fully transparent, so any pixel that differs afterwards has been
        // painted.
        std::fill(std::begin(pixels), std::end(pixels), navsdk::ChartViewer::kOverlayTransparent);
        navsdk::NavImage image(4, 4, navsdk::eImageRGB565, pixels);
        EXPECT_EQ(manager.RenderExternalLayerGroup(c.group, navsdk::MapContext(), image), c.drawn);
        // 0xF800 is pure red in RGB565, the route layer's colour.
        EXPECT_EQ(pixels[0], c.drawn ? 0xF800 : navsdk::ChartViewer::kOverlayTransparent);
        EXPECT_EQ(pixels[15], navsdk::ChartViewer::kOverlayTransparent);
    }
    // An image that is not RGB565 is refused and nothing is drawn.
    navsdk::NavImage wrongFormat(4, 4, navsdk::eImageARGB32, &waypoints);
    EXPECT_FALSE(manager.RenderExternalLayerGroup(navsdk::eExtLayerGroupBelowChart,
                                                  navsdk::MapContext(), wrongFormat));
}

TEST(MapLayerManagerTest, BillboardsInTypeOrderIconsKeptPerKey)
{
    MapLayerManager manager;
    ColourLayer waypoints(MapLayer::WaypointLayer, qRgb(0, 0, 5));
    ColourLayer route(MapLayer::RouteLayer, qRgb(0, 0, 2));
    manager.AddLayer(&waypoints, MapLayer::WaypointLayer);
    manager.AddLayer(&route, MapLayer::RouteLayer);

    // The vector already holds one element; the manager adds its billboards after it instead of
    // replacing it, giving 3 in all, the route's before the waypoint's.
    std::vector<navsdk::OemBillboard> billboards(1); // appended to, not replaced
    ASSERT_TRUE(manager.GetOemBillboards(navsdk::MapContext(), billboards));
    ASSERT_EQ(billboards.size(), 3u);
    EXPECT_EQ(billboards[1].layerType, MapLayer::RouteLayer);
    EXPECT_EQ(billboards[2].layerType, MapLayer::WaypointLayer);

    const navsdk::NavImage first = manager.GetOemBillboardImage({ MapLayer::WaypointLayer, 5 });
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_EQ(*static_cast<const QRgb *>(first.GetPixels()), qRgb(0, 0, 5));
    // The second request for the same type and key returns the same pixels and does not ask the
    // layer again, as the request count of 1 shows.
    const navsdk::NavImage again = manager.GetOemBillboardImage({ MapLayer::WaypointLayer, 5 });
    EXPECT_EQ(again.GetPixels(), first.GetPixels()); // the engine may still hold the first
    EXPECT_EQ(waypoints.imageRequests, 1);
    // A type with no layer gives an empty image.
    EXPECT_TRUE(manager.GetOemBillboardImage({ MapLayer::RadarLayer, 5 }).IsEmpty());
}

TEST(MapLayerTest, TheLayersOfTheChart)
{
    MapRouteLayer route;
    WaypointsLayer waypoints;
    struct Case
    {
        const MapLayer &layer;
        MapLayer::LayerType type;
        const char *name;
    };
    // Both layers start in the overlay group, disabled and with no viewer; the route layer is then
    // enabled to check the setter.
    for (const Case &c : { Case { route, MapLayer::RouteLayer, "Route" },
                           Case { waypoints, MapLayer::WaypointLayer, "Map waypoint" } }) {
        EXPECT_EQ(c.layer.layerType(), c.type);
        EXPECT_EQ(c.layer.name(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.layer.layerGroup(), navsdk::eExtLayerGroupOverlay);
        EXPECT_FALSE(c.layer.isEnabled());
        EXPECT_EQ(c.layer.viewer(), nullptr);
    }
    route.setEnabled(true);
    EXPECT_TRUE(route.isEnabled());
}

} // namespace
