/*
 * Reads, writes and samples the packed lake grid. parse() checks the header, unpacks the nodes and
 * passes them to setGrid(). setGrid() keeps the integer micro-degree origin and spacing, which
 * serialize() writes back, and their degree values, which at() uses. at() turns a position into
 * fractional grid coordinates and blends the four nodes around it.
 */
#include "lakemodel.h"

#include <QDataStream>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace {
constexpr char magic[] = "OLAK";
constexpr quint16 version = 1;
constexpr int maxSide = 4096;
} // namespace

bool LakeModel::load(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && parse(file.readAll());
}

bool LakeModel::parse(const QByteArray &bytes)
{
    if (!bytes.startsWith(magic))
        return false;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    in.skipRawData(4);
    quint16 fileVersion = 0, flags = 0, columns = 0, rows = 0;
    quint32 seed = 0;
    qint32 west = 0, south = 0, stepLon = 0, stepLat = 0;
    in >> fileVersion >> flags >> seed >> west >> south >> stepLon >> stepLat >> columns >> rows;
    // The header is 32 bytes: 4 magic, 2+2, 4 seed, 4*4 geometry and 2+2 size. The compressed
    // nodes start there.
    const int header = int(in.device()->pos());
    // At least two columns and two rows are needed so that at() always has a full cell of four
    // nodes.
    if (in.status() != QDataStream::Ok || fileVersion != version || stepLon <= 0 || stepLat <= 0
        || columns < 2 || rows < 2 || columns > maxSide || rows > maxSide)
        return false;
    const QByteArray packed = qUncompress(bytes.mid(header));
    // Example: a 100 x 80 grid must unpack to exactly 32000 bytes.
    if (packed.size() != int(columns) * rows * 4)
        return false;
    std::vector<Node> nodes(size_t(columns) * rows);
    const auto *p = reinterpret_cast<const uint8_t *>(packed.constData());
    for (Node &n : nodes) {
        // Little-endian u16 made from two bytes.
        n.depthCm = uint16_t(p[0] | p[1] << 8);
        n.hardness = p[2];
        n.fish = p[3];
        p += 4;
    }
    // The grid is replaced only after every check has passed, so a failed parse leaves the
    // previous grid in place.
    setGrid(seed, west, south, stepLon, stepLat, columns, rows, std::move(nodes));
    return true;
}

QByteArray LakeModel::serialize() const
{
    QByteArray packed;
    packed.reserve(int(m_nodes.size() * 4));
    for (const Node &n : m_nodes) {
        packed += char(n.depthCm & 0xFF);
        packed += char(n.depthCm >> 8);
        packed += char(n.hardness);
        packed += char(n.fish);
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData(magic, 4);
    out << version << quint16(0) << quint32(m_seed) << qint32(m_westMicro) << qint32(m_southMicro)
        << qint32(m_stepLonMicro) << qint32(m_stepLatMicro) << quint16(m_columns)
        << quint16(m_rows);
    // Level 9 and Qt's zlib give the same bytes for the same grid.
    return bytes + qCompress(packed, 9);
}

void LakeModel::setGrid(uint32_t seed, int32_t westMicro, int32_t southMicro,
                        int32_t stepLonMicro, int32_t stepLatMicro, int columns, int rows,
                        std::vector<Node> nodes)
{
    m_seed = seed;
    m_westMicro = westMicro;
    m_southMicro = southMicro;
    m_stepLonMicro = stepLonMicro;
    m_stepLatMicro = stepLatMicro;
    // Micro-degrees to degrees, e.g. -93500000 becomes -93.5.
    m_west = westMicro * 1e-6;
    m_south = southMicro * 1e-6;
    m_stepLon = stepLonMicro * 1e-6;
    m_stepLat = stepLatMicro * 1e-6;
    m_columns = columns;
    m_rows = rows;
    m_nodes = std::move(nodes);
}

LakeModel::Bottom LakeModel::at(double latitude, double longitude) const
{
    Bottom b;
    // An empty grid gives all zeros, which means depth 0, the same as land.
    if (m_nodes.empty())
        return b;
    // A millionth of a node's grace: a position on the edge stays on the grid.
    constexpr double edge = 1e-6;
    // Example: west -93.5, step 0.001 and longitude -93.4985 give x = 1.5.
    double x = (longitude - m_west) / m_stepLon;
    double y = (latitude - m_south) / m_stepLat;
    if (!(x >= -edge && y >= -edge && x <= m_columns - 1 + edge && y <= m_rows - 1 + edge))
        return b;
    x = std::clamp(x, 0.0, double(m_columns - 1));
    y = std::clamp(y, 0.0, double(m_rows - 1));
    // Capping at columns - 2 keeps c + 1 on the grid. A point on the east edge gets c = columns -
    // 2 and fx = 1.
    const int c = std::min(int(x), m_columns - 2);
    const int r = std::min(int(y), m_rows - 2);
    const float fx = float(x - c), fy = float(y - r);
    const Node &a = node(c, r), &e = node(c + 1, r), &f = node(c, r + 1), &g = node(c + 1, r + 1);
    const auto mix = [fx, fy](float v00, float v10, float v01, float v11) {
        // Bilinear blend: interpolate along x on both rows, then along y between them.
        return (v00 * (1.0f - fx) + v10 * fx) * (1.0f - fy) + (v01 * (1.0f - fx) + v11 * fx) * fy;
    };
    // Centimetres to metres.
    b.depth = mix(a.depthCm, e.depthCm, f.depthCm, g.depthCm) * 0.01f;
    b.hardness = mix(a.hardness, e.hardness, f.hardness, g.hardness) * (1.0f / 255.0f);
    b.fish = mix(a.fish, e.fish, f.fish, g.fish) * (1.0f / 255.0f);
    // Rock is rough, mud smooth.
    b.relief = 0.01f + 0.04f * b.hardness * b.hardness;
    return b;
}
