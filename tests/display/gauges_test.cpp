// The gauge panel's values, strings, pictures and placement (no drawing).
#include "display/coneangle.h"
#include "display/coneanglenumber.h"
#include "display/gauge.h"
#include "display/gaugeinfo.h"
#include "display/gaugeneedle.h"
#include "display/gauges.h"
#include "display/glimageview.h"
#include "display/watertempnumber.h"
#include "hardware/adc.h"
#include "settings/usersettings.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWindow>

#include <cmath>

namespace {

// Expected needle angles are written in degrees and turned into radians with this factor.
constexpr double degree = M_PI / 180.0;

// Every node of a tree with a pending texture repaint.
int pendingTextures(const GLView *node)
{
    // A hidden node hides its whole subtree, so nothing below it is counted. A visible node counts
    // itself only when nodeVisible() is also true and its texture is pending.
    if (!node || !node->visible())
        return 0;
    int count = node->nodeVisible() && node->shouldUpdateTexture() ? 1 : 0;
    for (int i = 0; i < node->numChildren(); ++i)
        count += pendingTextures(node->child(i));
    return count;
}

class GaugesTest : public ::testing::Test
{
protected:
    // Nodes convert pixels against their window, so each test gets a fixed 800 x 480 one.
    void SetUp() override { window.setGeometry(0, 0, 800, 480); }
    QWindow window;
};

} // namespace

// The expected angles follow ((value - min) / (max - min) × 92 - 46) degrees. For example, 12.3 on
// 9..14 gives 3.3 / 5 × 92 - 46 = 14.72° = 0.2569 rad. A value of 16 gives 82.8°, so values past
// the arc are not clamped.
TEST(GaugeNeedle, AngleSweepsNinetyTwoDegrees)
{
    struct Case
    {
        float minimum, maximum, value;
        double radians;
    };
    const Case cases[] = {
        { 9, 14, 12.3f, 0.2569 }, // (12.3 - 9) / 5 of the sweep: 14.7 degrees right
        { 0, 25, 25, 46 * degree }, // sensitivity at its maximum
        { 0, 25, 0, -46 * degree }, // and at its minimum
        { 0, 12, 6, 0.0 }, // the middle points up
        { 0, 300, 40, (40.0 / 300 * 92 - 46) * degree },
        { 0, 300, 12, (12.0 / 300 * 92 - 46) * degree },
        { 9, 14, 16, (7.0 / 5 * 92 - 46) * degree }, // beyond the arc
    };
    for (const Case &c : cases)
        EXPECT_NEAR(GaugeNeedle::angle(c.minimum, c.maximum, c.value), c.radians, 1e-3) << c.value;
}

TEST(GaugeNeedle, PictureShowsTheNeedleAtItsAngleAndTheValueUnderIt)
{
    QImage image(128, 32, QImage::Format_RGBA8888);
    const QColor red(170, 0, 0), text(140, 0, 0);
    const QFont font(QStringLiteral("Arial"), 11);
    // The needle is drawn in (170, 0, 0), so an opaque pixel with strong red and little green
    // belongs to it.
    auto isNeedle = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.alpha() > 128 && c.red() > 100 && c.green() < 60;
    };
    // Straight up: x 38.5, rows 6 to 14.
    GaugeNeedle::paint(image, 0.0, QStringLiteral("6"), font, red, text, false);
    EXPECT_TRUE(isNeedle(38, 10));
    EXPECT_FALSE(isNeedle(20, 10));
    // The value sits centred under the needle, above row 29.
    int left = 128, right = -1;
    // Rows 16 to 28 lie below the upright needle's tip, so any ink found there belongs to the
    // value text. The midpoint of its left and right ends must be within 2 px of the needle's
    // column.
    for (int y = 16; y <= 28; ++y)
        for (int x = 0; x < 128; ++x)
            if (image.pixelColor(x, y).alpha() > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left);
    EXPECT_NEAR((left + right) / 2.0, 38.0, 2.0);
    // Full right: the needle's middle at 38.5 + 44 sin 46, 54 - 44 cos 46.
    GaugeNeedle::paint(image, 46 * degree, QString(), font, red, text, false);
    // With sin 46° ≈ 0.719 and cos 46° ≈ 0.695, this is pixel (70, 23). The false check that
    // follows shows that repainting wipes the upright needle drawn before.
    EXPECT_TRUE(
        isNeedle(int(38.5 + 44 * std::sin(46 * degree)), int(54 - 44 * std::cos(46 * degree))));
    EXPECT_FALSE(isNeedle(38, 10));
}

TEST_F(GaugesTest, ValueStringsRoundAndSmallChangesAreIgnored)
{
    VoltageGauge gauge(&window, nullptr);
    EXPECT_EQ(gauge.minValue(), 9.0f);
    EXPECT_EQ(gauge.maxValue(), 14.0f);
    EXPECT_EQ(gauge.info()->minValueString(), QStringLiteral("9"));
    EXPECT_EQ(gauge.info()->maxValueString(), QStringLiteral("14"));
    EXPECT_EQ(gauge.info()->legendString(), QStringLiteral("VOLTAGE"));

    // Voltage runs from 9 to 14. The text rounds to the nearest volt, so 12.3 reads "12" and 12.5
    // reads "13".
    gauge.setCurrentValue(12.3f);
    EXPECT_EQ(gauge.needle()->valueString(), QStringLiteral("12"));
    EXPECT_FLOAT_EQ(gauge.needle()->currentValue(), 12.3f);
    gauge.setShouldUpdateTexture(false);
    // The step of 0.005 is under the 0.01 threshold, so neither the value nor the texture flag
    // changes. The old 12.3 is kept, not the new one.
    gauge.setCurrentValue(12.305f); // below 0.01: ignored
    EXPECT_FALSE(gauge.needle()->shouldUpdateTexture());
    EXPECT_FLOAT_EQ(gauge.needle()->currentValue(), 12.3f);
    gauge.setCurrentValue(12.5f);
    EXPECT_EQ(gauge.needle()->valueString(), QStringLiteral("13"));
    EXPECT_TRUE(gauge.needle()->shouldUpdateTexture());

    SensitivityGauge sensitivity(&window, nullptr);
    EXPECT_EQ(sensitivity.info()->maxValueString(), QStringLiteral("25"));
    IRGauge ir(&window, nullptr);
    EXPECT_EQ(ir.info()->maxValueString(), QStringLiteral("12"));
    TargetGauge target(&window, nullptr);
    EXPECT_EQ(target.info()->maxValueString(), QStringLiteral("10"));
}

TEST_F(GaugesTest, RangeGaugeMinimumReadsZeroAutoOrDynamic)
{
    struct Case
    {
        bool rangeAuto, rangeDynamic;
        const char *text;
    };
    // The minimum reads a letter only when auto range is on: "A" alone, "D" with dynamic. Dynamic
    // without auto still reads "0".
    const Case cases[] = {
        { false, false, "0" }, { false, true, "0" }, { true, false, "A" }, { true, true, "D" }
    };
    RangeGauge gauge(&window, nullptr);
    EXPECT_EQ(gauge.info()->minValueString(), QStringLiteral("0"));
    EXPECT_EQ(gauge.info()->maxValueString(), QStringLiteral("300"));
    for (const Case &c : cases) {
        gauge.setRangeAuto(c.rangeAuto);
        gauge.setRangeDynamic(c.rangeDynamic);
        EXPECT_EQ(gauge.info()->minValueString(), QString::fromLatin1(c.text))
            << c.rangeAuto << c.rangeDynamic;
        EXPECT_EQ(RangeGauge::minimumString(c.rangeAuto, c.rangeDynamic),
                  QString::fromLatin1(c.text));
    }
    // A new minimum keeps the letter.
    gauge.setMinValue(5);
    EXPECT_EQ(gauge.info()->minValueString(), QStringLiteral("D"));
}

TEST_F(GaugesTest, PanelShowsTheRangeInTheDisplayUnit)
{
    Gauges gauges(&window);
    GaugeFrameValues values;
    // With lengthUnits 0 the metres are shown in feet: 12.192 m × 3.28 ≈ 40. The default frame
    // values make the minimum read "A".
    values.viewRangeMetres = 12.192f; // 40 ft
    values.lengthUnits = 0;
    gauges.applyValues(values);
    EXPECT_NEAR(gauges.rangeGauge()->currentValue(), 40.0f, 0.01f);
    EXPECT_EQ(gauges.rangeGauge()->needle()->valueString(), QStringLiteral("40"));
    EXPECT_EQ(gauges.rangeGauge()->info()->minValueString(), QStringLiteral("A"));
    EXPECT_EQ(gauges.rangeGauge()->info()->maxValueString(), QStringLiteral("300"));
    values.viewRangeMetres = 12.0f;
    // With units 1 the value passes through unconverted, and the scale's maximum switches from 300
    // to 100.
    values.lengthUnits = 1;
    gauges.applyValues(values);
    EXPECT_FLOAT_EQ(gauges.rangeGauge()->currentValue(), 12.0f);
    EXPECT_EQ(gauges.rangeGauge()->needle()->valueString(), QStringLiteral("12"));
    EXPECT_EQ(gauges.rangeGauge()->info()->maxValueString(), QStringLiteral("100"))
        << "the scale in metres too, not the feet's 300";
    EXPECT_EQ(gauges.voltageGauge()->needle()->valueString(), QStringLiteral("12"));
}

TEST(ConeAngleNumber, DiameterStrings)
{
    struct Case
    {
        float depth;
        int cone;
        bool metric;
        const char *text;
    };
    // Cone 1 gives about 0.35 of the depth, for example 3.5 m at 10 m, and cone 0 gives 1.4 m at
    // 10 m. The cases show one decimal for 3.5 M and 11.5 FT and none for 21 M and 23 FT. A depth
    // of 0 reads "0 M".
    const Case cases[] = {
        { 10.0f, 1, true, "3.5 M" }, { 10.0f, 1, false, "11.5 FT" }, { 20.0f, 1, false, "23 FT" },
        { 10.0f, 0, true, "1.4 M" }, { 2.0f, 0, true, "0 M" },       { 2.0f, 0, false, "1 FT" },
        { 1.0f, 0, false, "0 FT" },  { 60.0f, 1, true, "21 M" },     { 0.0f, 1, true, "0 M" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConeAngleNumber::getDiameterString(ConeAngleNumber::diameter(c.depth, c.cone),
                                                     c.metric),
                  QString::fromLatin1(c.text))
            << c.depth << " " << c.cone << " " << c.metric;
}

TEST_F(GaugesTest, ConeDiameterSmoothsLikeTheDepth)
{
    ConeAngleNumber number(&window, nullptr);
    number.setUnits(1);
    number.setConeAngle(1);
    number.setWaterDepth(10.0f);
    // Text updates happen only in averageDiameter, so it follows each setter in this test.
    number.averageDiameter(); // a jump of 3 m or more shows at once
    EXPECT_EQ(number.text(), QStringLiteral("3.5 M"));
    // The new target is 4.2 m, a jump of under 3 m, so one step keeps showing 3.5. The 300 steps
    // that follow are enough for the average to reach 4.2.
    number.setWaterDepth(12.0f); // 4.2 m: creeps towards it
    number.averageDiameter();
    EXPECT_EQ(number.text(), QStringLiteral("3.5 M"));
    for (int i = 0; i < 300; ++i)
        number.averageDiameter();
    EXPECT_EQ(number.text(), QStringLiteral("4.2 M"));
    // Switching to feet shows the same averaged 4.2 m as 13.8 FT once averageDiameter runs again.
    number.setUnits(0);
    number.averageDiameter();
    EXPECT_EQ(number.text(), QStringLiteral("13.8 FT"));
}

TEST_F(GaugesTest, ConePictureFollowsAngleAndBackground)
{
    struct Case
    {
        int cone;
        int background;
        ConeAngle::Picture picture;
        QColor text;
    };
    // Backgrounds 0 and 2 take the white picture and 1 and 3 the black one. The text is white on
    // 0, light grey on 2 and black on 1 and 3.
    const Case cases[] = {
        { 1, 0, ConeAngle::Wide_White, Qt::white },
        { 1, 1, ConeAngle::Wide_Black, Qt::black },
        { 1, 2, ConeAngle::Wide_White, Qt::lightGray },
        { 1, 3, ConeAngle::Wide_Black, Qt::black },
        { 0, 3, ConeAngle::Narrow_Black, Qt::black },
        { 0, 2, ConeAngle::Narrow_White, Qt::lightGray },
    };
    ConeAngle cone(&window, nullptr);
    for (const Case &c : cases) {
        cone.setConeAngle(c.cone);
        cone.setBackgroundColorId(c.background);
        SCOPED_TRACE(testing::Message() << c.cone << " " << c.background);
        EXPECT_EQ(cone.shownPicture(), c.picture);
        // Exactly one of the four pictures is visible, and it is the one reported as shown.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cone.picture(ConeAngle::Picture(i))->visible(), i == c.picture) << i;
        EXPECT_EQ(cone.diameterNumber()->fontColor(), c.text);
    }
    // No angle yet: no picture.
    ConeAngle fresh(&window, nullptr);
    // A cone view whose angle was never set shows no picture at all.
    EXPECT_EQ(fresh.shownPicture(), ConeAngle::NoPicture);
}

TEST_F(GaugesTest, NightTurnsTheTextsLightGrey)
{
    Gauges gauges(&window);
    GaugeFrameValues values;
    values.backgroundColorId = 2;
    gauges.applyValues(values);
    EXPECT_EQ(gauges.sensitivityGauge()->info()->fontColor(), QColor(Qt::lightGray));
    EXPECT_EQ(gauges.coneAngleView()->shownPicture(), ConeAngle::Wide_White);
    values.backgroundColorId = 1;
    gauges.applyValues(values);
    EXPECT_EQ(gauges.voltageGauge()->info()->fontColor(), QColor(Qt::black));
    EXPECT_EQ(gauges.coneAngleView()->shownPicture(), ConeAngle::Wide_Black);
    // The needle keeps its own red.
    EXPECT_EQ(gauges.voltageGauge()->needle()->foreColor(), QColor(170, 0, 0));
}

TEST_F(GaugesTest, SteadyValuesRepaintNothing)
{
    Gauges gauges(&window);
    GaugeFrameValues values;
    values.waterTemperatureValid = true;
    values.waterTemperatureVisible = true;
    values.waterDepthMetres = 8.0f;
    gauges.applyValues(values);
    // The first frame leaves texture flags raised. The panel's flag and the water temperature's
    // are cleared so that the repeated frames start from nothing pending.
    gauges.setShouldUpdateTexture(false);
    gauges.waterTempNumber()->setShouldUpdateTexture(false);
    for (int frame = 0; frame < 3; ++frame) {
        gauges.applyValues(values);
        EXPECT_EQ(pendingTextures(&gauges), 0) << frame;
    }
    values.supplyVoltage = 11.8f;
    gauges.applyValues(values);
    // A changed supply voltage raises exactly one flag in the visible tree, and it belongs to the
    // voltage needle.
    EXPECT_EQ(pendingTextures(&gauges), 1); // the voltage needle alone
    EXPECT_TRUE(gauges.voltageGauge()->needle()->shouldUpdateTexture());
}

TEST_F(GaugesTest, WaterTemperatureShownOnlyWhenWantedAndValid)
{
    Gauges gauges(&window);
    GaugeFrameValues values;
    const struct
    {
        bool wanted, valid, shown;
    } cases[] = { { true, true, true }, { true, false, false }, { false, true, false } };
    // The number shows only when it is both wanted and valid. The same Gauges object is reused, so
    // a shown number must also hide again.
    for (const auto &c : cases) {
        values.waterTemperatureVisible = c.wanted;
        values.waterTemperatureValid = c.valid;
        gauges.applyValues(values);
        EXPECT_EQ(gauges.waterTempNumber()->visible(), c.shown) << c.wanted << c.valid;
    }
}

TEST_F(GaugesTest, PlacementAsStackAndRow)
{
    Gauges gauges(&window);
    // g is the vertical spacing of the stack and s the horizontal spacing of the row, both in GL
    // units. 0.2 of an 800 px window is 80 panel pixels.
    const double g = 0.29, s = 0.2; // window as wide as the panel
    gauges.setVerticalStack(true);
    gauges.setLocation(QPointF(0.5, 0.1));
    EXPECT_NEAR(gauges.coneAngleView()->location().y(), 0.1 - 3.25 * g, 1e-9);
    // 3.25 × 0.29 = 0.9425 GL units. Half the window height is 240 px, so this is 226.2 px.
    EXPECT_NEAR((0.1 - gauges.coneAngleView()->location().y()) * 240, 226.2, 0.1);
    EXPECT_NEAR(gauges.waterTempNumber()->location().y(), 0.1 + 2.6 * g, 1e-9);
    EXPECT_NEAR(gauges.sensitivityGauge()->location().y(), 0.1 + 2 * g, 1e-9);
    EXPECT_NEAR(gauges.voltageGauge()->location().y(), 0.1 - 2 * g, 1e-9);
    EXPECT_EQ(gauges.targetGauge()->location(), QPointF(0.5, 0.1));
    // Each gauge's legend sits under its arc.
    EXPECT_NEAR(gauges.irGauge()->info()->location().y(), 0.1 + g - Gauge::infoOffset, 1e-9);

    gauges.setVerticalStack(false);
    gauges.setLocation(QPointF(0.0, -0.8));
    EXPECT_NEAR(gauges.sensitivityGauge()->location().x(), -2 * s, 1e-9);
    EXPECT_NEAR(gauges.irGauge()->location().x(), -s, 1e-9);
    EXPECT_NEAR(gauges.rangeGauge()->location().x(), s, 1e-9);
    EXPECT_NEAR(gauges.voltageGauge()->location().x(), 2 * s, 1e-9);
    EXPECT_NEAR(gauges.coneAngleView()->location().y(), -0.8 + 0.33, 1e-9);
    EXPECT_NEAR(gauges.waterTempNumber()->location().x(), -2 * s, 1e-9);

    // A narrower window keeps the panel-pixel spacing.
    window.setGeometry(0, 0, 520, 480);
    gauges.setLocation(QPointF(0.0, -0.8));
    // At 520 px the 80 px step becomes 80 / 260 ≈ 0.3077 GL units rather than 0.2, so the IR gauge
    // sits 80 px left of the centre.
    EXPECT_NEAR(gauges.irGauge()->location().x() * 260, -80.0, 1e-6);

    // The default layout: the row under the flasher centred 3 pixels right
    // of the window's middle column would cut the voltage gauge at the
    // window's edge; the row moves in just enough and keeps its spacing.
    gauges.setLocation(QPointF((323.0 - 260.0) / 260.0, -0.8));
    const double halfGauge = 77.0 / 2;
    const double voltageRight = (gauges.voltageGauge()->location().x() + 1.0) * 260 + halfGauge;
    EXPECT_LE(voltageRight, 520.0 + 1e-6);
    EXPECT_GE(voltageRight, 519.0);
    EXPECT_NEAR((gauges.voltageGauge()->location().x() - gauges.rangeGauge()->location().x()) * 260,
                80.0, 1e-6);
    EXPECT_NEAR(gauges.coneAngleView()->location().x(), gauges.voltageGauge()->location().x(),
                1e-9);
}

TEST_F(GaugesTest, EachFramePullsTheUserSettings)
{
    // The test writes real user settings, so it saves them here and puts them back at the end for
    // the other tests.
    UserSettings &settings = _userSettings;
    const int sensitivity = settings.sonarSensitivity();
    const bool rangeAuto = settings.rangeAuto(), rangeDynamic = settings.rangeDynamic();
    const int background = settings.backgroundColorIndex();
    const SignalProcessor::ConeAngle cone = settings.coneAngle();

    settings.setSonarSensitivity(25);
    settings.setRangeAuto(true);
    settings.setRangeDynamic(true);
    settings.setBackgroundColorIndex(2);
    settings.setConeAngle(SignalProcessor::NarrowBeam);
    Gauges gauges(&window);
    gauges.applyValues(gauges.currentValues());
    EXPECT_EQ(gauges.sensitivityGauge()->needle()->valueString(), QStringLiteral("25"));
    const GaugeNeedle *needle = gauges.sensitivityGauge()->needle();
    // A sensitivity of 25 is the top of the 0..25 scale, so the needle must lie at the full +46°.
    EXPECT_NEAR(GaugeNeedle::angle(needle->minValue(), needle->maxValue(), needle->currentValue()),
                46 * degree, 1e-6);
    EXPECT_EQ(gauges.rangeGauge()->info()->minValueString(), QStringLiteral("D"));
    // The narrow beam on background 2 gives the narrow white picture.
    EXPECT_EQ(gauges.coneAngleView()->shownPicture(), ConeAngle::Narrow_White);
    // The voltage and the water temperature are the supply monitor's.
    bool monitorValid = false;
    // Temperature and its validity are read from the same monitor the panel polls, so both sides
    // see one reading.
    const float monitorCelsius = _adc.getWaterTemperature(monitorValid);
    const GaugeFrameValues fromMonitor = gauges.currentValues();
    EXPECT_FLOAT_EQ(fromMonitor.supplyVoltage, _adc.getBatteryVoltage());
    EXPECT_FLOAT_EQ(fromMonitor.waterTemperature, monitorCelsius);
    EXPECT_EQ(fromMonitor.waterTemperatureValid, monitorValid);

    settings.setSonarSensitivity(sensitivity);
    settings.setRangeAuto(rangeAuto);
    settings.setRangeDynamic(rangeDynamic);
    settings.setBackgroundColorIndex(background);
    settings.setConeAngle(cone);
}
