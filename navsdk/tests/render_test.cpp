#include "fixtures.h"
#include "offscreencontext.h"
#include "tilerasterizer.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/chartviewer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <thread>

using namespace navsdk;
using namespace navsdk::testing;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr int kOverlayRow = 50;
const QColor kOverlayColor(255, 0, 0);
const QColor kIconColor(0, 200, 0);

// A viewer as the program makes one: a red line across the overlay and one
// green billboard on the land east of the lake.
class TestViewer : public ChartViewer
{
public:
    using ChartViewer::ChartViewer;
    ~TestViewer() override { StopViewer(false); }

    GeographicPosition billboardAt { 0.0, 12.0 };
    QString billboardLabel;
    std::atomic<int> frameEnds { 0 };
    std::atomic<int> overlayCalls { 0 };
    std::atomic<int> completeFrames { 0 };
    std::atomic<int> lastCompleteFrame { 0 }; // counted as frameEnds counts them

protected:
    void FrameEnd() override { ++frameEnds; }
    void FrameComplete() override
    {
        ++completeFrames;
        lastCompleteFrame = frameEnds + 1;
    }
    bool RenderExternalLayerGroup(EExtLayerGroup group, const MapContext &,
                                  NavImage &image) override
    {
        ++overlayCalls;
        if (group != eExtLayerGroupOverlay)
            return false;
        QImage target(static_cast<uchar *>(image.GetPixels()), image.GetWidth(), image.GetHeight(),
                      image.GetBytesPerLine(), QImage::Format_RGB16);
        QPainter painter(&target);
        painter.setPen(QPen(kOverlayColor, 3));
        painter.drawLine(0, kOverlayRow, image.GetWidth(), kOverlayRow);
        return true;
    }
    bool GetOemBillboards(const MapContext &context, std::vector<OemBillboard> &out) override
    {
        if (context.GetGeographicExtents().Contains(billboardAt))
            out.push_back({ 5, 7, billboardAt, billboardLabel, 3 });
        return true;
    }
    bool GetDrawingObjects(const MapContext &, std::vector<DrawingObject> &out) override
    {
        // A line due south along 15 W across the continent.
        DrawingObject line;
        line.points = { GeographicPosition(18, -15), GeographicPosition(-18, -15) };
        line.color = 0xff0000ff;
        line.width = 3;
        out.push_back(line);
        return true;
    }
    NavImage GetOemBillboardImage(const OemBillboardKey &key) override
    {
        if (key != OemBillboardKey(5, 7))
            return NavImage();
        return NavImage(m_icon.width(), m_icon.height(), eImageARGB32, m_icon.bits());
    }

private:
    QImage m_icon = [] {
        QImage icon(9, 9, QImage::Format_ARGB32);
        icon.fill(kIconColor);
        return icon;
    }();
};

bool near(QColor a, QColor b)
{
    // The tiles are RGB565.
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 4
        && std::abs(a.blue() - b.blue()) <= 8;
}

class RenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.ok()) << "no OpenGL: run under xvfb-run";
        ASSERT_EQ(manager.InitResources(root.path()), eCartridgeOk);
        ASSERT_EQ(
            manager.AddCartridge(writeSquareWorld(root.filePath("world")), eLocationWorldMap, {}),
            eCartridgeOk);
        ASSERT_TRUE(viewer.InitContext(&context));
        viewer.Resize(kWidth, kHeight);
        // About 14 km a pixel: the continent spans some 330 pixels.
        viewer.SetPosition(GeographicPosition(0, 0), 8.1e6, 0, 0);
        ASSERT_TRUE(viewer.StartViewer(32 * kWidth * kHeight, nullptr, 0));
        ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    }
    QColor at(const QImage &frame, double lat, double lon)
    {
        double x, y;
        viewer.GetMapContext().ConvertLatLonToPixel(lat, lon, x, y);
        return frame.pixelColor(int(x), int(y));
    }

    QTemporaryDir root;
    CartridgeManager manager;
    OffscreenContext context { kWidth, kHeight };
    TestViewer viewer { &manager };
};

} // namespace

TEST_F(RenderTest, DrawsLandWaterOverlayAndBillboardInEveryPalette)
{
    for (EChartPalette palette : { ePaletteDay, ePaletteNight, ePaletteBright }) {
        manager.GetGlobalSettings().SetChartPalette(palette);
        ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
        const QImage frame = context.lastFrame();
        ASSERT_EQ(frame.size(), QSize(kWidth, kHeight));
        const ChartColors colors = ChartColors::of(palette);
        EXPECT_TRUE(near(at(frame, 0, -12), colors.land)) << palette << " land";
        EXPECT_TRUE(near(at(frame, 0, 0), colors.water)) << palette << " lake";
        EXPECT_TRUE(near(at(frame, 0, 30), colors.water)) << palette << " sea";
        EXPECT_TRUE(near(at(frame, -12, 0), colors.land)) << palette << " land south of the lake";
        EXPECT_TRUE(near(frame.pixelColor(400, kOverlayRow), kOverlayColor))
            << palette << " overlay";
        // The magenta of the overlay stays see-through: no pixel keeps it.
        EXPECT_TRUE(near(frame.pixelColor(400, kOverlayRow + 10), colors.water)) << palette;
        EXPECT_TRUE(near(at(frame, 0, 12), kIconColor)) << palette << " billboard";
        EXPECT_TRUE(near(at(frame, 10, -15), QColor(0, 0, 255))) << palette << " line";
    }
}

TEST_F(RenderTest, FollowsTheCameraTurnedAndMoved)
{
    // Looking east, the continent's west coast (lon -20) is at the bottom.
    viewer.SetPosition(GeographicPosition(0, -20), 8.1e6, 90, 0);
    ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    const QImage frame = context.lastFrame();
    const ChartColors colors = ChartColors::of(ePaletteDay);
    EXPECT_TRUE(near(frame.pixelColor(400, 150), colors.land));
    EXPECT_TRUE(near(frame.pixelColor(400, 330), colors.water));
    EXPECT_TRUE(near(frame.pixelColor(400, kOverlayRow), kOverlayColor));
}

TEST_F(RenderTest, CameraJumpAsksForTheBillboardsOfTheNewView)
{
    // Far from the billboard, with the overlays asked for there: none in view.
    viewer.SetPosition(GeographicPosition(0, -40), 2.0e5, 0, 0);
    viewer.RefreshExternalLayerGroup(eExtLayerGroupOverlay, GeographicRect());
    ASSERT_TRUE(viewer.WaitForIdle(20000));
    const int overlays = viewer.overlayCalls;

    // Jumping onto it shows it, and the overlays are drawn for the new view.
    viewer.SetPosition(viewer.billboardAt, 2.0e5, 0, 0);
    ASSERT_TRUE(viewer.WaitForIdle(20000));
    EXPECT_TRUE(near(context.lastFrame().pixelColor(kWidth / 2, kHeight / 2), kIconColor));
    EXPECT_GT(viewer.overlayCalls, overlays);
    viewer.SetPosition(GeographicPosition(0, -40));
    ASSERT_TRUE(viewer.WaitForIdle(20000));
    viewer.SetPosition(viewer.billboardAt);
    ASSERT_TRUE(viewer.WaitForIdle(20000));
    EXPECT_TRUE(near(context.lastFrame().pixelColor(kWidth / 2, kHeight / 2), kIconColor))
        << "position only";
}

TEST_F(RenderTest, StaysIdleWhileNothingChanges)
{
    const unsigned long frames = viewer.GetFrameCount();
    const int overlays = viewer.overlayCalls;
    EXPECT_EQ(viewer.frameEnds, int(frames));
    // Nothing to do: no frame, and the same camera again is no change either.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    viewer.SetPosition(viewer.GetPosition(), viewer.GetDistanceToTargetProjection(), 0, 0);
    viewer.GetChartSettings()->SetSafetyDepth(viewer.GetChartSettings()->GetSafetyDepth());
    ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    EXPECT_EQ(viewer.GetFrameCount(), frames);
    EXPECT_EQ(viewer.overlayCalls, overlays);

    // An overlay refresh over an extent in view redraws the overlays once;
    // one far outside the view does nothing.
    viewer.RefreshExternalLayerGroup(
        eExtLayerGroupOverlay,
        GeographicRect(GeographicPosition(60, 100), GeographicPosition(61, 101)));
    ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    EXPECT_EQ(viewer.GetFrameCount(), frames);
    viewer.RefreshExternalLayerGroup(
        eExtLayerGroupOverlay,
        GeographicRect(GeographicPosition(-1, -1), GeographicPosition(1, 1)));
    ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    EXPECT_EQ(viewer.GetFrameCount(), frames + 1);
    EXPECT_GT(viewer.overlayCalls, overlays);
}

// A finished frame is one that holds every tile of the view: after a jump to
// tiles not drawn yet, the frames while they come in are not, the last is.
TEST_F(RenderTest, FinishedFrameOnlyOnceEveryTileIsIn)
{
    ASSERT_GE(viewer.completeFrames, 1);
    EXPECT_EQ(viewer.lastCompleteFrame, viewer.frameEnds);
    const int frames = viewer.frameEnds, completes = viewer.completeFrames;
    viewer.SetPosition(GeographicPosition(40, 60), 2.0e6, 0, 0);
    ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    EXPECT_GE(viewer.frameEnds, frames + 2) << "the tiles came after the first frame";
    EXPECT_EQ(viewer.completeFrames, completes + 1);
    EXPECT_EQ(viewer.lastCompleteFrame, viewer.frameEnds);
}

TEST_F(RenderTest, TileCacheStaysWithinItsBound)
{
    // Pan across many tiles at a fine zoom.
    for (int i = 0; i < 40; ++i) {
        viewer.SetPosition(GeographicPosition(0, -40 + 2.0 * i), 2.0e5, 0, 0);
        ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
        EXPECT_LE(viewer.GetTileCacheBytes(), viewer.GetTileCacheLimit());
    }
    EXPECT_GT(viewer.GetTileCacheBytes(), 0u);
}

TEST_F(RenderTest, StopsAndStartsAgainGivingTheContextBack)
{
    EXPECT_NE(context.GetRenderingThread(), QThread::currentThread());
    viewer.StopViewer(true);
    EXPECT_FALSE(viewer.IsRunning());
    EXPECT_EQ(context.GetRenderingThread(), QThread::currentThread());
    const unsigned long frames = viewer.GetFrameCount();
    ASSERT_TRUE(viewer.StartViewer(32 * kWidth * kHeight, nullptr, 0));
    ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    EXPECT_GT(viewer.GetFrameCount(), frames);
    EXPECT_TRUE(near(at(context.lastFrame(), 0, -12), ChartColors::of(ePaletteDay).land));
}

namespace {
// Pixels of the colour along a row from x0 to x1 (runs of them counted once).
int crossings(const QImage &frame, int y, int x0, int x1, const QColor &color)
{
    int runs = 0;
    bool inside = false;
    for (int x = x0; x <= x1; ++x) {
        const bool hit = near(frame.pixelColor(x, y), color);
        runs += hit && !inside;
        inside = hit;
    }
    return runs;
}

// Whether a distance is 1, 2, 2.5 or 5 times a power of ten.
bool isRound(double value)
{
    const double decade = std::pow(10.0, std::floor(std::log10(value) + 1e-9));
    const double base = value / decade;
    return std::any_of(std::begin({ 1.0, 2.0, 2.5, 5.0, 10.0 }), std::end({ 1.0, 2.0, 2.5, 5.0, 10.0 }),
                       [base](double b) { return std::abs(base - b) < 0.03 * b; });
}
} // namespace

TEST_F(RenderTest, BoatLinesAndRangeRingsOverTheChart)
{
    // The boat in open sea, heading east, in view at about 2 m a pixel.
    const GeographicPosition boat(0, 30);
    viewer.SetPosition(boat, 900, 0, 0);
    manager.SetGPSPositionAndTime(boat, QDateTime::currentDateTimeUtc(), 90.0, 0.0);
    ChartSettings *settings = viewer.GetChartSettings();
    const ChartColors colors = ChartColors::of(ePaletteDay);
    const int cx = kWidth / 2, cy = kHeight / 2;
    const auto frame = [&] {
        EXPECT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
        return context.lastFrame();
    };
    const auto vesselAt = [&](const QImage &f, int x, int y) {
        return near(f.pixelColor(x, y), colors.vessel) || near(f.pixelColor(x - 1, y), colors.vessel)
            || near(f.pixelColor(x, y - 1), colors.vessel);
    };

    QImage f = frame();
    EXPECT_TRUE(near(f.pixelColor(cx + 100, cy), colors.water)) << "nothing while all are off";

    settings->ShowCourseLine(true);
    f = frame();
    EXPECT_TRUE(vesselAt(f, cx + 100, cy)) << "course line east";
    EXPECT_TRUE(vesselAt(f, kWidth - 3, cy)) << "to the edge";
    EXPECT_FALSE(vesselAt(f, cx, cy - 100));
    settings->ShowCourseLine(false);

    // The heading line only once a heading exists; dashes from the boat's edge.
    settings->ShowVesselOnMap(true);
    EXPECT_FALSE(vesselAt(frame(), cx, cy - 92));
    manager.SetVesselHeading(true, 0.0);
    f = frame();
    EXPECT_TRUE(vesselAt(f, cx, cy - 92)) << "a dash north";
    EXPECT_FALSE(vesselAt(f, cx, cy - 101)) << "a gap";
    EXPECT_FALSE(vesselAt(f, cx + 100, cy));
    manager.SetVesselHeading(false, 0.0);
    EXPECT_FALSE(vesselAt(frame(), cx, cy - 92)) << "the heading is lost";
    settings->ShowVesselOnMap(false);

    // Three rings a round distance apart in the user's unit.
    settings->ShowRangeRing(true);
    const double metresPerPixel = viewer.GetResolution() * std::cos(boat.GetLatitude() * M_PI / 180);
    for (EDepthUnit unit : { eDepthMeters, eDepthFeet }) {
        manager.GetGlobalSettings().SetDepthUnit(unit);
        f = frame();
        // Looking west of the boat (the labels sit above it).
        EXPECT_EQ(crossings(f, cy, cx - int(0.45 * kHeight), cx - 20, colors.text), 3) << unit;
        int first = cx - 20;
        while (first > 0 && !near(f.pixelColor(first, cy), colors.text))
            --first;
        const double metres = (cx - first) * metresPerPixel;
        const double inUnit = unit == eDepthMeters ? metres : metres / 0.3048;
        EXPECT_TRUE(isRound(inUnit)) << unit << ": first ring at " << inUnit;
        // Each distance above the boat, just outside its ring and short of
        // the next, crossing neither: the rings show whole above the boat,
        // and each band between them holds a label's halo.
        const int spacing = cx - first;
        for (int k = 1; k <= 3; ++k) {
            bool ring = false;
            for (int r = k * spacing - 2; r <= k * spacing + 2; ++r)
                ring = ring || near(f.pixelColor(cx, cy - r), colors.text);
            EXPECT_TRUE(ring) << unit << ": ring " << k << " uncovered";
            int halo = 0;
            for (int r = k * spacing + 2; r < std::min((k + 1) * spacing - 2, cy); ++r)
                halo += near(f.pixelColor(cx, cy - r), colors.halo);
            EXPECT_GT(halo, 0) << unit << ": ring " << k << "'s label beyond it";
        }
    }
    manager.GetGlobalSettings().SetDepthUnit(eDepthMeters);
    settings->ShowRangeRing(false);
    EXPECT_EQ(crossings(frame(), cy, cx - int(0.45 * kHeight), cx - 20, colors.text), 0);
}

TEST_F(RenderTest, LabelsStayOffTheBoatAndWholeOnScreen)
{
    viewer.billboardLabel = QStringLiteral("Pressure ridge");
    const ChartColors colors = ChartColors::of(ePaletteDay);
    // Text pixels in the label's place under the icon.
    const auto labelShown = [&] {
        EXPECT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
        const QImage f = context.lastFrame();
        double x, y;
        viewer.GetMapContext().ConvertLatLonToPixel(viewer.billboardAt, x, y);
        int text = 0;
        for (int dy = 6; dy < 22; ++dy)
            for (int dx = -45; dx <= 45; ++dx) {
                const int px = std::clamp(int(x) + dx, 0, kWidth - 1);
                text += near(f.pixelColor(px, int(y) + dy), colors.text);
            }
        return text > 10;
    };
    viewer.SetPosition(viewer.billboardAt, 2.0e5, 0, 0);
    viewer.RefreshExternalLayerGroup(eExtLayerGroupOverlay, GeographicRect());
    EXPECT_TRUE(labelShown());
    manager.SetGPSPositionAndTime(viewer.billboardAt, QDateTime::currentDateTimeUtc(), 0, 0);
    viewer.RefreshExternalLayerGroup(eExtLayerGroupOverlay, GeographicRect());
    EXPECT_FALSE(labelShown()) << "the boat is there";

    // Near the right edge the label slides left to stay whole.
    manager.SetGPSPositionAndTime(GeographicPosition(10, 10), QDateTime::currentDateTimeUtc(), 0, 0);
    double mx, my;
    viewer.GetMapContext().ConvertPixelToMM(kWidth - 8, kHeight / 2.0, mx, my);
    GeographicPosition nearEdge;
    nearEdge.SetMM(mx, my);
    viewer.billboardAt = nearEdge;
    viewer.RefreshExternalLayerGroup(eExtLayerGroupOverlay, GeographicRect());
    EXPECT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    const QImage f = context.lastFrame();
    int text = 0;
    for (int y = kHeight / 2 + 6; y < kHeight / 2 + 22; ++y)
        for (int x = kWidth - 100; x < kWidth - 12; ++x)
            text += near(f.pixelColor(x, y), colors.text);
    EXPECT_GT(text, 10);
}

TEST_F(RenderTest, ThreeDTiltsTheChartUnderASky)
{
    const ChartColors colors = ChartColors::of(ePaletteDay);
    viewer.SetPosition(GeographicPosition(0, 0), 3.0e6, 0, 350); // 80 degrees from straight down
    ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    const QImage flat = context.lastFrame();

    // Leaning 60 degrees: land, lake and sea where the projection puts
    // them, the lake's north shore squeezed toward the top, its south shore
    // spread below.
    viewer.GetChartSettings()->Show2DChart(false);
    viewer.SetPosition(GeographicPosition(0, 0), 6.0e6, 0, 330);
    ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    QImage frame = context.lastFrame();
    MapContext view = viewer.GetMapContext();
    ASSERT_DOUBLE_EQ(view.GetTilt(), 60.0);
    struct Place
    {
        double lat, lon;
        QColor color;
        const char *what;
    };
    const Place places[] = { { 0, 0, colors.water, "lake" },
                             { -3, 3, colors.water, "lake, near" },
                             { 3.5, 0, colors.water, "lake, far" },
                             { -10, 0, colors.land, "land, near" },
                             { 10, 0, colors.land, "land, far" },
                             { 0, -12, colors.land, "land, west" },
                             { 0, 25, colors.water, "sea" },
                             { 25, 0, colors.water, "sea, far" } };
    for (const Place &p : places) {
        double x, y;
        view.ConvertLatLonToPixel(p.lat, p.lon, x, y);
        ASSERT_TRUE(frame.valid(int(x), int(y))) << p.what;
        EXPECT_TRUE(near(frame.pixelColor(int(x), int(y)), p.color)) << p.what;
    }
    double north5, south5, x;
    view.ConvertLatLonToPixel(5, 0, x, north5);
    view.ConvertLatLonToPixel(-5, 0, x, south5);
    EXPECT_LT(240 - north5, south5 - 240) << "the far shore looks nearer the centre";
    // The program's billboard and line stay on their places of the ground.
    EXPECT_TRUE(near(at(frame, 0, 12), kIconColor)) << "billboard";
    EXPECT_TRUE(near(at(frame, 5, -15), QColor(0, 0, 255))) << "line";

    // Leaning 80 degrees, the horizon shows.
    viewer.SetPosition(GeographicPosition(0, 0), 3.0e6, 0, 350);
    ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    frame = context.lastFrame();
    view = viewer.GetMapContext();
    const int horizon = int(view.GetHorizon()), groundTop = int(view.GetGroundTop());
    ASSERT_GT(horizon, 10);
    ASSERT_GT(groundTop, horizon);

    // The sky: darker at the top, hazy down to the ground's far edge; the
    // overlay row up there stays sky, as the program drew no ground there.
    const QColor top = frame.pixelColor(400, 2), low = frame.pixelColor(400, horizon - 2);
    EXPECT_FALSE(near(top, colors.water) || near(top, colors.land));
    EXPECT_GT(low.lightness(), top.lightness() + 30);
    EXPECT_FALSE(near(frame.pixelColor(400, kOverlayRow), kOverlayColor));
    const QColor haze = frame.pixelColor(400, (horizon + groundTop) / 2);
    EXPECT_GT(haze.lightness(), top.lightness() + 30);

    // In the night palette the sky is dark too.
    manager.GetGlobalSettings().SetChartPalette(ePaletteNight);
    ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    EXPECT_LT(context.lastFrame().pixelColor(400, 2).lightness(), 40);
    manager.GetGlobalSettings().SetChartPalette(ePaletteDay);

    // Back to 2D, the pitch changes nothing: the very same picture.
    viewer.GetChartSettings()->Show2DChart(true);
    ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    EXPECT_EQ(context.lastFrame(), flat);
}

namespace {
// Pixels of a colour in a box of the frame.
int countIn(const QImage &frame, const QRect &box, const QColor &color)
{
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += frame.valid(x, y) && near(frame.pixelColor(x, y), color);
    return n;
}
} // namespace

TEST_F(RenderTest, ChartSymbolsKeepTheirSizeAndTheirLabelsTheirRoom)
{
    // Two ports some 33 m apart and a third one to place near the screen's
    // edge, on open water east of the continent.
    const GeographicPosition alpha(0.005, 30.005), bravo(0.005, 30.0053);
    GeographicPosition charlie(0.002, 30.0);
    const auto bay = [&] {
        return writeCartridge(
            root.filePath("bay"), QStringLiteral("bay"),
            { point(eKindObject, alpha.GetLongitude(), alpha.GetLatitude(), QStringLiteral("Alpha"),
                    0, eObjectPort),
              point(eKindObject, bravo.GetLongitude(), bravo.GetLatitude(), QStringLiteral("Bravo"),
                    0, eObjectPort),
              point(eKindObject, charlie.GetLongitude(), charlie.GetLatitude(),
                    QStringLiteral("Charlie, the harbour's far end"), 0, eObjectPort) },
            29.9, -0.1, 30.1, 0.1);
    };
    ASSERT_EQ(manager.AddCartridge(bay(), eLocationChartlets, {}), eCartridgeOk);
    const QColor port(200, 30, 140), text = ChartColors::of(ePaletteDay).text;
    const auto frame = [&] {
        EXPECT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
        return context.lastFrame();
    };
    const auto pixelOf = [&](const GeographicPosition &p) {
        double x, y;
        viewer.GetMapContext().ConvertLatLonToPixel(p, x, y);
        return QPoint(int(std::round(x)), int(std::round(y)));
    };
    const auto disc = [&](const QImage &f, const GeographicPosition &p) {
        return countIn(f, QRect(pixelOf(p) - QPoint(10, 10), QSize(21, 21)), port);
    };

    // The same size on screen from a harbour's zoom to the closest one, past
    // the finest tiles.
    int size = -1;
    for (double altitude : { 800.0, 200.0, 30.0 }) {
        viewer.SetPosition(alpha, altitude, 0, 0);
        const int shown = disc(frame(), alpha);
        EXPECT_GT(shown, 30) << altitude;
        if (size >= 0) {
            EXPECT_NEAR(shown, size, 6) << altitude;
        }
        size = shown;
    }

    // Alpha's name would cover Bravo's symbol on the right: it goes left;
    // Bravo's to the right.
    viewer.SetPosition(alpha, 800.0, 0, 0);
    QImage f = frame();
    QPoint at = pixelOf(alpha);
    EXPECT_GT(countIn(f, QRect(at + QPoint(-55, -8), QSize(47, 16)), text), 10) << "Alpha left";
    EXPECT_EQ(countIn(f, QRect(at + QPoint(7, -8), QSize(15, 16)), text), 0) << "nothing between";
    EXPECT_GT(countIn(f, QRect(pixelOf(bravo) + QPoint(8, -8), QSize(47, 16)), text), 10)
        << "Bravo right";

    // Near the right edge, Charlie's name goes left of it, whole.
    double mx, my;
    viewer.GetMapContext().ConvertPixelToMM(kWidth - 12, kHeight / 2.0 + 60, mx, my);
    charlie.SetMM(mx, my);
    manager.RemovedCartridge(root.filePath("bay"));
    ASSERT_EQ(manager.AddCartridge(bay(), eLocationChartlets, {}), eCartridgeOk);
    f = frame();
    EXPECT_GT(disc(f, charlie), 30);
    at = pixelOf(charlie);
    EXPECT_GT(countIn(f, QRect(at + QPoint(-60, -8), QSize(50, 16)), text), 30) << "to the left";

    // The boat at Alpha: no name over it; Alpha's goes beside the boat.
    manager.SetGPSPositionAndTime(alpha, QDateTime::currentDateTimeUtc(), 0, 0);
    f = frame();
    at = pixelOf(alpha);
    EXPECT_EQ(countIn(f, QRect(at - QPoint(17, 17), QSize(35, 35)), text), 0);
    EXPECT_GT(countIn(f, QRect(at + QPoint(-70, -8), QSize(50, 16)), text), 10);

    // Tilted, the symbols stand on their places at the same size.
    viewer.GetChartSettings()->Show2DChart(false);
    viewer.SetPosition(alpha, 800.0, 0, 330);
    EXPECT_NEAR(disc(frame(), alpha), size, 6);
    EXPECT_NEAR(disc(frame(), bravo), size, 6);
    // What is under a pixel follows the projection.
    std::vector<MapObject> found;
    at = pixelOf(bravo);
    ASSERT_TRUE(viewer.QuickInfo(at.x(), at.y(), 4, found));
    EXPECT_EQ(found.front().name, QStringLiteral("Bravo"));
}

// A small lake, 2.2 km across, on a detail chart: with depth contours down to
// 8 m, a tilted view draws its bottom in relief (lowered, shaded, its far
// wall rising toward the shore), so the lake looks other than the same lake
// without depths; the land around it stays as it was.
TEST_F(RenderTest, ThreeDDrawsTheBottomInRelief)
{
    const auto lake = [&](const QString &name, bool depths) {
        std::vector<RawFeature> features { box(eKindLand, -0.5, -0.5, 0.5, 0.5),
                                           box(eKindLake, -0.01, -0.01, 0.01, 0.01) };
        if (depths)
            for (const auto &[half, cm] : { std::pair(0.007, 200), { 0.004, 500 }, { 0.0015, 800 } }) {
                features.push_back(box(eKindContour, -half, -half, half, half));
                features.back().value = cm;
            }
        return writeCartridge(root.filePath(name), name, features, -0.5, -0.5, 0.5, 0.5);
    };
    const QString flatLake = lake(QStringLiteral("flat"), false);
    const QString deepLake = lake(QStringLiteral("deep"), true);
    viewer.GetChartSettings()->Show2DChart(false);
    const auto frameOf = [&](const QString &cartridge) {
        EXPECT_EQ(manager.AddCartridge(cartridge, eLocationChartlets, {}), eCartridgeOk);
        // About 3 m a pixel, leaning 60 degrees.
        viewer.SetPosition(GeographicPosition(0, 0), 1700, 0, 330);
        EXPECT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
        const QImage frame = context.lastFrame();
        manager.RemovedCartridge(cartridge);
        return frame;
    };
    const QImage flat = frameOf(flatLake);
    const QImage relief = frameOf(deepLake);
    const MapContext view = viewer.GetMapContext();

    int lakePixels = 0, lakeChanged = 0, landPixels = 0, landChanged = 0;
    for (double lat = -0.03; lat <= 0.03; lat += 0.0005)
        for (double lon = -0.03; lon <= 0.03; lon += 0.0005) {
            double x, y;
            view.ConvertLatLonToPixel(lat, lon, x, y);
            if (!flat.valid(int(x), int(y)) || y < view.GetGroundTop() + 40)
                continue;
            const bool changed = flat.pixel(int(x), int(y)) != relief.pixel(int(x), int(y));
            const double fromMiddle = std::max(std::abs(lat), std::abs(lon));
            if (fromMiddle < 0.006) {
                ++lakePixels;
                lakeChanged += changed;
            } else if (fromMiddle > 0.013) {
                ++landPixels;
                landChanged += changed;
            }
        }
    ASSERT_GT(lakePixels, 100);
    ASSERT_GT(landPixels, 100);
    EXPECT_GT(lakeChanged, lakePixels * 8 / 10) << "the bottom in relief, shaded";
    EXPECT_EQ(landChanged, 0) << "land stays at the surface";
}
