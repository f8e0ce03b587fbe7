/*
 * Checks the number readouts and their smoothing. It covers DepthNumber and WaterTempNumber
 * formatting, ReadoutSmoother's creep and reset, and DepthNumber's text changing only with its
 * rounded value. It also checks legend texts and font colours per background id, the contrast of
 * the plated flasher digits, and FrameRateNumber under a fake clock. Smoothers also serve as
 * references: update(value, periods) must equal that many single updates, and a jump of 3 resets
 * while 2.99 still creeps.
 */
#include "display/chart.h"
#include "display/depthlegend.h"
#include "display/depthnumber.h"
#include "display/flasher.h"
#include "display/frameratenumber.h"
#include "display/smoothing.h"
#include "display/watertempnumber.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(Readouts, DepthStrings)
{
    struct Case
    {
        float meters;
        bool metric;
        bool tenths;
        // Feet are metres divided by 0.3048: 3.0 m is 9.84 ft, shown as 9.8, while 3.1 m is 10.17
        // ft, shown as 10. In metres, 19.96 rounds to 20.0 and keeps its tenth, while 25.3 shows
        // none.
        const char *text;
    } cases[] = {
        { 5.0f, true, true, "5.0" },     { 25.3f, true, true, "25" },
        { 0.3f, true, true, "0" },       { 0.37f, true, true, "0.4" },
        { 19.96f, true, true, "20.0" },  { 5.04f, true, false, "5" },
        { 2.0f, false, true, "6.6" },    { 0.3f, false, true, "1" },
        { 12.0f, false, true, "39" },    { 3.0f, false, true, "9.8" },
        { 3.1f, false, true, "10" },     { 2.0f, false, false, "7" },
        { 91.44f, false, false, "300" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(DepthNumber::getDepthString(c.meters, c.metric, c.tenths),
                  QString::fromLatin1(c.text))
            << c.meters << (c.metric ? " m" : " ft") << (c.tenths ? " tenths" : "");
}

TEST(Readouts, TemperatureStrings)
{
    // Unit 0 is Fahrenheit (20 °C is 68 °F) and unit 1 is Celsius, with 3.6 rounded to 4. Unit 5
    // leaves the number and a space without a unit sign.
    EXPECT_EQ(WaterTempNumber::getTemperatureString(20.0f, 0), QString::fromUtf8("68 °F"));
    EXPECT_EQ(WaterTempNumber::getTemperatureString(20.0f, 1), QString::fromUtf8("20 °C"));
    EXPECT_EQ(WaterTempNumber::getTemperatureString(3.6f, 1), QString::fromUtf8("4 °C"));
    EXPECT_EQ(WaterTempNumber::getTemperatureString(20.0f, 5), QStringLiteral("20 "));
}

TEST(Readouts, SmoothingResetsOnJumpsAndCreepsOtherwise)
{
    ReadoutSmoother smoother;
    // The smoother starts at 0, so the first 10 is already a jump and is shown as it is.
    EXPECT_FLOAT_EQ(smoother.update(10.0f), 10.0f); // from 0: a jump
    EXPECT_FLOAT_EQ(smoother.update(14.0f), 14.0f); // 4 m: shown at once
    // 1 m: creeps up, never overshooting.
    float previous = 14.0f;
    for (int frame = 0; frame < 50; ++frame) {
        const float value = smoother.update(15.0f);
        EXPECT_GE(value, previous);
        EXPECT_LT(value, 15.0f);
        previous = value;
    }
    EXPECT_GT(previous, 14.5f);
    // A jump just below the threshold still creeps; at the threshold it resets.
    ReadoutSmoother other;
    other.update(10.0f);
    // 10 to 12.99 is a 2.99 jump, so the value only creeps and stays under 11; after that, exactly
    // 3 above the average resets.
    EXPECT_LT(other.update(12.99f), 11.0f);
    const float target = other.averaged() + 3.0f;
    EXPECT_FLOAT_EQ(other.update(target), target);
}

TEST(Readouts, AFrameAfterSeveralPanelPeriodsSmoothsAsIfEachHadBeenDrawn)
{
    for (const unsigned periods : { 1u, 2u, 8u, 40u }) {
        ReadoutSmoother everyPeriod;
        ReadoutSmoother late;
        everyPeriod.update(10.0f);
        late.update(10.0f);
        // The value is updated once per period on one smoother and once with the period count on
        // the other; both must end equal, so a late frame catches up without drawing the skipped
        // ones.
        for (unsigned i = 0; i < periods; ++i)
            everyPeriod.update(11.0f);
        EXPECT_FLOAT_EQ(late.update(11.0f, periods), everyPeriod.averaged()) << periods;
    }
    // A jump resets at once, whatever the periods.
    ReadoutSmoother smoother;
    smoother.update(10.0f);
    EXPECT_FLOAT_EQ(smoother.update(20.0f, 8), 20.0f);

    // A depth readout in a frame drawn after eight periods of one ping.
    DepthNumber number(nullptr, nullptr);
    number.setLengthUnits(1);
    number.setWaterDepth(10.0f);
    number.averageWaterDepth();
    number.setWaterDepth(11.0f);
    // setFrameSteps(8) makes the next averageWaterDepth() smooth as eight periods, checked against
    // a reference smoother.
    number.setFrameSteps(8);
    number.averageWaterDepth();
    ReadoutSmoother reference;
    reference.update(10.0f);
    EXPECT_EQ(number.text(), DepthNumber::getDepthString(reference.update(11.0f, 8), true, true));
}

TEST(Readouts, DepthNumberShowsANewTextOnlyWhenTheRoundedValueMoves)
{
    DepthNumber number(nullptr, nullptr);
    number.setLengthUnits(1);
    number.setWaterDepth(10.0f);
    number.averageWaterDepth();
    EXPECT_EQ(number.text(), QStringLiteral("10.0"));
    // Cleared by hand, so the later check shows that the first step towards 11 m did not ask for a
    // new texture.
    number.setShouldUpdateTexture(false);

    number.setWaterDepth(11.0f);
    number.averageWaterDepth();
    EXPECT_EQ(number.text(), QStringLiteral("10.0")); // moved less than 3 cm
    EXPECT_FALSE(number.shouldUpdateTexture());
    QStringList shown;
    // Over 300 frames, the creeping depth passes through more than five distinct texts on its way
    // from 10.0 to 11.0.
    for (int frame = 0; frame < 300; ++frame) {
        number.averageWaterDepth();
        if (shown.isEmpty() || shown.last() != number.text())
            shown << number.text();
    }
    EXPECT_EQ(shown.first(), QStringLiteral("10.0"));
    EXPECT_EQ(shown.last(), QStringLiteral("11.0"));
    EXPECT_GT(shown.size(), 5);

    // 11 to 14 is a 3 m jump, shown at once. Switching to language 1 reformats the same value with
    // a decimal comma on the next average.
    number.setWaterDepth(14.0f);
    number.averageWaterDepth();
    EXPECT_EQ(number.text(), QStringLiteral("14.0"));
    // In French, at once.
    number.setLanguage(1);
    number.averageWaterDepth();
    EXPECT_EQ(number.text(), QStringLiteral("14,0"));
}

TEST(Readouts, LegendTextsAndColoursByBackground)
{
    Flasher flasher(nullptr, nullptr, 8);
    DepthLegend *legend = flasher.depthLegend();
    // A flasher's legend reads FEET until length unit 1 switches it to M; a legend built on a
    // SonarView reads ZOOM.
    EXPECT_EQ(legend->text(), QStringLiteral("FEET"));
    legend->setLengthUnits(1);
    EXPECT_EQ(legend->text(), QStringLiteral("M"));
    SonarView bar(nullptr, nullptr);
    DepthLegend zoomLegend(nullptr, &bar);
    EXPECT_EQ(zoomLegend.text(), QStringLiteral("ZOOM"));

    // Readouts over the flashers' own dark pictures stay light on every
    // background; those over the chart follow the background.
    struct Case
    {
        int background;
        QColor depth, flasherLegend, barLegend, temperature, chartDepth;
    } cases[] = {
        { 2, Qt::lightGray, Qt::lightGray, Qt::lightGray, Qt::gray, Qt::lightGray },
        { 1, Qt::white, Qt::white, Qt::white, Qt::black, Qt::black },
        { 3, Qt::white, Qt::white, Qt::white, Qt::black, Qt::black },
        { 0, Qt::white, Qt::white, Qt::white, Qt::white, Qt::white },
    };
    DepthNumber *depth = flasher.depthNumber();
    Chart chart(nullptr, nullptr);
    WaterTempNumber temperature(nullptr, nullptr);
    // Per background id, the readouts over the flasher pictures stay light, while the chart's
    // depth and the temperature follow the background, dark on ids 1 and 3.
    for (const Case &c : cases) {
        depth->setBackgroundColorId(c.background);
        legend->setBackgroundColorId(c.background);
        zoomLegend.setBackgroundColorId(c.background);
        temperature.setBackgroundColorId(c.background);
        chart.depthNumber()->setBackgroundColorId(c.background);
        EXPECT_EQ(chart.depthNumber()->fontColor(), c.chartDepth) << c.background;
        EXPECT_EQ(depth->fontColor(), c.depth) << c.background;
        EXPECT_EQ(legend->fontColor(), c.flasherLegend) << c.background;
        EXPECT_EQ(zoomLegend.fontColor(), c.barLegend) << c.background;
        EXPECT_EQ(temperature.fontColor(), c.temperature) << c.background;
    }
}

namespace {
// The contrast ratio of two colours as legibility guidelines define it:
// (lighter + 0.05) / (darker + 0.05) of their relative luminances.
double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            // Each channel undoes the sRGB transfer curve before the luminance weights apply.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF())
            + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

// The flasher's depth, the number read most, stands at least 7:1 from its
// plate by day and by night, as drawn: the stroke's colour against the
// plate's around it.
TEST(Readouts, FlasherDepthDigitsAreTheClearestOnTheScreen)
{
    QFont font;
    font.setPixelSize(40);
    for (const int background : { 0, 1, 2, 3 }) {
        const QColor text = DepthNumber::pictureReadoutColor(background);
        // The colour alone must reach 7:1 against the plate before the drawn image is checked.
        EXPECT_GE(contrastRatio(text, DepthNumber::plateColor()), 7.0) << background;
        QSize pixels;
        const QImage image = DepthNumber::platedText(QStringLiteral("24"), font, text, false, pixels);
        ASSERT_GE(image.width(), pixels.width());
        ASSERT_GE(image.height(), pixels.height());
        // The plate's corner pixel (inside the rounding) and the lightest
        // pixel of the digits.
        const QColor plate = image.pixelColor(pixels.width() / 2, 1);
        // Starting from the plate colour, the scan keeps only lighter pixels, and stays within the
        // reported pixel size, which the image may exceed.
        QColor lightest = plate;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                if (image.pixelColor(x, y).lightness() > lightest.lightness())
                    lightest = image.pixelColor(x, y);
        EXPECT_EQ(plate.rgb(), DepthNumber::plateColor().rgb()) << background;
        // The lightest digit pixel must be exactly the text colour, so the strokes reach their
        // full colour somewhere.
        EXPECT_EQ(lightest.rgb(), text.rgb()) << background;
        EXPECT_GE(contrastRatio(lightest, plate), 7.0) << background;
    }
}

namespace {
// A clock that advances one panel frame (1/64 s) per reading.
class FrameClock : public Timebase
{
protected:
    timespec monotonicNow() const override
    {
        // 15625000 ns is 1/64 s; the nanoseconds carry into seconds at 1e9.
        now.tv_nsec += 15625000;
        if (now.tv_nsec >= 1000000000) {
            now.tv_nsec -= 1000000000;
            ++now.tv_sec;
        }
        return now;
    }

private:
    // It is mutable because monotonicNow() is const yet advances the clock on each reading; the
    // clock starts at 100 s.
    mutable timespec now { 100, 0 };
};
} // namespace

TEST(Readouts, FrameRateSettlesOnTheFrameRate)
{
    FrameClock clock;
    FrameRateNumber counter(nullptr, nullptr, &clock);
    unsigned previous = 0;
    for (int frame = 0; frame < 600; ++frame) {
        counter.setShouldUpdateTexture(false);
        counter.averageFrameRate();
        // The rate never falls, and a new texture is asked for exactly when the value changes.
        EXPECT_GE(counter.frameRate(), previous);
        EXPECT_EQ(counter.shouldUpdateTexture(), counter.frameRate() != previous);
        previous = counter.frameRate();
    }
    EXPECT_EQ(counter.frameRate(), 63u); // approaches 64 from below
}
