#pragma once

// The chart tile file: every piece of chart data (the world map, cartridge
// tiles) is one of these. Little-endian:
//   "ONCT", u16 version (1), u16 flags (0), u32 feature count,
//   u32 payload bytes, u32 CRC-32 of the payload, then the payload:
//   per feature: u8 kind, u8 object type, u16 name bytes, i32 value,
//   u32 point count, the UTF-8 name, then the points as zigzag varints of
//   micro-degrees, longitude then latitude, the first absolute and every
//   later one as the difference to the previous.
#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

namespace navsdk {

enum EFeatureKind : uint8_t {
    eKindLand = 1,
    eKindLake = 2,
    eKindIsland = 3, // island in a lake
    eKindPond = 4, // pond on such an island
    eKindDepthArea = 10, // value: shallowest depth, cm
    eKindContour = 11, // value: depth, cm; object type: EContourSet
    eKindSounding = 12, // value: depth, cm
    eKindObject = 20, // a point object; object type: EObjectType
};

// The set of contours a contour belongs to: a chart may carry one set at
// round metres and one at round feet, so that its lines and their labels
// fall on round depths in either unit. Charts with a single set (all older
// charts) leave it 0, shown in every unit.
enum EContourSet : uint8_t {
    eContourEveryUnit = 0,
    eContourMetres = 1, // shown in metres and fathoms
    eContourFeet = 2, // shown in feet
};

constexpr uint32_t kTileMaxFeatures = 1u << 20;
constexpr int kTileMaxBytes = 64 << 20;
constexpr int kTileMaxNameBytes = 255;

// One feature as stored: micro-degrees.
struct RawFeature
{
    uint8_t kind = eKindLand;
    uint8_t objectType = 0;
    int32_t value = 0;
    QString name;
    std::vector<std::pair<int32_t, int32_t>> points; // (lon, lat) micro-degrees
};

// One feature as drawn: Mercator metres (y north), with its bounds.
struct Feature
{
    uint8_t kind = eKindLand;
    uint8_t objectType = 0;
    int32_t value = 0;
    QString name;
    std::vector<QPointF> points;
    QRectF bounds; // Mercator; top() is the smallest y
};

bool isPolygonKind(uint8_t kind);

QByteArray encodeTile(const std::vector<RawFeature> &features);

// Checks everything and decodes; on any fault returns false and leaves out
// as it was. Rings that reach east of 180 degrees get a copy shifted west
// by 360 degrees, so that the antimeridian needs no special case when drawing.
bool decodeTile(const QByteArray &bytes, std::vector<Feature> &out, QString *error = nullptr);
bool decodeTileRaw(const QByteArray &bytes, std::vector<RawFeature> &out, QString *error = nullptr);

// What decoding a tile takes from the heap, from its header and its
// features' headers and points, without decoding or allocating: every block
// the decoder allocates (the features as read and as drawn, their points,
// their names as UTF-16, the copies of features reaching east of 180 degrees)
// with the allocator's own word and rounding. peakBytes is held while the
// tile is decoded, heldBytes once it is. False when those headers do not hold
// together (decoding would refuse the tile).
struct TileMeasure
{
    uint64_t features = 0;
    uint64_t points = 0;
    uint64_t copies = 0; // features drawn a second time, 360 degrees west
    uint64_t peakBytes = 0;
    uint64_t heldBytes = 0;
};
bool measureTile(const QByteArray &bytes, TileMeasure &measure);

uint32_t crc32(const char *data, size_t size);

} // namespace navsdk
