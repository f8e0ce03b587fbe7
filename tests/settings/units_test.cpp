/*
 * Checks the length and speed helpers in Units and the BasicColors table. UnitsTest sets the
 * global length unit through the user settings for each case and puts it back to feet when the
 * test ends, so results depend on that shared setting. LocaleScope does the same for the default
 * QLocale, restoring English. The cases cover rounding to user numbers, conversion back to metric,
 * unit strings, localised decimals, speeds and rewriting metre values inside chart texts.
 */
#include "settings/units.h"

#include "settings/basiccolors.h"
#include "settings/usersettings.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {
// The helpers follow the length unit of the global settings.
class UnitsTest : public ::testing::Test
{
protected:
    // Feet is restored after every test, because the setting is global.
    ~UnitsTest() override { _userSettings.setLengthUnits(Units::Feet); }
    static void use(Units::Length units) { _userSettings.setLengthUnits(units); }
};
} // namespace

TEST_F(UnitsTest, WholeUserNumbersRoundHalfUpIncludingNegatives)
{
    struct Case
    {
        Units::Length units;
        float value;
        int meters;
        int centimeters;
    };
    const Case cases[] = {
        { Units::Feet, 1.0f, 3, 0 }, // 3.28 ft; 0.39 in
        { Units::Feet, 0.16f, 1, 0 }, // 0.525 ft
        { Units::Feet, 6.096f, 20, 2 }, // 20 ft; 2.4 in
        { Units::Feet, -0.79248f, -3, 0 }, // -2.6 ft
        { Units::Meters, 2.5f, 3, 3 }, // halves go up
        { Units::Meters, -2.5f, -2, -2 }, // ... also below zero
        { Units::Meters, -2.6f, -3, -3 },
        { Units::Meters, 304.8f, 305, 305 },
        { Units::Feet, 304.8f, 1000, 120 },
        { Units::Feet, 3.81f, 13, 2 }, // 12.5 ft and 1.5 in go up
        { Units::Feet, -3.81f, -12, -1 }, // ... and so do -12.5 ft and -1.5 in
    };
    for (const Case &c : cases) {
        use(c.units);
        // Both helpers take the same value: 6.096 as metres is 20 ft, and as centimetres it is 2.4
        // in, which rounds to 2.
        EXPECT_EQ(Units::metersToUser(c.value), c.meters) << c.value << " unit " << c.units;
        EXPECT_EQ(Units::centimetersToUser(c.value), c.centimeters)
            << c.value << " unit " << c.units;
    }
}

TEST_F(UnitsTest, UserNumbersBackToMetresAndCentimetres)
{
    use(Units::Feet);
    EXPECT_FLOAT_EQ(Units::userToMeters(20), 6.096f);
    EXPECT_FLOAT_EQ(Units::userToCentimeters(10), 25.4f);
    EXPECT_FLOAT_EQ(Units::userRoundedMeters(13.106f), 13.1064f); // 43 ft
    EXPECT_FLOAT_EQ(Units::userRoundedMeters(12.05f), 12.192f); // 39.53 ft -> 40 ft
    EXPECT_FLOAT_EQ(Units::userRoundedCentimeters(3.0f), 2.54f); // 1.18 in -> 1 in
    use(Units::Meters);
    EXPECT_FLOAT_EQ(Units::userToMeters(20), 20.0f);
    EXPECT_FLOAT_EQ(Units::userToCentimeters(10), 10.0f);
    EXPECT_FLOAT_EQ(Units::userRoundedMeters(12.05f), 12.0f);
    EXPECT_FLOAT_EQ(Units::userRoundedCentimeters(3.5f), 4.0f);
}

TEST_F(UnitsTest, LengthStringsInTheUsersUnit)
{
    use(Units::Feet);
    EXPECT_EQ(Units::userLengthStringFromMeters(6.096f), QStringLiteral("20ft"));
    EXPECT_EQ(Units::userLengthStringFromCentimeters(304.8f), QStringLiteral("120in"));
    use(Units::Meters);
    EXPECT_EQ(Units::userLengthStringFromMeters(6.096f), QStringLiteral("6m"));
    EXPECT_EQ(Units::userLengthStringFromCentimeters(304.8f), QStringLiteral("305cm"));
}

TEST(BasicColorsTest, NamesMatchExactlyElseWhite)
{
    // Only the exact table spelling matches; other cases, spellings, trailing spaces and empty
    // text all give White.
    EXPECT_EQ(BasicColors::FromString(QStringLiteral("Fushia")).index(), 14);
    for (const char *other : { "fushia", "FUSHIA", "Fuchsia", "Black ", "", "Purple2" })
        EXPECT_EQ(BasicColors::FromString(QLatin1String(other)).index(), BasicColors::White)
            << other;
    // Each table name reads back to its own colour.
    for (int i = 0; i < BasicColors::count; ++i) {
        const BasicColors color(static_cast<uint8_t>(i));
        EXPECT_EQ(BasicColors::FromString(color.name()), color) << i;
    }
}

TEST(BasicColorsTest, OpaqueTableColoursAndInvalidBeyondIt)
{
    const std::pair<int, QColor> cases[] = {
        { 0, QColor(255, 255, 255) }, { 3, QColor(0, 0, 0) },      { 5, QColor(128, 0, 0) },
        { 7, QColor(128, 128, 0) },   { 11, QColor(0, 128, 128) }, { 15, QColor(128, 0, 128) },
    };
    for (const auto &[index, rgb] : cases) {
        const QColor color = BasicColors(static_cast<uint8_t>(index)).toQColor();
        EXPECT_EQ(color, rgb) << index;
        EXPECT_EQ(color.alpha(), 255);
    }
    // Index 16 and index 255, both past the table, give an invalid QColor.
    EXPECT_FALSE(BasicColors(16).toQColor().isValid());
    EXPECT_FALSE(BasicColors(255).toQColor().isValid());
}

namespace {
// Numbers as a language writes them: the default locale, as the main window
// sets it with the translation.
class LocaleScope
{
public:
    // The default locale holds for the scope's life; the destructor restores English, so one
    // case's language never reaches the next.
    explicit LocaleScope(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::English)); }
};
} // namespace

TEST_F(UnitsTest, ValuesWithTheirUnitInEitherLanguage)
{
    struct Case
    {
        QLocale::Language language;
        Units::Length units;
        float meters;
        int decimals;
        const char *text;
    };
    const Case cases[] = {
        { QLocale::English, Units::Feet, 12.192f, 0, "40 ft" },
        { QLocale::English, Units::Feet, 2.53f, 1, "8.3 ft" },
        { QLocale::English, Units::Meters, 2.53f, 1, "2.5 m" },
        { QLocale::French, Units::Meters, 2.53f, 1, "2,5 m" },
        { QLocale::French, Units::Feet, 1000.0f, 0, "3281 ft" }, // no group separator
        { QLocale::English, Units::Meters, -0.001f, 2, "0.00 m" }, // never "-0.00"
    };
    for (const Case &c : cases) {
        const LocaleScope scope(c.language);
        use(c.units);
        EXPECT_EQ(Units::lengthText(c.meters, c.decimals), QLatin1String(c.text));
    }
}

TEST_F(UnitsTest, SpeedsInEveryUnit)
{
    // Speeds are given in km/h: 18.52 km/h is 10 knots and 16.0934 km/h is 10 mph.
    EXPECT_EQ(Units::speedText(18.52f, Speed::Knots, 1), QStringLiteral("10.0 Knots"));
    EXPECT_EQ(Units::speedText(16.0934f, Speed::MilesPerHour, 1), QStringLiteral("10.0 MPH"));
    EXPECT_EQ(Units::speedText(10.0f, Speed::KilometersPerHour, 1), QStringLiteral("10.0 km/h"));
    const LocaleScope french(QLocale::French);
    EXPECT_EQ(Units::speedText(10.0f, Speed::KilometersPerHour, 1), QStringLiteral("10,0 km/h"));
}

TEST_F(UnitsTest, ChartTextsTakeTheUserLengthUnit)
{
    struct Case
    {
        Units::Length units;
        const char *from;
        const char *to;
    };
    const Case cases[] = {
        { Units::Feet, "Depth at the dock: 3.0 m", "Depth at the dock: 9.8 ft" },
        { Units::Feet, "Maximum length: 75 m", "Maximum length: 246 ft" },
        { Units::Feet, "Between 2 m and 12 m", "Between 7 ft and 39 ft" },
        { Units::Feet, "Berths: 400", "Berths: 400" },
        { Units::Feet, "Bottom: 5 mud", "Bottom: 5 mud" }, // a word, not metres
        { Units::Meters, "Depth: 12 m", "Depth: 12 m" },
    };
    for (const Case &c : cases) {
        use(c.units);
        // Only numbers followed by a metre unit are converted, with the decimals they had: 3.0 m
        // is 9.84 ft, shown as 9.8, and 2 m is 6.56 ft, shown as 7.
        EXPECT_EQ(Units::lengthsToUser(QLatin1String(c.from)), QLatin1String(c.to)) << c.from;
    }
}
