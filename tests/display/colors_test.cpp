/*
 * Checks the sonar colour tables. Echo levels map to a class per palette, each class maps to a
 * colour, and the background colours are tested as fixed constants. The last test runs every
 * palette level through visibleOn against the night backdrop and checks that the contrast stays at
 * or above minEchoContrast, then checks that the night adjustment leaves other backdrops alone.
 */
#include "display/colors.h"

#include <gtest/gtest.h>

namespace {
// The id must be set before getPaletteColors fills the colours, which is why a fresh palette is
// made per lookup.
Colors::SonarColorPalette palette(int id)
{
    Colors::SonarColorPalette p;
    p.id = id;
    Colors::getPaletteColors(&p);
    return p;
}
// Equal red, green and blue give a grey, as used for the grey-scale palettes.
constexpr uint32_t grey(uint32_t v)
{
    return Colors::rgba(v, v, v);
}
} // namespace

// The boundaries come in pairs, such as palette 0 at 14 → class 0 and 15 → class 1, and palette 2
// at 81 → 5 and 82 → 6. Level 200 lies above the 0–127 tables and still reads class 6.
TEST(Colors, LevelClassesFollowTheLevelTables)
{
    struct Case
    {
        int palette;
        int level;
        int expectedClass;
    } cases[] = {
        { 0, 0, 0 },   { 0, 14, 0 },  { 0, 15, 1 }, { 0, 32, 1 },  { 0, 33, 2 },  { 0, 74, 2 },
        { 0, 75, 3 },  { 0, 127, 3 }, { 1, 15, 1 }, { 2, 14, 0 },  { 2, 15, 1 },  { 2, 17, 1 },
        { 2, 18, 2 },  { 2, 23, 3 },  { 2, 32, 4 }, { 2, 44, 5 },  { 2, 81, 5 },  { 2, 82, 6 },
        { 2, 127, 6 }, { 3, 127, 6 }, { 4, 15, 1 }, { 7, 127, 6 }, { 2, 200, 6 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Colors::levelClass(c.palette, c.level), c.expectedClass)
            << "palette " << c.palette << " level " << c.level;
}

TEST(Colors, PaletteColoursPerClass)
{
    struct Case
    {
        int palette;
        int level;
        uint32_t color;
    } cases[] = {
        { 0, 14, 0 },
        { 0, 15, Colors::rgba(255, 248, 0) },
        { 0, 127, Colors::rgba(255, 0, 0) },
        { 1, 15, Colors::rgba(0, 255, 75) },
        { 1, 50, Colors::rgba(255, 128, 0) },
        { 2, 14, 0 },
        { 2, 15, Colors::rgba(0, 0, 255) },
        { 2, 30, Colors::rgba(128, 255, 128) },
        { 2, 127, Colors::rgba(255, 0, 0) },
        // The grey scale is opaque everywhere, white for no echo, black for
        // the strongest; the inverted one the other way round.
        { 3, 0, grey(255) },
        { 3, 15, grey(200) },
        { 3, 127, grey(0) },
        { 4, 0, grey(0) },
        { 4, 127, grey(255) },
        { 9, 127, grey(255) },
    };
    // Each lookup rebuilds the palette and indexes colors by level. Ids 3 and 4 are the grey
    // scales, and id 9 lies outside the named palettes yet still yields opaque white at level 127.
    for (const Case &c : cases)
        EXPECT_EQ(palette(c.palette).colors[c.level], c.color)
            << "palette " << c.palette << " level " << c.level;
}

TEST(Colors, BackgroundColoursAreOpaqueWithRedInTheLowByte)
{
    // Colors are written with red in the low byte, as 202 shows for blue at bits 16–23. So
    // 0xffff0000u is fully opaque with only the byte at bits 16–23 set, and id 8 reads like id 3.
    EXPECT_EQ(Colors::getBackgroundColor(0), 0xffff0000u);
    EXPECT_EQ(Colors::getBackgroundColor(1), Colors::rgba(170, 170, 160));
    EXPECT_EQ(Colors::getBackgroundColor(2), 0xff000000u);
    EXPECT_EQ(Colors::getBackgroundColor(3), 0xffffffffu);
    EXPECT_EQ(Colors::getBackgroundColor(8), 0xffffffffu);
}

TEST(Colors, EveryEchoColourStandsOutOfTheNightBackdrop)
{
    const uint32_t night = Colors::getBackgroundColor(Colors::NightBackground);
    for (int id = Colors::RedGreenYellow; id <= Colors::InvertedGrayscale; ++id) {
        Colors::SonarColorPalette palette;
        palette.id = id;
        Colors::getPaletteColors(&palette);
        // Levels below minEchoLevel are not checked, since the tables give them class 0 and colour
        // 0 in palettes 0 and 2.
        for (int level = Colors::minEchoLevel; level < Colors::numLevels; ++level)
            EXPECT_GE(Colors::contrast(Colors::visibleOn(palette.colors[level], night), night),
                      Colors::minEchoContrast)
                << "palette " << id << " level " << level;
    }
    // The weakest echo stays blue, only lighter; colours that stood out keep theirs.
    const uint32_t blue = Colors::visibleOn(Colors::rgba(0, 0, 255), night);
    // The blue byte stays at 255 while the low (red) byte rises, but it stays below 128, so the
    // colour is lighter yet still blue.
    EXPECT_EQ(blue >> 16 & 0xff, 255u);
    EXPECT_LT(blue & 0xff, 128u);
    EXPECT_EQ(Colors::visibleOn(Colors::rgba(255, 0, 0), night), Colors::rgba(255, 0, 0));
    // Other backdrops keep the palettes as they are.
    const uint32_t white = Colors::getBackgroundColor(Colors::WhiteBackground);
    EXPECT_EQ(Colors::visibleOn(Colors::rgba(255, 248, 0), white), Colors::rgba(255, 248, 0));
}
