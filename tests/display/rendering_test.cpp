// The sonar picture drawn into a framebuffer and read back.
#include "glfixture.h"

#include "display/background.h"
#include "display/sonarimage.h"

#include "display/circularplot.h"
#include "display/flasher.h"
#include "display/flasherparams.h"
#include "display/pingbuffertexture.h"
#include "display/plot.h"
#include "hardware/lcd.h"
#include "sonar/pingbufferqueue.h"
#include <QOpenGLTexture>

#include <cmath>

namespace {
// Forty feet in metres: 40 × 0.3048 = 12.192, the view range most tests draw with.
constexpr float range40ft = 12.192f;

// Each test gets a queue of 810 ping buffers and a PingBufferTexture built with QSize(800, 1536),
// both tied to the GLFixture's shader program; views are attached to the texture through prepare
// before they draw.
class PictureTest : public GLFixture
{
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        // If GLFixture::SetUp failed fatally there is nothing to build on, so the texture is
        // neither wired nor initialized and the test body stops on its own assertions.
        if (HasFatalFailure())
            return;
        // The program and the queue are attached before initializeGL, and the first updateTexture
        // follows it, so every test starts from a texture that has already had one update.
        texture.setShaderProgram(&program);
        texture.setPingBufferQueue(&queue);
        texture.initializeGL();
        texture.updateTexture(); // drains the empty ring, paints the history
    }

    // Writes a ping with a strong echo from `from` to `to` metres.
    void writePing(float from, float to, unsigned rate = 1)
    {
        // The sample index is metres × 85.438 / rate: 4.99 to 5.01 m at rate 1 gives samples 426
        // to 428, while at rate 3 the same depths fall on samples about a third as far in;
        // clearSamples first leaves the echo written here as the only nonzero samples.
        SonarPingBuffer &ping = queue.nextPing();
        ping.clearSamples();
        ping.setSampleRate(rate);
        for (unsigned k = unsigned(from * 85.438f / rate); k <= unsigned(to * 85.438f / rate); ++k)
            ping.samples[k] = 127;
        ping.setNumSamples(SonarPingBuffer::capacity());
        // written() publishes the filled buffer to the queue; the texture only sees it at the next
        // updateTexture.
        queue.written();
    }

    // Works for any view with these three calls (Plot, Flasher); it must run before the view's
    // drawGL.
    template<typename Node> void prepare(Node &node)
    {
        node.setShaderProgram(&program);
        node.setPingBufferTexture(&texture);
        node.initializeGL();
    }

    PingBufferQueue queue { 810 };
    PingBufferTexture texture { QSize(800, 1536) };
};

// A strongly red pixel with little green or blue counts as echo; the 127-level samples written by
// writePing are expected to draw this way.
bool isEcho(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 50 && qBlue(c) < 50;
}

// Rows of column x holding the echo colour.
std::vector<int> echoRows(const QImage &image, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (isEcho(image.pixel(x, y)))
            rows.push_back(y);
    return rows;
}
} // namespace

TEST_F(PictureTest, ChartDrawsTheNewestPingAtItsDepthInTheRightmostColumn)
{
    Plot plot(&window, nullptr);
    prepare(plot);
    // The plot's right edge at x 599 holds the newest ping, so an echo in column 599 belongs to
    // the last ping written.
    plot.setSize(QSizeF(0.5, 1.0)); // 400 x 480 pixels, x 200 to 599
    plot.setViewRange(range40ft);
    writePing(4.99f, 5.01f);
    texture.updateTexture();
    const QImage image = render([&] { plot.drawGL(); });

    const std::vector<int> rows = echoRows(image, 599);
    ASSERT_FALSE(rows.empty());
    // With the 480-row height from the comment above: 5 / 12.192 × 480 = 196.85, so every echo row
    // must lie between 195 and 197.
    const double expected = 5.0 / range40ft * height;
    EXPECT_GE(rows.front(), int(expected) - 1);
    EXPECT_LE(rows.back(), int(expected) + 1);
    // The older columns hold no echo.
    EXPECT_TRUE(echoRows(image, 590).empty());
}

TEST_F(PictureTest, ColumnsOfEverySampleRateLineUpInDepth)
{
    Plot plot(&window, nullptr);
    prepare(plot);
    plot.setSize(QSizeF(0.5, 1.0));
    plot.setViewRange(range40ft);
    // Rates 1 to 6 are written in order, so rate 6 is newest in column 599 and rate r lands in
    // column 593 + r.
    for (unsigned rate = 1; rate <= 6; ++rate) {
        writePing(4.95f, 5.05f, rate);
        texture.updateTexture();
    }
    const QImage image = render([&] { plot.drawGL(); });
    for (unsigned rate = 1; rate <= 6; ++rate) {
        // The shader scales by alpha / 255 with alpha = int(255 / rate), so
        // sample k shows at depth k / (85.438 * alpha / 255).
        const double metresPerRow = 255.0 / (85.438 * double(255 / rate));
        const double top = unsigned(4.95f * 85.438f / rate) * metresPerRow / range40ft * height;
        const double bottom
            = (unsigned(5.05f * 85.438f / rate) + 1) * metresPerRow / range40ft * height;
        const std::vector<int> rows = echoRows(image, 593 + int(rate));
        ASSERT_FALSE(rows.empty()) << "rate " << rate;
        EXPECT_GE(rows.front(), int(top) - 1) << "rate " << rate;
        EXPECT_LE(rows.back(), int(bottom) + 1) << "rate " << rate;
        EXPECT_NEAR((rows.front() + rows.back()) / 2.0, 5.0 / range40ft * height, 3.0)
            << "rate " << rate;
    }
}

TEST_F(PictureTest, PlotWindowEndsAtTheNewestColumnAndWraps)
{
    Plot plot(&window, nullptr);
    prepare(plot);
    plot.setSize(QSizeF(300.0 / width, 1.0)); // 300 pixels wide
    // Pings go in until the newest column index reaches 10; if it already is 10, none are written.
    while (texture.columnIndex() != 10) {
        writePing(1.0f, 1.1f);
        texture.updateTexture();
    }
    const QRectF tw = plot.textureWindow();
    // The window ends one column past index 10, at 11/1024; starting 300 columns earlier puts its
    // left edge at −289/1024, below zero, so the visible span wraps back through the end of the
    // texture.
    EXPECT_FLOAT_EQ(float(tw.right()), 11.0f / 1024.0f);
    EXPECT_FLOAT_EQ(float(tw.left()), 11.0f / 1024.0f - 300.0f / 1024.0f);
    // With a single plotter column the window spans the whole texture, 0 to 1.
    plot.setNumPlotterColumns(1);
    EXPECT_EQ(plot.textureWindow().left(), 0.0);
    EXPECT_EQ(plot.textureWindow().right(), 1.0);
}

TEST_F(PictureTest, EveryWaitingPingBecomesAColumnInOneTransfer)
{
    Plot plot(&window, nullptr);
    prepare(plot);
    plot.setViewRange(range40ft);
    const unsigned before = texture.columnIndex();
    const unsigned long long transfers = texture.historyTransfers();
    const float depths[] = { 2.0f, 5.0f, 8.0f };
    for (const float depth : depths)
        writePing(depth, depth + 0.1f);
    // Three pings wait in the queue but one update moves them all: the column index advances by 3
    // while the transfer count grows by 1.
    texture.updateTexture();
    EXPECT_EQ(texture.columnIndex(), before + 3);
    EXPECT_EQ(texture.historyTransfers(), transfers + 1);
    const QImage image = render([&] { plot.drawGL(); });
    for (int k = 0; k < 3; ++k) {
        // Oldest to newest, the depths go to columns 597, 598 and 599; 8 m, for example, should
        // show at row 8 / 12.192 × 480 ≈ 315.
        const std::vector<int> rows = echoRows(image, 597 + k);
        ASSERT_FALSE(rows.empty()) << k;
        EXPECT_NEAR(rows.front(), depths[k] / range40ft * height, 2.0) << k;
    }
    EXPECT_TRUE(echoRows(image, 596).empty());
}

TEST_F(PictureTest, WaitingPingsAcrossTheLastColumnWrapToTheFirst)
{
    // Fills columns until the index sits two short of the capacity, so the next four pings cross
    // the end of the texture.
    while (texture.columnIndex() != texture.columnCapacity() - 2) {
        writePing(1.0f, 1.1f);
        texture.updateTexture();
    }
    const unsigned long long transfers = texture.historyTransfers();
    for (int k = 0; k < 4; ++k)
        writePing(1.0f, 1.1f);
    texture.updateTexture();
    // Two short of the capacity plus four pings, taken modulo the capacity, gives 2.
    EXPECT_EQ(texture.columnIndex(), 2u);
    // One transfer up to the last column, one from the first.
    EXPECT_EQ(texture.historyTransfers(), transfers + 2);
}

TEST_F(PictureTest, ColumnUploadsFollowThePingsAndOnlyTheBoostRepaintsTheHistory)
{
    const unsigned long long start = texture.columnUploads();
    // An update with no new ping and no setting change uploads no columns.
    texture.updateTexture();
    EXPECT_EQ(texture.columnUploads(), start);
    // A new ping: its history column and the newest-ping column.
    writePing(3.0f, 3.2f);
    texture.updateTexture();
    EXPECT_EQ(texture.columnUploads(), start + 2);
    // A palette change recolours through the palette texture: only the
    // newest-ping column, which holds colours, is redrawn.
    texture.setPaletteId(0);
    texture.updateTexture();
    EXPECT_EQ(texture.columnUploads(), start + 3);
    // The ice boost changes the levels: the whole history is repainted, a
    // staging buffer at a time (and one more where it wraps to column 0).
    const unsigned long long transfers = texture.historyTransfers();
    texture.setIceBoost(1);
    texture.updateTexture();
    EXPECT_EQ(texture.columnUploads(), start + 3 + texture.columnCapacity());
    EXPECT_LE(texture.historyTransfers(),
              transfers + texture.columnCapacity() / PingBufferTexture::stagingColumns + 1);
    // Once the boost has been repainted, a further update with nothing new uploads nothing.
    texture.updateTexture();
    EXPECT_EQ(texture.columnUploads(), start + 3 + texture.columnCapacity());
}

TEST_F(PictureTest, NightBrightnessDimsTheChartsOwnProgramToo)
{
    Plot plot(&window, nullptr);
    prepare(plot);
    plot.setViewRange(range40ft);
    writePing(5.0f, 5.2f);
    texture.updateTexture();
    const QImage day = render([&] { plot.drawGL(); });
    // Only the brightness changes and updateTexture is not called again, so any dimming of the
    // second picture comes from the brightness alone.
    texture.setBrightness(0.45f);
    const QImage night = render([&] { plot.drawGL(); });
    // The echo in the newest column and the backdrop of an older one.
    const int echoRow = int(5.1 / range40ft * height);
    for (const QPoint &p : { QPoint(599, echoRow), QPoint(400, 100) }) {
        const QColor d = day.pixelColor(p);
        const QColor n = night.pixelColor(p);
        // A channel brighter than 100 by day makes the 0.45 scaling measurable: a red of 200 must
        // read 90 ± 1.5 at night.
        ASSERT_GT(std::max(d.red(), d.blue()), 100) << p.x();
        EXPECT_NEAR(n.red(), d.red() * 0.45, 1.5) << p.x();
        EXPECT_NEAR(n.blue(), d.blue() * 0.45, 1.5) << p.x();
    }
}

TEST_F(PictureTest, FlasherShowsTheEchoAtItsAngleAndBlackElsewhereOnTheRing)
{
    Flasher flasher(&window, nullptr, 480);
    prepare(flasher);
    flasher.setViewRange(range40ft);
    flasher.setLocation(QPointF(0, 0));
    const float depth = 5.0f;
    writePing(depth - 0.15f, depth + 0.15f);
    texture.updateTexture();
    const QImage image = render([&] { flasher.drawGL(); });

    const FlasherParams &params = FlasherParams::getParams(false);
    // The ring's mid radius in pixels: the mean of the inner and outer radii, times half the
    // height.
    const double radius = (params.ringInnerRadius + params.ringOuterRadius) / 2.0 * height / 2.0;
    const auto ringPixel = [&](double theta) {
        // Angle 0 is the top of the ring and the angle grows clockwise: sin moves right and the
        // minus on cos moves up, while widthFactor corrects the horizontal scale.
        return image.pixel(int(width / 2 + radius * Lcd::widthFactor() * std::sin(theta)),
                           int(height / 2 - radius * std::cos(theta)));
    };
    // A full turn is the whole view range: 5 / 12.192 of a turn is about 2.577 rad.
    const double echoAngle = 2.0 * M_PI * depth / range40ft;
    EXPECT_TRUE(isEcho(ringPixel(echoAngle)));
    for (double turn = 0.05; turn < 1.0; turn += 0.05) {
        const double theta = 2.0 * M_PI * turn;
        // The echo covers 4.85 to 5.15 m, about 0.077 rad either side of its angle; samples within
        // 0.2 rad are skipped, so the turn at 0.4 (2.513 rad) is skipped and 0.45 (2.827 rad) must
        // be black.
        if (std::abs(theta - echoAngle) < 0.2)
            continue;
        // The mask drops alpha so only the colour is compared with black.
        EXPECT_EQ(ringPixel(theta) & 0xffffff, 0u) << "turn " << turn;
    }
    // The lens covers the centre.
    EXPECT_NE(image.pixel(width / 2, height / 2) & 0xffffff, 0u);
}

TEST_F(PictureTest, BackgroundDarkensDownward)
{
    Background background(&window, nullptr);
    background.setShaderProgram(&program);
    background.initializeGL();
    background.setSize(QSizeF(1.0, 1.0));
    const QImage image = render([&] { background.drawGL(); });
    // Starting above the largest channel value (255) lets the first row pass any blue.
    int previous = 256;
    for (int y = 0; y < height; y += 40) {
        const QRgb c = image.pixel(width / 2, y);
        EXPECT_EQ(qRed(c), 0);
        EXPECT_LE(qBlue(c), previous) << y;
        previous = qBlue(c);
    }
    EXPECT_GT(qBlue(image.pixel(width / 2, 0)), 250);
    EXPECT_LT(qBlue(image.pixel(width / 2, height - 1)), 120);
    // One column repeated across: every row is one colour from edge to edge.
    for (int y = 0; y < height; y += 60)
        EXPECT_EQ(image.pixel(0, y), image.pixel(width - 1, y)) << y;
    // The texture is a single texel wide, which is why each row must match from edge to edge.
    EXPECT_EQ(background.texture()->width(), 1) << "a vertical gradient needs one column";
}

// Pictures live in their textures alone: read when first drawn, never again.
TEST_F(PictureTest, PicturesAreReadWhenFirstDrawnAndUploadedOnce)
{
    SonarImage shown(&window, nullptr);
    SonarImage hidden(&window, nullptr);
    for (SonarImage *image : { &shown, &hidden }) {
        image->setShaderProgram(&program);
        image->initializeGL();
        image->setImage(QStringLiteral(":/images/Image_640X480Vuzadode.png"));
    }
    // The size is known right after setImage, before any drawGL has run.
    EXPECT_EQ(shown.imageSize(), QSize(110, 477)) << "known before it is read";
    hidden.setVisible(false);
    const QImage first = render([&] {
        shown.drawGL();
        hidden.drawGL();
    });
    EXPECT_EQ(shown.textureReplacements(), 1u);
    // The hidden image's drawGL never loaded its texture.
    EXPECT_EQ(hidden.textureReplacements(), 0u);
    // A new layout asks every node for its texture again.
    shown.setShouldUpdateTexture(true);
    const QImage again = render([&] { shown.drawGL(); });
    EXPECT_EQ(shown.textureReplacements(), 1u);
    // The second frame, drawn after setShouldUpdateTexture(true), uploads nothing new yet matches
    // the first pixel for pixel.
    EXPECT_EQ(again, first);
}
