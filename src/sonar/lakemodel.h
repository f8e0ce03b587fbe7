#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// The desktop's lake under the ice: bottom depth, hardness and where fish
// hold, on a grid baked by tools/lake (resources/lake/millelacs.lake, see
// docs/lake.md). A sample is bilinear between the four nearest nodes, so
// the emulated front-end can ask once per ping without allocating. Outside
// the grid and on land the depth is 0.
//
// File (little-endian): "OLAK", u16 version 1, u16 flags 0, u32 seed,
// i32 west and south edge (micro-degrees), i32 node spacing east and north
// (micro-degrees), u16 columns, u16 rows, then qCompress'd nodes, row by row
// from the south: u16 depth (cm), u8 hardness (/255), u8 fish (/255).
class LakeModel
{
public:
    static constexpr const char *resourcePath = ":/lake/millelacs.lake";

    struct Bottom
    {
        float depth = 0.0f; // metres below the ice; 0 on land
        float hardness = 0.0f; // 0 soft mud .. 1 rock
        float relief = 0.0f; // metres of roughness under a hole
        float fish = 0.0f; // 0 .. 1: how much fish hold here (structure, depth)
    };

    struct Node
    {
        uint16_t depthCm = 0;
        uint8_t hardness = 0;
        uint8_t fish = 0;
    };

    // Shallower than this is shore: no water under the ice to sound.
    static constexpr float shoreDepth = 0.5f;

    bool load(const QString &path = QLatin1String(resourcePath));
    bool parse(const QByteArray &bytes);
    QByteArray serialize() const;

    bool isEmpty() const { return m_nodes.empty(); }
    Bottom at(double latitude, double longitude) const;

    // For the generator.
    void setGrid(uint32_t seed, int32_t westMicro, int32_t southMicro, int32_t stepLonMicro,
                 int32_t stepLatMicro, int columns, int rows, std::vector<Node> nodes);
    uint32_t seed() const { return m_seed; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    double west() const { return m_west; }
    double south() const { return m_south; }
    double stepLon() const { return m_stepLon; }
    double stepLat() const { return m_stepLat; }
    const Node &node(int column, int row) const { return m_nodes[size_t(row * m_columns + column)]; }

private:
    uint32_t m_seed = 0;
    int32_t m_westMicro = 0, m_southMicro = 0, m_stepLonMicro = 1, m_stepLatMicro = 1;
    double m_west = 0.0, m_south = 0.0, m_stepLon = 1.0, m_stepLat = 1.0;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<Node> m_nodes;
};
