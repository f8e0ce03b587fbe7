#include <gtest/gtest.h>

#include <QImage>

// The test programs link the core through a static archive, which drops the
// resource object unless something refers to it.
static void initResources()
{
    Q_INIT_RESOURCE(basicdrawing);
}

// The compiled-in pictures the bar flashers and the gauge panel show, at
// the sizes their nodes are laid out for.
TEST(PanelPictures, ResourcesHaveTheirSizes)
{
    initResources();
    struct Case
    {
        const char *path;
        QSize size;
    };
    const Case cases[] = {
        { ":/images/Image_640X480Vuzadode.png", { 110, 477 } },
        { ":/images/Image_640X480VuzadodeZoom.png", { 110, 477 } },
        { ":/images/Image_640X480Gauge.png", { 77, 30 } },
        { ":/images/Image_640X480Cone8_Black.png", { 24, 70 } },
        { ":/images/Image_640X480Cone8_White.png", { 24, 70 } },
        { ":/images/Image_640X480Cone20_Black.png", { 46, 70 } },
        { ":/images/Image_640X480Cone20_White.png", { 46, 70 } },
    };
    for (const Case &c : cases) {
        const QImage image(QString::fromLatin1(c.path));
        ASSERT_FALSE(image.isNull()) << c.path;
        EXPECT_EQ(image.size(), c.size) << c.path;
        EXPECT_TRUE(image.hasAlphaChannel()) << c.path;
    }
}

TEST(PanelPictures, FrameWindowIsDarkWhereTheEchoColumnGoes)
{
    initResources();
    // Main: the echo column over x 16..66, numbers and zoom bar in the blue
    // band on the right; the zoom variant is mirrored.
    const QImage main(":/images/Image_640X480Vuzadode.png");
    const QImage zoom(":/images/Image_640X480VuzadodeZoom.png");
    const QColor mainWindow = main.pixelColor(40, 200);
    const QColor mainBand = main.pixelColor(85, 200);
    const QColor zoomWindow = zoom.pixelColor(75, 200);
    const QColor zoomBand = zoom.pixelColor(30, 200);
    EXPECT_LT(mainWindow.value(), 40);
    EXPECT_LT(zoomWindow.value(), 40);
    EXPECT_GT(mainBand.blue(), mainBand.red() + 60);
    EXPECT_GT(zoomBand.blue(), zoomBand.red() + 60);
    // Opaque bezel, transparent outside the rounded corner.
    EXPECT_EQ(main.pixelColor(55, 2).alpha(), 255);
    EXPECT_EQ(main.pixelColor(0, 0).alpha(), 0);
}
