// The bar flashers' layout of children and the zoom bar's rows.
#include "display/depthlegend.h"
#include "display/depthnumber.h"
#include "display/plot.h"
#include "display/rangescale.h"
#include "display/sonarimage.h"
#include "display/verticalflasher.h"
#include "display/zoombar.h"

#include <gtest/gtest.h>

#include <QWindow>

// Checks ZoomBar::rows against hand-worked cases over a 400-row column with 15-row label bands.
// The expected rows follow depth / viewRange × height: a 12 m view with depth 3 and range 3 puts
// barTop at 100 and barBottom at 200, and the label bands widen the span to rows 85 and 215.
TEST(ZoomBar, RowsWithAndWithoutRoomForLabels)
{
    // One row of the table: the inputs to ZoomBar::rows, the whole Rows value it must return, and
    // a name for failure messages.
    struct Case
    {
        const char *what;
        float viewRange, zoomDepth, zoomRange;
        int height;
        ZoomBar::Rows expected;
    };
    // Label bands 15 rows each.
    const Case cases[] = {
        { "from the surface: no room above",
          12.0f,
          0.0f,
          6.0f,
          400,
          { 0, 200, 0, 215, false, true } },
        { "in the middle: both labels", 12.0f, 3.0f, 3.0f, 400, { 100, 200, 85, 215, true, true } },
        { "just room above", 12.0f, 0.45f, 3.0f, 400, { 15, 115, 0, 130, true, true } },
        { "below the range: clipped, no bottom label",
          12.0f,
          10.0f,
          6.0f,
          400,
          { 333, 533, 318, 400, true, false } },
        { "bottom label just fits", 12.0f, 6.0f, 5.55f, 400, { 200, 385, 185, 400, true, true } },
        { "ending inside the band", 12.0f, 6.0f, 5.7f, 400, { 200, 390, 185, 390, true, false } },
    };
    for (const Case &c : cases) {
        // The two 15s are the label band heights that the expected values assume. A label is
        // expected only where its whole band fits. Depth 0.45 puts barTop at exactly 15, so the
        // top label still fits with first at 0. Depth 6 with range 5.7 ends at row 390, and 390 +
        // 15 overruns 400, so there is no bottom label. Depth 10 ends at 533, so last stops at
        // 400.
        const ZoomBar::Rows r
            = ZoomBar::rows(c.viewRange, c.zoomDepth, c.zoomRange, c.height, 15, 15);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.barTop, c.expected.barTop);
        EXPECT_EQ(r.barBottom, c.expected.barBottom);
        EXPECT_EQ(r.first, c.expected.first);
        EXPECT_EQ(r.last, c.expected.last);
        EXPECT_EQ(r.topLabel, c.expected.topLabel);
        EXPECT_EQ(r.bottomLabel, c.expected.bottomLabel);
    }
}

// A fresh bar with its texture flag cleared gets changes that must count as none: a 0.005 depth
// nudge, the view range it already has, and length units 0. Only a zoom range change of 0.5 marks
// both the texture and the vertices for rebuilding.
TEST(ZoomBar, RepaintsOnlyOnRealChanges)
{
    ZoomBar bar(nullptr, nullptr);
    bar.setShouldUpdateTexture(false);
    bar.setZoomViewDepth(bar.zoomViewDepth() + 0.005f);
    bar.setViewRange(bar.viewRange());
    bar.setLengthUnits(0);
    EXPECT_FALSE(bar.shouldUpdateTexture());
    bar.setZoomViewRange(bar.zoomViewRange() + 0.5f);
    EXPECT_TRUE(bar.shouldUpdateTexture());
    EXPECT_TRUE(bar.shouldUpdateVertices());
    bar.setShouldUpdateTexture(false);
    // A background colour change alone marks the texture again. With that background the bar draws
    // in black, with white numbers.
    bar.setBackgroundColorId(1);
    EXPECT_TRUE(bar.shouldUpdateTexture());
    EXPECT_EQ(bar.foreColor(), QColor(Qt::black));
    EXPECT_EQ(bar.fontColor(), QColor(Qt::white)) << "its numbers stand on the blue band";
}

// edgeText writes metres when metric and feet otherwise, dropping a zero fraction: 6.0 gives "6"
// and 6.5 keeps "6.5". In feet, 3.9624 m is exactly 13 ft (3.9624 / 0.3048) and 10.0584 m is 33
// ft.
TEST(ZoomBar, WritesTheWindowEdgesExactly)
{
    const struct
    {
        float meters;
        bool metric;
        const char *text;
    } cases[] = { { 6.5f, true, "6.5" }, { 6.0f, true, "6" },      { 31.5f, true, "31.5" },
                  { 12.0f, true, "12" }, { 3.9624f, false, "13" }, { 10.0584f, false, "33" },
                  { 0.0f, true, "0" } };
    for (const auto &c : cases)
        EXPECT_EQ(ZoomBar::edgeText(c.meters, c.metric), QString::fromLatin1(c.text)) << c.meters;
}

// Each test gets its own window. The flashers take it as their parent, and its geometry is set
// before any flasher is made.
class VerticalFlasherTest : public ::testing::Test
{
protected:
    QWindow window;
};

// Widths of 800 and 520 at the same 480 height, for main and zoom flashers alike, must give the
// same pixel sizes. Only the plot's width depends on the kind of flasher: 51 in the main one, 40
// in the zoom one.
TEST_F(VerticalFlasherTest, KeepsItsPanelPixelSizesWhateverTheWindowWidth)
{
    for (int width : { 800, 520 }) {
        window.setGeometry(0, 0, width, 480);
        for (bool zoom : { false, true }) {
            VerticalFlasher flasher(&window, nullptr, zoom);
            SCOPED_TRACE(testing::Message() << width << " zoom " << zoom);
            // glSizeToWindowPixelSize turns a scene size back into window pixels, so these checks
            // fix the panels in pixels, not in scene fractions.
            EXPECT_EQ(flasher.glSizeToWindowPixelSize(flasher.size()), QSize(110, 480));
            EXPECT_EQ(flasher.image()->imageSize(), QSize(110, 477));
            EXPECT_EQ(flasher.plot()->glSizeToWindowPixelSize(flasher.plot()->size()),
                      zoom ? QSize(40, 370) : QSize(51, 370));
            EXPECT_EQ(flasher.zoomBar()->glSizeToWindowPixelSize(flasher.zoomBar()->size()),
                      QSize(24, 370));
            // 16-point numbers: 38.4 pixels wide, as high as the echo column.
            EXPECT_EQ(flasher.rangeScale()->glSizeToWindowPixelSize(flasher.rangeScale()->size()),
                      QSize(38, 370));
        }
    }
}

TEST_F(VerticalFlasherTest, ChildrenSitOnTheFrame)
{
    window.setGeometry(0, 0, 800, 480);
    const QPointF p(-0.5, 0.0);
    VerticalFlasher main(&window, nullptr, false);
    main.setLocation(p);
    // Scene units: one panel pixel is 1/400 across, 1/240 up.
    EXPECT_EQ(main.image()->location(), p);
    // Offsets are taken from the flasher's own location and scaled back to pixels. The main plot
    // sits 13.75 pixels left of the flasher's origin and 33.6 pixels up.
    EXPECT_NEAR((main.plot()->location().x() - p.x()) * 400, -13.75, 1e-6);
    EXPECT_NEAR((main.plot()->location().y() - p.y()) * 240, 33.6, 1e-6);
    EXPECT_NEAR((main.zoomBar()->location().x() - p.x()) * 400, 28.0, 1e-6);
    EXPECT_NEAR((main.rangeScale()->location().x() - p.x()) * 400, -8.0, 1e-6);
    EXPECT_NEAR((main.depthNumber()->location().y() - p.y()) * 240, -204.0, 1e-6);
    // The main flasher shows the zoom bar and hides the depth legend. Its scale draws
    // right-aligned whole numbers without tick marks.
    EXPECT_TRUE(main.zoomBar()->visible());
    EXPECT_FALSE(main.depthLegend()->visible());
    EXPECT_FALSE(main.rangeScale()->showTenths());
    EXPECT_FALSE(main.rangeScale()->showTickMarks());
    EXPECT_TRUE(main.rangeScale()->inBarFlasher());
    EXPECT_TRUE(main.rangeScale()->textOption().alignment() & Qt::AlignRight);

    // The zoom flasher moves its plot and scale, replaces the zoom bar with a "ZOOM" legend and
    // writes tenths on its scale.
    VerticalFlasher zoom(&window, nullptr, true);
    zoom.setLocation(p);
    EXPECT_NEAR((zoom.plot()->location().x() - p.x()) * 400, 20.0, 1e-6);
    EXPECT_NEAR((zoom.rangeScale()->location().x() - p.x()) * 400, -20.8, 1e-6);
    EXPECT_FALSE(zoom.zoomBar()->visible());
    EXPECT_TRUE(zoom.depthLegend()->visible());
    EXPECT_EQ(zoom.depthLegend()->text(), QStringLiteral("ZOOM"));
    EXPECT_TRUE(zoom.rangeScale()->showTenths());
    EXPECT_TRUE(zoom.rangeScale()->isZoom());
}

// Background ids 3 and 2 give the scale different font colours: white for 3 and light gray for 2.
TEST_F(VerticalFlasherTest, ScaleNumbersStayWhiteOnLightBackgrounds)
{
    window.setGeometry(0, 0, 800, 480);
    VerticalFlasher flasher(&window, nullptr, false);
    flasher.setBackgroundColorId(3);
    EXPECT_EQ(flasher.rangeScale()->fontColor(), QColor(Qt::white));
    flasher.setBackgroundColorId(2);
    EXPECT_EQ(flasher.rangeScale()->fontColor(), QColor(Qt::lightGray));
}

// The main scale ignores the zoom window and a 0.005 view range change, but repaints when the
// range changes to 20. The zoom flasher's scale does the reverse: it ignores the view range and
// repaints for the zoom range.
TEST_F(VerticalFlasherTest, ScaleRepaintsOnlyForItsOwnRange)
{
    window.setGeometry(0, 0, 800, 480);
    VerticalFlasher main(&window, nullptr, false);
    RangeScale *scale = main.rangeScale();
    scale->setShouldUpdateTexture(false);
    main.setZoomViewDepth(3.0f); // the zoom window is not on the main scale
    EXPECT_FALSE(scale->shouldUpdateTexture());
    main.setViewRange(scale->viewRange() + 0.005f);
    EXPECT_FALSE(scale->shouldUpdateTexture());
    main.setViewRange(20.0f);
    EXPECT_TRUE(scale->shouldUpdateTexture());

    VerticalFlasher zoom(&window, nullptr, true);
    zoom.rangeScale()->setShouldUpdateTexture(false);
    zoom.setViewRange(30.0f);
    EXPECT_FALSE(zoom.rangeScale()->shouldUpdateTexture());
    zoom.setZoomViewRange(3.0f);
    EXPECT_TRUE(zoom.rangeScale()->shouldUpdateTexture());
}
