#include "display/colors.h"
#include "display/pingbuffertexture.h"
#include "sonar/pingbuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr uint32_t alphaOf(uint32_t texel)
{
    return texel >> 24;
}
constexpr uint32_t rgbOf(uint32_t texel)
{
    return texel & 0x00ffffffu;
}

class ColumnTest : public ::testing::Test
{
protected:
    ColumnTest()
        : texture(QSize(800, 1536))
        , column(2048)
    {
        texture.updateBackgroundColorColumn();
        texture.updateColorPalette();
        ping.setSampleRate(1);
    }

    uint32_t chartColor(int level)
    {
        Colors::SonarColorPalette p;
        p.id = texture.paletteId();
        Colors::getPaletteColors(&p);
        return p.colors[level];
    }

    PingBufferTexture texture;
    SonarPingBuffer ping;
    std::vector<uint32_t> column;
};
} // namespace

TEST_F(ColumnTest, SizesArePowersOfTwo)
{
    EXPECT_EQ(texture.pingTextureSize(), QSize(1024, 2048));
    EXPECT_EQ(texture.columnCapacity(), 1024u);
}

TEST_F(ColumnTest, AlphaCarriesTheScaleOfTheSampleRate)
{
    const unsigned expected[] = { 255, 127, 85, 63, 51, 42 };
    for (unsigned rate = 1; rate <= 6; ++rate) {
        ping.setSampleRate(rate);
        texture.buildHistoryColumn(ping, column.data());
        EXPECT_EQ(alphaOf(column[0]), expected[rate - 1]) << rate;
        EXPECT_EQ(alphaOf(column[2047]), expected[rate - 1]) << rate;
    }
}

TEST_F(ColumnTest, EchoesAboveTheThresholdTakeThePaletteElseTheBackdrop)
{
    ping.samples[100] = 14;
    ping.samples[101] = 15;
    ping.samples[102] = 127;
    texture.buildHistoryColumn(ping, column.data());
    EXPECT_EQ(rgbOf(column[101]), rgbOf(chartColor(15)));
    EXPECT_EQ(rgbOf(column[102]), rgbOf(chartColor(127)));
    // The blue backdrop fades towards black downwards.
    EXPECT_EQ(rgbOf(column[0]), 0xff0000u);
    const uint32_t blue100 = (column[100] >> 16) & 0xff;
    EXPECT_LT(blue100, 255u);
    EXPECT_GT(blue100, 240u);
    // Rows beyond the ping's 1536 samples show the backdrop too.
    EXPECT_EQ((column[2000] >> 16) & 0xff, (column[1999] >> 16) & 0xff);
}

TEST_F(ColumnTest, BackdropFadesAtTheSameDepthForEverySampleRate)
{
    texture.setBackgroundColorId(Colors::WhiteBackground);
    texture.updateBackgroundColorColumn();
    ping.setSampleRate(2);
    texture.buildHistoryColumn(ping, column.data());
    std::vector<uint32_t> rate1(2048);
    SonarPingBuffer other;
    other.setSampleRate(1);
    texture.buildHistoryColumn(other, rate1.data());
    // Row 300 at rate 2 is the depth of row 600 at rate 1.
    EXPECT_EQ(rgbOf(column[300]), rgbOf(rate1[600]));
    // White fades slowly: about 81 % after 2048 rows.
    EXPECT_GT(rate1[2047] & 0xff, 200u);
}

TEST_F(ColumnTest, TransducerOffsetLeavesRowsAsBackdrop)
{
    texture.setTransducerOffset(0.3f);
    ping.samples[0] = 100;
    texture.buildHistoryColumn(ping, column.data());
    // int(0.3 * 85.438) = 25 rows of water above the transducer.
    EXPECT_EQ(rgbOf(column[24]) & 0xffffu, 0u); // the blue backdrop
    EXPECT_GT(rgbOf(column[24]) >> 16, 200u);
    EXPECT_EQ(rgbOf(column[25]), rgbOf(chartColor(100)));
}

TEST_F(ColumnTest, IceBoostDoublesAndClamps)
{
    struct Case
    {
        uint8_t sample;
        int level;
    } cases[] = { { 10, 20 }, { 100, 127 }, { 130, 127 }, { 7, 14 } };
    texture.setIceBoost(1);
    for (const Case &c : cases) {
        ping.samples[50] = c.sample;
        texture.buildHistoryColumn(ping, column.data());
        if (c.level >= Colors::minEchoLevel)
            EXPECT_EQ(rgbOf(column[50]), rgbOf(chartColor(c.level))) << int(c.sample);
        else
            EXPECT_EQ(rgbOf(column[50]), rgbOf(column[49])) << int(c.sample);
    }
}

TEST_F(ColumnTest, NewestPingColumnIsTransparentBelowTheThreshold)
{
    ping.setSampleRate(3);
    ping.samples[10] = 14;
    ping.samples[11] = 60;
    texture.buildSingleColumn(ping, column.data());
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
    texture.buildHistoryColumn(ping, column.data());
    EXPECT_EQ(rgbOf(column[5]), 0u); // black on the chart
    texture.buildSingleColumn(ping, column.data());
    EXPECT_EQ(rgbOf(column[5]), 0xffffffu); // white on the flashers
    EXPECT_EQ(rgbOf(column[6]), 0xffffffu);
}
