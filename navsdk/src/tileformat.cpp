/*
 * Writes and reads chart tiles. encodeTile builds the payload first: each feature's fixed fields,
 * its name and its points as delta-coded zigzag varints. It then puts a 20-byte header in front
 * with the feature count, payload size and CRC-32. decodeTileRaw checks the header, the checksum
 * and every feature through the bounds-checked Reader, and fills out only when all of them pass.
 * decodeTile turns those micro-degrees into Mercator features with bounds, adding a copy 360
 * degrees west of any feature reaching past 180 degrees. measureTile walks the same headers and
 * points without allocating, to predict the heap the decode will take.
 */
#include "tileformat.h"

#include "navsdk/geo.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace navsdk {

namespace {

constexpr char kMagic[4] = { 'O', 'N', 'C', 'T' };
// Four magic bytes, then 2 + 2 + 4 + 4 + 4 bytes of fields; both decoders skip exactly this many
// bytes to reach the payload.
constexpr int kHeaderBytes = 20;
constexpr uint16_t kVersion = 1;

// Little-endian, low byte first, as Reader::u16 reads it back.
void putU16(QByteArray &b, uint16_t v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

void putU32(QByteArray &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

void putVarint(QByteArray &b, int64_t v)
{
    // Zigzag coding: v >> 63 is all ones for a negative v and zero otherwise, so small magnitudes
    // of either sign stay small; for example -3 becomes 5 and 1 becomes 2.
    uint64_t z = (uint64_t(v) << 1) ^ uint64_t(v >> 63);
    // Seven bits per byte, lowest group first, with the high bit set while more bytes follow; for
    // example 300 is written as 0xac 0x02.
    do {
        uint8_t byte = z & 0x7f;
        z >>= 7;
        b.append(char(z ? byte | 0x80 : byte));
    } while (z);
}

// Bounds-checked reading; every read fails once the end is passed.
class Reader
{
public:
    Reader(const char *data, size_t size)
        : m_p(reinterpret_cast<const uint8_t *>(data))
        , m_end(m_p + size)
    {
    }

    bool u8(uint8_t &v)
    {
        if (m_p >= m_end)
            return false;
        v = *m_p++;
        return true;
    }
    bool u16(uint16_t &v)
    {
        // The count of bytes left is compared before anything is read, so a short buffer fails
        // instead of being read past its end.
        if (m_end - m_p < 2)
            return false;
        v = uint16_t(m_p[0] | (m_p[1] << 8));
        m_p += 2;
        return true;
    }
    bool u32(uint32_t &v)
    {
        if (m_end - m_p < 4)
            return false;
        v = uint32_t(m_p[0]) | (uint32_t(m_p[1]) << 8) | (uint32_t(m_p[2]) << 16)
            | (uint32_t(m_p[3]) << 24);
        m_p += 4;
        return true;
    }
    bool bytes(const char *&data, size_t n)
    {
        if (size_t(m_end - m_p) < n)
            return false;
        data = reinterpret_cast<const char *>(m_p);
        m_p += n;
        return true;
    }
    bool varint(int64_t &v)
    {
        uint64_t z = 0;
        // At most ten bytes are taken; a tenth byte that still has the continuation bit set makes
        // the read fail.
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t byte;
            if (!u8(byte))
                return false;
            z |= uint64_t(byte & 0x7f) << shift;
            if (!(byte & 0x80)) {
                // Undoes the zigzag: 5 gives 2 ^ -1, which is -3.
                v = int64_t(z >> 1) ^ -int64_t(z & 1);
                return true;
            }
        }
        return false;
    }
    size_t remaining() const { return size_t(m_end - m_p); }

private:
    const uint8_t *m_p;
    const uint8_t *m_end;
};

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A ring needs three points and a contour two; soundings and objects need one.
size_t minimumPoints(uint8_t kind)
{
    if (isPolygonKind(kind))
        return 3;
    return kind == eKindContour ? 2 : 1;
}

bool knownKind(uint8_t kind)
{
    return (kind >= eKindLand && kind <= eKindPond) || kind == eKindDepthArea
        || kind == eKindContour || kind == eKindSounding || kind == eKindObject;
}

// Features reaching east of 180 degrees are drawn a second time, 360 degrees
// west.
bool reachesEast(int64_t maxLonMicroDegrees)
{
    return maxLonMicroDegrees > 180000000;
}

// The heap a block of this many bytes takes: the allocator adds a size word,
// rounds to two words and hands out no less than four.
uint64_t heapBlock(uint64_t bytes)
{
    // An empty point list allocates nothing, so it adds no heap.
    if (bytes == 0)
        return 0;
    constexpr uint64_t word = sizeof(size_t);
    // With an 8-byte word, a 24-byte block becomes (24 + 8 + 15) / 16 * 16 = 32, and a 1-byte
    // block becomes 16, which the floor raises to 32.
    const uint64_t rounded = (bytes + word + 2 * word - 1) / (2 * word) * (2 * word);
    return std::max<uint64_t>(rounded, 4 * word);
}

} // namespace

bool isPolygonKind(uint8_t kind)
{
    return (kind >= eKindLand && kind <= eKindPond) || kind == eKindDepthArea;
}

uint32_t crc32(const char *data, size_t size)
{
    // The table is built once, on the first call; 0xEDB88320 is the reflected polynomial of the
    // CRC-32 used by zlib.
    static const auto table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ uint8_t(data[i])) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

QByteArray encodeTile(const std::vector<RawFeature> &features)
{
    QByteArray payload;
    for (const RawFeature &f : features) {
        // The name is cut to the byte limit the decoder accepts, so its length always fits the u16
        // field.
        const QByteArray name = f.name.toUtf8().left(kTileMaxNameBytes);
        payload.append(char(f.kind));
        payload.append(char(f.objectType));
        putU16(payload, uint16_t(name.size()));
        // The value keeps its 32 bits; decodeTileRaw casts it back to int32_t.
        putU32(payload, uint32_t(f.value));
        putU32(payload, uint32_t(f.points.size()));
        payload.append(name);
        // The running position starts at zero, so the first point is written absolute; points (10,
        // 5) and (12, 4) are written as 10, 5, 2, -1.
        int64_t lon = 0, lat = 0;
        for (const auto &p : f.points) {
            putVarint(payload, int64_t(p.first) - lon);
            putVarint(payload, int64_t(p.second) - lat);
            lon = p.first;
            lat = p.second;
        }
    }
    // The header comes last because it needs the finished payload's size and checksum.
    QByteArray out(kMagic, 4);
    putU16(out, kVersion);
    putU16(out, 0);
    putU32(out, uint32_t(features.size()));
    putU32(out, uint32_t(payload.size()));
    putU32(out, crc32(payload.constData(), size_t(payload.size())));
    out.append(payload);
    return out;
}

bool decodeTileRaw(const QByteArray &bytes, std::vector<RawFeature> &out, QString *error)
{
    // The size limit is checked before anything is parsed.
    if (bytes.size() > kTileMaxBytes)
        return fail(error, QStringLiteral("tile too large"));
    Reader header(bytes.constData(), size_t(bytes.size()));
    const char *magic;
    uint16_t version, flags;
    uint32_t count, payloadBytes, crc;
    if (!header.bytes(magic, 4) || !header.u16(version) || !header.u16(flags) || !header.u32(count)
        || !header.u32(payloadBytes) || !header.u32(crc))
        return fail(error, QStringLiteral("truncated header"));
    if (std::memcmp(magic, kMagic, 4) != 0 || version != kVersion)
        return fail(error, QStringLiteral("not a chart tile"));
    // The payload must be exactly the rest of the buffer, so bytes that are missing or extra both
    // refuse the tile.
    if (payloadBytes != header.remaining())
        return fail(error, QStringLiteral("truncated payload"));
    // Every feature takes at least 12 bytes plus its points.
    if (count > kTileMaxFeatures || count > payloadBytes / 12)
        return fail(error, QStringLiteral("absurd feature count"));
    const char *payload = bytes.constData() + kHeaderBytes;
    // The checksum is verified before any feature is parsed.
    if (crc32(payload, payloadBytes) != crc)
        return fail(error, QStringLiteral("checksum mismatch"));

    Reader r(payload, payloadBytes);
    // The count is already bounded by the 12-bytes-per-feature check, so this allocation stays in
    // proportion to the payload.
    std::vector<RawFeature> features(count);
    for (RawFeature &f : features) {
        uint16_t nameBytes;
        uint32_t value, npts;
        const char *name;
        // Because of the order of the chain, a name longer than the limit is refused as truncated,
        // before its bytes are taken.
        if (!r.u8(f.kind) || !r.u8(f.objectType) || !r.u16(nameBytes) || !r.u32(value)
            || !r.u32(npts) || nameBytes > kTileMaxNameBytes || !r.bytes(name, nameBytes))
            return fail(error, QStringLiteral("truncated feature"));
        // Soundings and objects, the kinds from eKindSounding up, must carry exactly one point.
        if (!knownKind(f.kind) || npts < minimumPoints(f.kind)
            || (f.kind >= eKindSounding && npts != 1))
            return fail(error, QStringLiteral("bad feature"));
        // Each point takes at least two bytes, one varint per coordinate, so a count above
        // remaining / 2 cannot fit; it is refused before resize allocates.
        if (npts > r.remaining() / 2)
            return fail(error, QStringLiteral("absurd point count"));
        f.value = int32_t(value);
        if (nameBytes > 0) // an empty one would still take a block
            f.name = QString::fromUtf8(name, nameBytes);
        f.points.resize(npts);
        int64_t lon = 0, lat = 0;
        for (auto &p : f.points) {
            int64_t dlon, dlat;
            if (!r.varint(dlon) || !r.varint(dlat))
                return fail(error, QStringLiteral("truncated points"));
            lon += dlon;
            lat += dlat;
            // The running sums are int64_t, and the checked range fits int32_t. Longitudes up to
            // 540 degrees either way are allowed, so rings may run past the antimeridian.
            if (lon < -540000000 || lon > 540000000 || lat < -90000000 || lat > 90000000)
                return fail(error, QStringLiteral("point out of range"));
            p = { int32_t(lon), int32_t(lat) };
        }
    }
    // Every payload byte must belong to a feature.
    if (r.remaining() != 0)
        return fail(error, QStringLiteral("trailing bytes"));
    // The result reaches out only here, so any failure above leaves out as it was.
    out.swap(features);
    return true;
}

// Uses the same header checks as decodeTileRaw but skips the size limit, the checksum and the
// kind, name-length and coordinate checks.
bool measureTile(const QByteArray &bytes, TileMeasure &measure)
{
    Reader header(bytes.constData(), size_t(bytes.size()));
    const char *magic;
    uint16_t version, flags;
    uint32_t count, payloadBytes, crc;
    if (!header.bytes(magic, 4) || !header.u16(version) || !header.u16(flags) || !header.u32(count)
        || !header.u32(payloadBytes) || !header.u32(crc) || std::memcmp(magic, kMagic, 4) != 0
        || version != kVersion || payloadBytes != header.remaining() || count > kTileMaxFeatures
        || count > payloadBytes / 12)
        return false;
    Reader r(bytes.constData() + kHeaderBytes, payloadBytes);
    TileMeasure m;
    m.features = count;
    uint64_t pointBlocks = 0, drawnBlocks = 0, nameBlocks = 0;
    for (uint32_t n = 0; n < count; ++n) {
        uint8_t kind, objectType;
        uint16_t nameBytes;
        uint32_t value, npts;
        const char *skipped;
        if (!r.u8(kind) || !r.u8(objectType) || !r.u16(nameBytes) || !r.u32(value) || !r.u32(npts)
            || !r.bytes(skipped, nameBytes) || npts > r.remaining() / 2)
            return false;
        // maxLon starts at the lowest value, so a feature without points never counts as reaching
        // east.
        int64_t lon = 0, lat = 0, maxLon = std::numeric_limits<int64_t>::min();
        for (uint32_t i = 0; i < npts; ++i) {
            int64_t dlon, dlat;
            if (!r.varint(dlon) || !r.varint(dlat))
                return false;
            lon += dlon;
            lat += dlat;
            maxLon = std::max(maxLon, lon);
        }
        const bool copied = reachesEast(maxLon);
        m.points += npts;
        m.copies += copied;
        // Mirrors the points vector that decodeTileRaw fills.
        pointBlocks += heapBlock(uint64_t(npts) * sizeof(std::pair<int32_t, int32_t>));
        // Mirrors decodeTile's QPointF vector; a copied feature holds its own second vector of
        // points.
        drawnBlocks += (copied ? 2 : 1) * heapBlock(uint64_t(npts) * sizeof(QPointF));
        // QString::fromUtf8 makes room for one UTF-16 unit per byte and a
        // terminator; the copies share the name.
        if (nameBytes > 0)
            nameBlocks += heapBlock(sizeof(QArrayData) + (uint64_t(nameBytes) + 1) * sizeof(QChar));
    }
    const uint64_t rawArray = heapBlock(uint64_t(count) * sizeof(RawFeature));
    // Sized like decodeTile's reserve of one Feature per feature plus one per copy.
    const uint64_t drawnArray = heapBlock((count + m.copies) * sizeof(Feature));
    // What remains once decoding ends: the drawn array, its points and the names.
    m.heldBytes = drawnArray + drawnBlocks + nameBlocks;
    // The features as read are freed only once all are drawn.
    m.peakBytes = m.heldBytes + rawArray + pointBlocks;
    measure = m;
    return true;
}

bool decodeTile(const QByteArray &bytes, std::vector<Feature> &out, QString *error)
{
    std::vector<RawFeature> raw;
    if (!decodeTileRaw(bytes, raw, error))
        return false;
    // Room for the copies too, so the array never grows (and never holds two
    // arrays at once) while it is filled.
    size_t copies = 0;
    // Uses the same test on the raw micro-degrees as the filling loop below, so the reserve
    // matches what is pushed.
    for (const RawFeature &r : raw) {
        int64_t maxLon = std::numeric_limits<int64_t>::min();
        for (const auto &p : r.points)
            maxLon = std::max<int64_t>(maxLon, p.first);
        copies += reachesEast(maxLon);
    }
    std::vector<Feature> features;
    features.reserve(raw.size() + copies);
    for (RawFeature &r : raw) {
        Feature f;
        f.kind = r.kind;
        f.objectType = r.objectType;
        f.value = r.value;
        f.name = r.name;
        f.points.reserve(r.points.size());
        // The bounds start inverted so the first point sets them; every decoded feature has at
        // least one point.
        double minX = std::numeric_limits<double>::max(), maxX = -minX, minY = minX, maxY = -minX;
        int64_t maxLon = std::numeric_limits<int64_t>::min();
        for (const auto &p : r.points) {
            // Micro-degrees become degrees, then Mercator metres.
            const QPointF m(LongitudeToMM(p.first * 1e-6), LatitudeToMM(p.second * 1e-6));
            f.points.push_back(m);
            minX = std::min(minX, m.x());
            maxX = std::max(maxX, m.x());
            minY = std::min(minY, m.y());
            maxY = std::max(maxY, m.y());
            maxLon = std::max<int64_t>(maxLon, p.first);
        }
        f.bounds = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
        features.push_back(std::move(f));
        if (reachesEast(maxLon)) {
            // Copies the feature just pushed; the reserve keeps back() valid, and the copy shares
            // the QString's data.
            Feature copy = features.back();
            for (QPointF &p : copy.points)
                p.rx() -= 2 * kMercatorHalfWorld;
            copy.bounds.translate(-2 * kMercatorHalfWorld, 0);
            features.push_back(std::move(copy));
        }
    }
    // out is replaced only after the whole tile is built.
    out.swap(features);
    return true;
}

} // namespace navsdk
