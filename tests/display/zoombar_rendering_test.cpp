// The zoom bar drawn into a framebuffer: the picture lands at its rows,
// measured from the node's top, with the labels in their bands.
#include "glfixture.h"

#include "display/zoombar.h"

namespace {

// The bar's (208, 208, 224), not the labels' white.
bool isBar(QRgb c)
{
    return std::abs(qRed(c) - 208) < 8 && std::abs(qGreen(c) - 208) < 8
        && std::abs(qBlue(c) - 224) < 8;
}

// The first and last rows of column x with the bar's colour; -1 when none.
std::pair<int, int> barRows(const QImage &image, int x)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (isBar(image.pixel(x, y))) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    return { first, last };
}

int litPixels(const QImage &image, int fromRow, int toRow, int x0, int x1)
{
    int n = 0;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = x0; x < x1; ++x)
            n += (image.pixel(x, y) & 0xffffff) != 0 ? 1 : 0;
    return n;
}

class ZoomBarPicture : public GLFixture
{
protected:
    // A 24 x 240 node centred on the framebuffer: rows 120 to 359.
    void place(ZoomBar &bar)
    {
        bar.setShaderProgram(&program);
        bar.initializeGL();
        bar.setSize(QSizeF(0.03, 0.5));
        bar.setLocation(QPointF(0, 0));
        bar.setLengthUnits(1);
        bar.setViewRange(12.0f);
    }
};

} // namespace

TEST_F(ZoomBarPicture, BarBetweenItsLabelsAtTheZoomWindow)
{
    ZoomBar bar(&window, nullptr);
    place(bar);
    bar.setZoomViewDepth(3.0f);
    bar.setZoomViewRange(3.0f);
    const QImage image = render([&] { bar.drawGL(); });
    // 3 m to 6 m of 12 m over 240 rows: rows 60 to 120 of the node.
    const auto rows = barRows(image, 400);
    EXPECT_NEAR(rows.first, 120 + 60, 1);
    EXPECT_NEAR(rows.second, 120 + 120 - 1, 1);
    EXPECT_GT(litPixels(image, 160, 179, 388, 412), 5); // "3" above
    EXPECT_GT(litPixels(image, 241, 260, 388, 412), 5); // "6" below
    EXPECT_EQ(litPixels(image, 120, 155, 388, 412), 0); // clear above the label
    EXPECT_EQ(litPixels(image, 265, 360, 388, 412), 0); // and below
}

TEST_F(ZoomBarPicture, FromTheSurfaceAndPastTheEnd)
{
    ZoomBar bar(&window, nullptr);
    place(bar);
    bar.setZoomViewDepth(0.0f); // no room for the top label
    bar.setZoomViewRange(3.0f);
    QImage image = render([&] { bar.drawGL(); });
    auto rows = barRows(image, 400);
    EXPECT_NEAR(rows.first, 120, 1);
    EXPECT_NEAR(rows.second, 179, 1);
    EXPECT_EQ(bar.firstRow(), 0);

    bar.setZoomViewDepth(9.0f); // reaches 15 m: clipped at the bottom, no label
    image = render([&] { bar.drawGL(); });
    rows = barRows(image, 400);
    EXPECT_NEAR(rows.first, 120 + 180, 1);
    EXPECT_NEAR(rows.second, 359, 1);
    EXPECT_EQ(bar.lastRow(), 240);
    EXPECT_GT(litPixels(image, 280, 299, 388, 412), 5); // "9" above it
}
