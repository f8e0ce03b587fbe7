/*
 * Tests LakeModel, a grid of nodes holding depth, hardness and fish that is sampled by latitude
 * and longitude. It also covers the model's byte serialization, the built-in lake resource, and
 * how EmulatedFrontEnd takes its scene from the lake at the last set position.
 */
#include "sonar/emulatedfrontend.h"
#include "sonar/lakemodel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// Three by three nodes 0.001 degrees apart from (46, -94): land along the
// west column, a 10 m basin, a rock at the north-east corner.
LakeModel smallLake()
{
    // Each node is depth in centimetres, hardness, then fish. As the expected values below show,
    // 1000 cm reads 10 m, hardness 51 reads 0.2 and 255 reads 1.0.
    std::vector<LakeModel::Node> nodes = {
        { 0, 0, 0 }, { 1000, 51, 10 }, { 1000, 51, 10 }, // south row
        { 0, 0, 0 }, { 1000, 51, 10 }, { 600, 153, 100 }, //
        { 0, 0, 0 }, { 600, 153, 100 }, { 200, 255, 255 }, // north row
    };
    LakeModel lake;
    // Origin and spacing are in millionths of a degree: -94000000 and 46000000 put the south-west
    // node at (46, -94), and 1000 spaces the nodes 0.001 degrees apart.
    lake.setGrid(7, -94000000, 46000000, 1000, 1000, 3, 3, std::move(nodes));
    return lake;
}
} // namespace

TEST(LakeModel, SamplesBetweenNodesAndKnowsNoBottomOffTheGrid)
{
    const LakeModel lake = smallLake();
    const struct
    {
        const char *name;
        double lat, lon;
        float depth, hardness;
    } cases[] = {
        { "on a node", 46.001, -93.999, 10.0f, 0.2f },
        { "on the rock", 46.002, -93.998, 2.0f, 1.0f },
        { "half way up the rock's slope", 46.0015, -93.9985, (10 + 6 + 6 + 2) / 4.0f, 0.6f },
        { "half way to the shore", 46.001, -93.9995, 5.0f, 0.1f },
        { "on land", 46.001, -94.0, 0.0f, 0.0f },
        { "west of the grid", 46.001, -94.0001, 0.0f, 0.0f },
        { "north of the grid", 46.0021, -93.999, 0.0f, 0.0f },
    };
    // Between nodes the values blend. Half way up the slope, the four nodes 10, 6, 6 and 2 m
    // average to 6 m, and their hardnesses 0.2, 0.6, 0.6 and 1.0 average to 0.6. Half way to the
    // shore, 10 m and land at 0 give 5 m and hardness 0.1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LakeModel::Bottom b = lake.at(c.lat, c.lon);
        EXPECT_NEAR(b.depth, c.depth, 0.01f);
        EXPECT_NEAR(b.hardness, c.hardness, 0.01f);
    }
    // Relief reads higher on the rock than on the flat basin node, and the rock's fish value of
    // 255 reads above 0.99.
    EXPECT_GT(lake.at(46.002, -93.998).relief, lake.at(46.001, -93.999).relief);
    EXPECT_GT(lake.at(46.002, -93.998).fish, 0.99f);
}

TEST(LakeModel, ReadsWhatItWritesAndRefusesDamagedFiles)
{
    const QByteArray bytes = smallLake().serialize();
    LakeModel copy;
    ASSERT_TRUE(copy.parse(bytes));
    // Serializing the parsed copy again must reproduce the bytes exactly.
    EXPECT_EQ(copy.serialize(), bytes);
    EXPECT_FLOAT_EQ(copy.at(46.0015, -93.9985).depth, smallLake().at(46.0015, -93.9985).depth);

    // Offsets 0, 4 and 28 are damaged for the magic, version and column-count cases, and the
    // header-only case keeps 32 bytes.
    QByteArray wrongMagic = bytes;
    wrongMagic[0] = 'X';
    QByteArray wrongVersion = bytes;
    wrongVersion[4] = 2;
    QByteArray noColumns = bytes;
    noColumns[28] = 0;
    const struct
    {
        const char *name;
        QByteArray bytes;
    } damaged[] = {
        { "empty", QByteArray() },
        { "wrong magic", wrongMagic },
        { "wrong version", wrongVersion },
        { "too few columns", noColumns },
        { "header only", bytes.left(32) },
        { "nodes cut short", bytes.left(bytes.size() - 4) },
    };
    // A failed parse must also leave the model empty.
    for (const auto &d : damaged) {
        SCOPED_TRACE(d.name);
        LakeModel lake;
        EXPECT_FALSE(lake.parse(d.bytes));
        EXPECT_TRUE(lake.isEmpty());
    }
}

#ifndef ORDO_DEVICE_BUILD
// The baked lake (a resource of the host build only) has the bottom of a
// big, shallow walleye lake.
TEST(LakeModel, TheBuiltInLakeIsABroadBasinWithReefsBarsAndFlats)
{
    // Nodes with depth 0 are land, so they are skipped and only water enters the statistics.
    LakeModel lake;
    ASSERT_TRUE(lake.load());
    std::vector<float> depths;
    int rockTops = 0, mud = 0, fishy = 0;
    for (int r = 0; r < lake.rows(); ++r) {
        for (int c = 0; c < lake.columns(); ++c) {
            const LakeModel::Node &n = lake.node(c, r);
            if (n.depthCm == 0)
                continue;
            depths.push_back(n.depthCm * 0.01f);
            rockTops += n.depthCm >= 200 && n.depthCm <= 400 && n.hardness > 200;
            mud += n.hardness < 40 && n.depthCm > 800;
            fishy += n.fish > 200;
        }
    }
    ASSERT_GT(depths.size(), 30000u); // about 470 km² at 115 by 111 m
    std::sort(depths.begin(), depths.end());
    // The median must be at least 8 m, the 90th percentile at most 11 m and the deepest node at
    // most 11.5 m.
    EXPECT_GE(depths[depths.size() / 2], 8.0f);
    EXPECT_LE(depths[depths.size() * 9 / 10], 11.0f);
    EXPECT_LE(depths.back(), 11.5f);
    EXPECT_GT(rockTops, 50);
    EXPECT_GT(mud, 1000);
    EXPECT_GT(fishy, 100);
    // Nodes rich in fish must number more than 100 but stay under a tenth of the water nodes.
    EXPECT_LT(fishy, int(depths.size()) / 10);
    // The unit's first position is on the ice, over the basin.
    EXPECT_GT(lake.at(46.2377413, -93.7739347).depth, 8.0f);
}
#endif

TEST(EmulatedFrontEndOnALake, EachPingSoundsTheLakeUnderTheLastPosition)
{
    EmulatedFrontEnd frontEnd;
    EmulatedFrontEnd::Scene set;
    set.bottomDepth = 20.0f;
    set.noiseFloor = 2.0f;
    frontEnd.setScene(set);
    // Until both a lake and a position are set, the scene stays exactly as it was set.
    EXPECT_FLOAT_EQ(frontEnd.currentScene().bottomDepth, 20.0f) << "no lake yet";
    frontEnd.setLake(std::make_shared<const LakeModel>(smallLake()));
    EXPECT_FLOAT_EQ(frontEnd.currentScene().bottomDepth, 20.0f) << "no position yet";

    const struct
    {
        const char *name;
        int32_t lat, lon;
        float depth, hardness;
    } places[] = {
        { "the basin", 460010000, -939990000, 10.0f, 0.2f },
        { "the rock", 460020000, -939980000, 2.0f, 1.0f },
        { "ashore: no bottom", 460010000, -940000000, 0.0f, 0.0f },
    };
    for (const auto &p : places) {
        SCOPED_TRACE(p.name);
        // setPosition() takes ten-millionths of a degree, so 460010000 is 46.001.
        frontEnd.setPosition(p.lat, p.lon);
        const EmulatedFrontEnd::Scene scene = frontEnd.currentScene();
        EXPECT_NEAR(scene.bottomDepth, p.depth, 0.01f);
        EXPECT_NEAR(scene.hardness, p.hardness, 0.01f);
        EXPECT_TRUE(scene.fishNearBottom);
        // What the lake does not say stays as set.
        EXPECT_FLOAT_EQ(scene.noiseFloor, 2.0f);
    }
    frontEnd.setPosition(460020000, -939980000);
    // On the rock, fishChance must exceed five times the value that was set.
    EXPECT_GT(frontEnd.currentScene().fishChance, 5.0f * set.fishChance) << "fish hold on the rock";
}
