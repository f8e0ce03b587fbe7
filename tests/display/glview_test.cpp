/*
 * Tests GLView's static helpers and per-node behaviour. It covers power-of-two texture sizes,
 * conversions between window pixels and GL coordinates with and without a window, snapping to the
 * 800 x 480 panel grid, and which setters mark a node for rebuild and pass their value on to
 * children.
 */
#include "display/glview.h"

#include <gtest/gtest.h>

#include <QWindow>

#include <cmath>

TEST(GLView, Np2SizeHoldsTheSizeInPowersOfTwo)
{
    struct Case
    {
        int w, h;
        QSize expected;
    } cases[] = {
        { 1, 1, { 1, 1 } },           { 0, -5, { 1, 1 } },
        { 2, 3, { 2, 4 } },           { 256, 3, { 256, 4 } },
        { 300, 5000, { 512, 4096 } }, { 800, 1536, { 1024, 2048 } },
        { 367, 390, { 512, 512 } },   { 4096, 4097, { 4096, 4096 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(GLView::np2Size(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(GLView, PixelConversionsAgainstTheWindow)
{
    QWindow window;
    window.setGeometry(0, 0, 520, 480);
    GLView view(&window, nullptr);
    // GL y points up, so the window's top-left pixel is (-1, 1). The GL x range spans 800 panel
    // pixels over the 520 px window, which is why the x factor is 800 / 520.
    EXPECT_EQ(view.windowPixelLocationToGLLocation(QPoint(260, 240)), QPointF(0, 0));
    EXPECT_EQ(view.windowPixelLocationToGLLocation(QPoint(0, 0)), QPointF(-1, 1));
    EXPECT_EQ(view.windowPixelLocationToGLLocation(QPoint(520, 480)), QPointF(1, -1));
    EXPECT_EQ(view.windowPixelSizeToGLSize(QSizeF(260, 120)), QSizeF(0.5, 0.25));
    EXPECT_DOUBLE_EQ(view.windowPixelWidthToGLWidth(52), 0.1);
    EXPECT_DOUBLE_EQ(view.windowPixelHeightToGLHeight(48), 0.1);
    EXPECT_EQ(view.glSizeToWindowPixelSize(QSizeF(0.5, 0.25)), QSize(260, 120));
    // 0.001 GL units are 0.26 px wide and 0.24 px high, which come out as 1 and 0.
    EXPECT_EQ(view.glSizeToWindowPixelSize(QSizeF(0.001, 0.001)), QSize(1, 0));
    EXPECT_DOUBLE_EQ(view.glWindowFactor().x(), 800.0 / 520.0);
    EXPECT_DOUBLE_EQ(view.glWindowFactor().y(), 1.0);
}

TEST(GLView, NeutralConversionsWithoutAWindow)
{
    GLView view(nullptr, nullptr);
    EXPECT_EQ(view.windowPixelLocationToGLLocation(QPoint(10, 10)), QPointF(0, 0));
    // Without a window, each conversion returns these fixed neutral values rather than scaling.
    EXPECT_EQ(view.windowPixelSizeToGLSize(QSizeF(10, 10)), QSizeF(0, -1));
    EXPECT_EQ(view.windowPixelWidthToGLWidth(10), 0.0);
    EXPECT_EQ(view.glSizeToWindowPixelSize(QSizeF(0.5, 0.5)), QSize(-1, -1));
    EXPECT_EQ(view.glWindowFactor(), QPointF(1, 1));
}

TEST(GLView, OnPixelBoundarySnapsToThePanelGrid)
{
    // One panel pixel is 2/800 wide and 2/480 high.
    const QPointF snapped = GLView::onPixelBoundary(QPointF(0.0031, -0.0051));
    // One column is 0.0025 wide, so 0.0031 is 1.24 columns and snaps to 1.
    EXPECT_NEAR(snapped.x(), 0.0025, 1e-12);
    // Every result lies on the grid, below the centre too.
    const double rows = snapped.y() / (2.0 / 480.0);
    EXPECT_NEAR(rows, std::round(rows), 1e-9);
    EXPECT_NEAR(snapped.y(), -0.0051, 1.0 / 480.0);
    // 0.5 is exactly 200 columns and 120 rows, so it is already on the grid and stays put.
    EXPECT_EQ(GLView::onPixelBoundary(QPointF(0.5, 0.5)), QPointF(0.5, 0.5));
}

TEST(GLView, SizeAndScaleMarkTheNodeForRebuild)
{
    GLView parent(nullptr, nullptr);
    auto *child = new GLView(nullptr, &parent);
    parent.addChild(child);
    parent.setShouldUpdateTexture(false);
    parent.setShouldUpdateVertices(false);
    child->setShouldUpdateTexture(false);

    // 0.5 × 1.0 is the node's default size, so setting it again raises no flag.
    parent.setSize(QSizeF(0.5, 1.0)); // unchanged
    EXPECT_FALSE(parent.shouldUpdateTexture());
    parent.setSize(QSizeF(0.25, 1.0));
    EXPECT_TRUE(parent.shouldUpdateTexture());
    EXPECT_TRUE(parent.shouldUpdateVertices());
    EXPECT_EQ(child->size(), QSizeF(0.5, 1.0)); // sizes are not handed on

    parent.setLocation(QPointF(0.3, -0.2));
    EXPECT_EQ(child->location(), QPointF(0.3, -0.2));

    // A change of 0.00005 lies inside the tolerance and is not passed on. A scale of 2.0 reaches
    // the child and marks its texture.
    parent.setScale(1.00005); // within the tolerance
    EXPECT_FALSE(child->shouldUpdateTexture());
    parent.setScale(2.0);
    EXPECT_TRUE(child->shouldUpdateTexture());
    EXPECT_EQ(child->scale(), 2.0);
}
