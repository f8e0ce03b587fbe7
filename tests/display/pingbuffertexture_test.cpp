/*
 * Checks how PingBufferTexture turns a SonarPingBuffer into texture columns. buildHistoryColumn
 * writes one level byte per row, optionally with a stride, and buildSingleColumn writes 32-bit
 * texels for the newest ping, with the sample-rate scale in the alpha byte. The palette texture
 * holds paletteColumns entries per row: backdrop colours per sample rate in the first columns, and
 * the echo colour at echoColorColumn. The fixture builds an 800x1536 texture, fills the backdrop
 * and palette, and sets rate 1. Tests that change the palette or background rebuild them before
 * reading.
 */
#include "display/colors.h"
#include "display/pingbuffertexture.h"
#include "sonar/pingbuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Drops the alpha byte, which in single columns holds the scale, so colours compare on RGB alone.
constexpr uint32_t rgbOf(uint32_t texel)
{
    return texel & 0x00ffffffu;
}

class ColumnTest : public ::testing::Test
{
protected:
    // Both buffers are 2048 rows, the texture height, so builders that write every row stay inside
    // them.
    ColumnTest()
        : texture(QSize(800, 1536))
        , levels(2048)
        , column(2048)
    {
        texture.updateBackgroundColorColumn();
        texture.updateColorPalette();
        ping.setSampleRate(1);
    }

    // The reference colour of a level, read from Colors for the palette id the texture uses.
    uint32_t chartColor(int level)
    {
        Colors::SonarColorPalette p;
        p.id = texture.paletteId();
        Colors::getPaletteColors(&p);
        return p.colors[level];
    }
    // The palette texture's echo colour of a level, and its backdrop of a
    // row at a sample rate.
    uint32_t echoColor(unsigned level) const
    {
        return texture.palette()[level * PingBufferTexture::paletteColumns
                                 + PingBufferTexture::echoColorColumn];
    }
    uint32_t backdrop(unsigned row, unsigned rate) const
    {
        // Rates count from 1, so rate 1 reads column 0 of the row.
        return texture.palette()[row * PingBufferTexture::paletteColumns + rate - 1];
    }

    PingBufferTexture texture;
    SonarPingBuffer ping;
    std::vector<uint8_t> levels;
    std::vector<uint32_t> column;
};
} // namespace

TEST_F(ColumnTest, SizesArePowersOfTwo)
{
    EXPECT_EQ(texture.pingTextureSize(), QSize(1024, 2048));
    EXPECT_EQ(texture.columnCapacity(), 1024u);
}

TEST_F(ColumnTest, ScaleOfEachSampleRate)
{
    // The scale is 255 divided by the rate in integers: 255 / 2 = 127, 255 / 3 = 85, 255 / 6 = 42.
    const unsigned expected[] = { 255, 127, 85, 63, 51, 42 };
    for (unsigned rate = 1; rate <= 6; ++rate) {
        ping.setSampleRate(rate);
        EXPECT_EQ(PingBufferTexture::columnScale(ping), expected[rate - 1]) << rate;
    }
    // The newest-ping column carries it in its alpha.
    ping.setSampleRate(2);
    texture.buildSingleColumn(ping, column.data());
    EXPECT_EQ(column[0] >> 24, 127u);
    EXPECT_EQ(column[2047] >> 24, 127u);
}

TEST_F(ColumnTest, LevelsBelowTheThresholdAreZeroAndTheRestTakeThePalette)
{
    // 14 drops to 0 while 15 stays, so 15 is the lowest level kept.
    ping.samples[100] = 14;
    ping.samples[101] = 15;
    ping.samples[102] = 127;
    ping.samples[1535] = 90;
    texture.buildHistoryColumn(ping, levels.data());
    EXPECT_EQ(levels[100], 0);
    EXPECT_EQ(levels[101], 15);
    EXPECT_EQ(levels[102], 127);
    EXPECT_EQ(levels[1535], 90);
    // Rows beyond the ping's 1536 samples show the backdrop.
    EXPECT_EQ(levels[1536], 0);
    EXPECT_EQ(rgbOf(echoColor(15)), rgbOf(chartColor(15)));
    EXPECT_EQ(rgbOf(echoColor(127)), rgbOf(chartColor(127)));
    // The blue backdrop fades towards black downwards.
    EXPECT_EQ(rgbOf(backdrop(0, 1)), 0xff0000u);
    const uint32_t blue100 = (backdrop(100, 1) >> 16) & 0xff;
    EXPECT_LT(blue100, 255u);
    EXPECT_GT(blue100, 240u);
}

TEST_F(ColumnTest, ColumnsInterleaveWithAStride)
{
    ping.samples[7] = 60;
    std::vector<uint8_t> staging(3 * 2048, 0xee);
    // With stride 3 and the pointer one byte in, row r lands at r * 3 + 1. The other bytes keep
    // their 0xee fill, and row 6 shows that empty rows are written as 0.
    texture.buildHistoryColumn(ping, staging.data() + 1, 3);
    EXPECT_EQ(staging[7 * 3 + 1], 60);
    EXPECT_EQ(staging[6 * 3 + 1], 0);
    EXPECT_EQ(staging[7 * 3], 0xee);
    EXPECT_EQ(staging[7 * 3 + 2], 0xee);
}

TEST_F(ColumnTest, BackdropFadesAtTheSameDepthForEverySampleRate)
{
    texture.setBackgroundColorId(Colors::WhiteBackground);
    texture.updateBackgroundColorColumn();
    for (unsigned rate = 2; rate <= 6; ++rate) {
        // Row 300 at rate q is the depth of row 300 q at rate 1.
        EXPECT_EQ(rgbOf(backdrop(300, rate)), rgbOf(backdrop(300 * rate, 1))) << rate;
        // Rows deeper than the backdrop's last take that one.
        EXPECT_EQ(rgbOf(backdrop(2000, rate)), rgbOf(backdrop(2047, 1))) << rate;
    }
    // White fades slowly: about 81 % after 2048 rows.
    EXPECT_GT(backdrop(2047, 1) & 0xff, 200u);
}

TEST_F(ColumnTest, TransducerOffsetLeavesRowsAsBackdrop)
{
    texture.setTransducerOffset(0.3f);
    ping.samples[0] = 100;
    texture.buildHistoryColumn(ping, levels.data());
    // int(0.3 * 85.438) = 25 rows of water above the transducer.
    EXPECT_EQ(levels[24], 0);
    EXPECT_EQ(levels[25], 100);
}

TEST_F(ColumnTest, IceBoostDoublesAndClamps)
{
    struct Case
    {
        uint8_t sample;
        int level;
    } cases[] = { { 10, 20 }, { 100, 127 }, { 130, 127 }, { 7, 0 } };
    // 7 and its double 14 both lie below 15, so that sample stays 0. 100 and 130 double past 127
    // and clamp.
    texture.setIceBoost(1);
    for (const Case &c : cases) {
        ping.samples[50] = c.sample;
        texture.buildHistoryColumn(ping, levels.data());
        EXPECT_EQ(levels[50], c.level) << int(c.sample);
    }
}

TEST_F(ColumnTest, NewestPingColumnIsTransparentBelowTheThreshold)
{
    ping.setSampleRate(3);
    ping.samples[10] = 14;
    ping.samples[11] = 60;
    texture.buildSingleColumn(ping, column.data());
    // At rate 3 the scale is 85, so an empty texel holds 85 in the alpha byte and no colour.
    EXPECT_EQ(column[10], 85u << 24);
    EXPECT_EQ(column[2000], 85u << 24);
    EXPECT_EQ(rgbOf(column[11]), rgbOf(chartColor(60)));
}

TEST_F(ColumnTest, GreyScaleIsInvertedOnTheFlasherColumn)
{
    texture.setPaletteId(Colors::Grayscale);
    texture.updateColorPalette();
    ping.samples[5] = 127;
    ping.samples[6] = 200;
    EXPECT_EQ(rgbOf(echoColor(127)), 0u); // black on the chart
    texture.buildSingleColumn(ping, column.data());
    EXPECT_EQ(rgbOf(column[5]), 0xffffffu); // white on the flashers
    // 200 lies above the top level 127, yet shows the same white.
    EXPECT_EQ(rgbOf(column[6]), 0xffffffu);
}
