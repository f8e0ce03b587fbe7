#include "chartinfo/navdaygraphview.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

QVector<QPointF> points(std::initializer_list<double> ys, double xStep = 1.0)
{
    QVector<QPointF> samples;
    double x = 0.0;
    for (double y : ys) {
        samples << QPointF(x, y);
        x += xStep;
    }
    return samples;
}

struct RangeCase
{
    const char *name;
    QVector<QPointF> samples;
    int first;
    int last;
    bool isSigned;
    double yMin;
    double yMax;
};

} // namespace

TEST(NavDayGraphView, TakesItsRangeFromTheSamples)
{
    const RangeCase cases[] = {
        { "no samples", {}, -1, -1, false, 0.0, 1.0 },
        { "one sample", points({ 5.0 }), 0, 0, false, 0.0, 1.0 },
        { "one sample, signed", points({ -3.0 }), -1, -1, true, -1.0, 1.0 },
        { "min and max searched", points({ 0.4, 1.9, -0.1, 1.2 }), -1, -1, false, -0.1, 1.9 },
        { "given min and max", points({ 0.4, 1.9, -0.1, 1.2 }), 2, 1, false, -0.1, 1.9 },
        { "given out of order: searched", points({ 0.4, 1.9, -0.1, 1.2 }), 1, 2, false, -0.1, 1.9 },
        { "given out of bounds: searched", points({ 0.4, 1.9, -0.1 }), 0, 7, false, -0.1, 1.9 },
        { "signed, larger top", points({ -0.3, 1.2, 0.5 }), -1, -1, true, -1.2, 1.2 },
        { "signed, larger bottom", points({ -2.5, 1.0 }), 0, 1, true, -2.5, 2.5 },
    };
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        NavDayGraphView graph;
        graph.SetSamples(c.samples, c.first, c.last, c.isSigned, QStringLiteral("t"));
        EXPECT_EQ(graph.hasSamples(), c.samples.size() >= 2);
        EXPECT_DOUBLE_EQ(graph.yMin(), c.yMin);
        EXPECT_DOUBLE_EQ(graph.yMax(), c.yMax);
        // The grid always encloses the curve.
        EXPECT_LE(graph.yAxis().min, c.yMin + 1e-12);
        EXPECT_GE(graph.yAxis().max, c.yMax - 1e-12);
    }
}

TEST(NavDayGraphView, ComputesTheXAxis)
{
    struct Case
    {
        double min, max;
        int n;
        double axisMin, axisMax, step;
        int count;
    } cases[] = {
        { 0.0, 24.0, 6, 0.0, 24.0, 2.0, 12 }, // raw 4: 2 × 1
        { 0.0, 23.8333, 6, 0.0, 24.0, 2.0, 12 }, // last sample before midnight
        { 0.0, 24.0, 4, 0.0, 25.0, 5.0, 5 }, // raw 6: 5 × 1
        { 0.0, 10.0, 10, 0.0, 10.0, 1.0, 10 }, // raw exactly 1
        { 0.3, 7.1, 5, 0.0, 8.0, 1.0, 8 }, // raw 1.36: p, rounded outwards
        { -3.0, 3.0, 4, -3.0, 3.0, 1.0, 6 }, // raw 1.5: p
        { 0.0, 0.6, 3, 0.0, 0.6, 0.1, 6 }, // raw exactly 2p: not above it, p
        { 0.0, 0.75, 3, 0.0, 0.8, 0.2, 4 }, // raw 0.25: 2p
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " / " << c.n);
        const auto axis = NavDayGraphView::ComputeAxis(c.min, c.max, c.n);
        EXPECT_NEAR(axis.min, c.axisMin, 1e-9);
        EXPECT_NEAR(axis.max, c.axisMax, 1e-9);
        EXPECT_NEAR(axis.step, c.step, 1e-9);
        EXPECT_EQ(axis.count, c.count);
    }
}

TEST(NavDayGraphView, ComputesTheYAxes)
{
    struct Case
    {
        double min, max, axisMin, axisMax;
    } signedCases[] = {
        { -1.2, 1.2, -1.2, 1.2 }, // step 0.1, 24 steps: even
        { -0.02, 1.91, -0.2, 2.0 }, // step 0.1, 21 steps: widened below
        { 0.25, 1.9, 0.2, 2.0 }, // 18 steps: even, no widening
        { 0.25, 1.81, 0.1, 1.9 }, // 17 steps: widened below (less slack there)
        { 0.29, 1.89, 0.2, 2.0 }, // 17 steps: widened above (less slack there)
        { 0.3, 0.6, 0.3, 0.6 }, // exact multiples stay put
        { -35.0, 80.0, -40.0, 80.0 }, // step 10
        { 2.0, 2.0, 1.5, 2.5 }, // flat: a unit band
    };
    for (const Case &c : signedCases) {
        SCOPED_TRACE(testing::Message() << "ComputeAxis2 " << c.min << ".." << c.max);
        const auto axis = NavDayGraphView::ComputeAxis2(c.min, c.max);
        EXPECT_NEAR(axis.min, c.axisMin, 1e-9);
        EXPECT_NEAR(axis.max, c.axisMax, 1e-9);
        EXPECT_EQ(axis.count, 12);
        EXPECT_NEAR(axis.step, (c.axisMax - c.axisMin) / 12, 1e-9);
    }
    struct PositiveCase
    {
        double max, axisMax;
    } positiveCases[] = {
        { 1.91, 2.0 }, // p 1, unit 0.5: 4 units
        { 2.2, 3.0 }, // 5 units rounded up to 6
        { 3.0, 3.0 }, // max ÷ p = 3: still half units
        { 3.2, 4.0 }, // unit 1: 4
        { 4.5, 6.0 }, // 5 units rounded up to 6
        { 0.42, 0.6 }, // p 0.1, unit 0.1
        { 12.0, 20.0 }, // p 10, unit 5: 3 units rounded up to 4
        { 0.0, 1.0 }, // nothing above zero: a unit axis
    };
    for (const PositiveCase &c : positiveCases) {
        SCOPED_TRACE(testing::Message() << "ComputeAxis2Positive " << c.max);
        const auto axis = NavDayGraphView::ComputeAxis2Positive(c.max);
        EXPECT_DOUBLE_EQ(axis.min, 0.0);
        EXPECT_NEAR(axis.max, c.axisMax, 1e-9);
        EXPECT_EQ(axis.count, 12);
    }
}

TEST(NavDayGraphView, ChoosesTheAxisBySignMode)
{
    NavDayGraphView graph;
    graph.SetSamples(points({ 0.5, 1.91, 1.0 }), -1, -1, false, {});
    EXPECT_DOUBLE_EQ(graph.yAxis().min, 0.0); // positive-only from zero
    EXPECT_NEAR(graph.yAxis().max, 2.0, 1e-9);
    graph.SetSamples(points({ 0.5, 1.91, -0.02 }), -1, -1, false, {});
    EXPECT_NEAR(graph.yAxis().min, -0.2, 1e-9); // below zero: rounded bounds
    graph.SetSamples(points({ -0.3, 1.2 }), -1, -1, true, {});
    EXPECT_NEAR(graph.yAxis().min, -1.2, 1e-9);
    EXPECT_NEAR(graph.yAxis().max, 1.2, 1e-9);
}

TEST(NavDayGraphView, CursorPicksTheNearestSampleAndStaysInside)
{
    NavDayGraphView graph;
    graph.SetSamples(points({ 1, 2, 3, 4 }, 2.0), -1, -1, false, {}); // x 0, 2, 4, 6
    struct
    {
        double x;
        int index;
    } nearest[]
        = { { -5.0, 0 }, { 0.9, 0 },  { 1.0, 0 } /* tie: first */, { 1.1, 1 }, { 5.0, 2 } /* tie */,
            { 6.0, 3 },  { 100.0, 3 } };
    for (const auto &c : nearest) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(graph.FindNearestIdx(c.x), c.index);
    }

    QSignalSpy moved(&graph, &NavDayGraphView::CursorPosUpdated);
    graph.SetCursorPos(3.2);
    EXPECT_EQ(graph.cursorIndex(), 2);
    EXPECT_DOUBLE_EQ(graph.cursorX(), 4.0);
    struct
    {
        int key;
        int index;
    } steps[] = { { Qt::Key_Right, 3 }, { Qt::Key_6, 3 }, { Qt::Key_Left, 2 }, { Qt::Key_4, 1 },
                  { Qt::Key_Left, 0 },  { Qt::Key_4, 0 }, { Qt::Key_F4, 1 },   { Qt::Key_F3, 0 } };
    for (const auto &step : steps) {
        QTest::keyClick(&graph, Qt::Key(step.key));
        EXPECT_EQ(graph.cursorIndex(), step.index) << "after key " << step.key;
    }
    ASSERT_EQ(moved.size(), 9);
    EXPECT_EQ(moved.last().at(0).toInt(), 0);

    // New samples keep the cursor where it was in x.
    graph.SetCursorPos(4.0);
    graph.SetSamples(points({ 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 1.0), -1, -1, false, {});
    EXPECT_EQ(graph.cursorIndex(), 4);
    // An empty graph has no cursor and the keys do nothing.
    graph.SetSamples({}, -1, -1, false, {});
    QTest::keyClick(&graph, Qt::Key_Right);
    EXPECT_EQ(graph.cursorIndex(), -1);
}

TEST(NavDayGraphView, PaintsTheCurveHighestAtTheHighTide)
{
    // Thirty hours of a semi-diurnal-like curve whose single highest point
    // is at 11.9 h; the rest of the day stays lower.
    QVector<QPointF> samples;
    for (int i = 0; i <= 144; ++i) {
        const double x = i / 6.0;
        samples << QPointF(x,
                           0.9 + std::cos((x - 11.9) * 2 * M_PI / 12.4) * (x < 18 ? 1.0 : 0.6)
                               - 0.02 * std::abs(x - 11.9));
    }
    NavDayGraphView graph;
    graph.resize(500, 220);
    QPalette palette = graph.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    graph.setPalette(palette);
    graph.SetSamples(samples, -1, -1, false, {});
    graph.SetCursorPos(-1.0); // keep the cursor's dot away from the peak

    const QImage image = graph.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area = graph.GraphRect();
    // The curve's topmost row, and the middle of its pixels in that row.
    const auto isCurve = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.blue() > 200 && c.red() < 120 && c.green() < 120;
    };
    int topRow = -1;
    int topColumn = -1;
    for (int y = area.top(); y <= area.bottom() && topRow < 0; ++y) {
        int first = -1, last = -1;
        for (int x = area.left() + 10; x <= area.right(); ++x) {
            if (isCurve(x, y)) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        if (first >= 0) {
            topRow = y;
            topColumn = (first + last) / 2;
        }
    }
    ASSERT_GE(topColumn, 0) << "no curve painted";
    const QPointF peak = graph.toWidget({ 11.9, 0.0 });
    EXPECT_NEAR(topColumn, peak.x(), 4.0);
    EXPECT_LT(topRow, area.top() + area.height() / 4);
}
