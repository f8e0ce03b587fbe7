/*
 * Converts point-object records to a little-endian binary file and back, and checks the result
 * strictly. encodeObjects first writes every record into a payload, then puts a 20-byte header in
 * front of it with the magic, version, flags, count, payload size and CRC-32. decodeObjects checks
 * the header, the exact size and the checksum before it parses anything. It then reads the
 * records, rejects leftover bytes, and only after that validates each record. This order is needed
 * because photo links refer to the types of other records. The caller's vector is replaced only
 * when every step succeeds.
 */
#include "objectfile.h"

#include "tileformat.h"

#include "navsdk/enums.h"

#include <QBuffer>
#include <QDataStream>
#include <QImageReader>

namespace navsdk {

namespace {

constexpr char kMagic[4] = { 'O', 'N', 'O', 'B' };
// Header layout is 4 magic + 2 version + 2 flags + 4 count + 4 payload size + 4 CRC = 20 bytes.
constexpr int kHeaderBytes = 20;
constexpr quint16 kVersion = 1;
// The smallest record: fixed fields, four empty strings, five empty lists
// and an empty image.
constexpr int kMinRecordBytes = 11 + 4 * 2 + 5 * 2 + 4;

void putString(QDataStream &s, const QString &text)
{
    // Cut to 65535 bytes so that the length fits the u16 prefix.
    const QByteArray utf8 = text.toUtf8().left(0xffff);
    s << quint16(utf8.size());
    s.writeRawData(utf8.constData(), utf8.size());
}

void putList(QDataStream &s, const QStringList &list)
{
    // The count is capped the same way as the loop below, so the count written always matches the
    // strings that follow it.
    s << quint16(qMin(list.size(), 0xffff));
    for (int i = 0; i < qMin(list.size(), 0xffff); ++i)
        putString(s, list[i]);
}

bool getString(QDataStream &s, QString &text)
{
    quint16 size = 0;
    s >> size;
    // The size comes from the data but is at most 65535, so this allocation is bounded.
    QByteArray utf8(size, Qt::Uninitialized);
    if (s.readRawData(utf8.data(), size) != size)
        return false;
    text = QString::fromUtf8(utf8);
    // If reading the length itself ran past the end, size stays 0 and the zero-byte read matches,
    // so only this status check catches the failure.
    return s.status() == QDataStream::Ok;
}

bool getList(QDataStream &s, QStringList &list)
{
    quint16 count = 0;
    s >> count;
    for (int i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        QString text;
        if (!getString(s, text))
            return false;
        list << text;
    }
    return s.status() == QDataStream::Ok;
}

bool getRecord(QDataStream &s, ObjectRecord &r)
{
    quint8 type;
    qint32 lon, lat;
    qint16 direction;
    // The fixed part is 1+4+4+2 = 11 bytes. A failed read here is caught by the first getString,
    // which checks the stream status.
    s >> type >> lon >> lat >> direction;
    r.type = type;
    r.lon = lon;
    r.lat = lat;
    r.viewDirection = direction;
    if (!getString(s, r.name) || !getString(s, r.description) || !getString(s, r.stationId)
        || !getString(s, r.mainPortName) || !getList(s, r.attributes) || !getList(s, r.services)
        || !getList(s, r.dockage))
        return false;
    quint16 books = 0;
    s >> books;
    for (int i = 0; i < books && s.status() == QDataStream::Ok; ++i) {
        PilotBookRecord book;
        if (!getString(s, book.title) || !getList(s, book.sections))
            return false;
        r.pilotBooks.push_back(std::move(book));
    }
    quint16 photos = 0;
    s >> photos;
    // Indices are taken as they are; checkRecord later tests them against the full decoded list.
    for (int i = 0; i < photos && s.status() == QDataStream::Ok; ++i) {
        quint32 index = 0;
        s >> index;
        r.photos.push_back(index);
    }
    quint32 pngSize = 0;
    s >> pngSize;
    // The length is capped at kObjectMaxImageBytes before resize, so a corrupt size cannot force a
    // huge allocation.
    if (s.status() != QDataStream::Ok || pngSize > quint32(kObjectMaxImageBytes))
        return false;
    r.png.resize(int(pngSize));
    return s.readRawData(r.png.data(), int(pngSize)) == int(pngSize);
}

bool pngIsSound(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "PNG");
    // reader.size() reads the dimensions from the PNG header without decoding the pixels.
    const QSize size = reader.size();
    return reader.canRead() && size.isValid() && size.width() <= kObjectMaxImageSide
        && size.height() <= kObjectMaxImageSide;
}

// What each type may carry: station ids only on stations, port fields only on
// ports, a picture only (and always) on photos.
QString checkRecord(const ObjectRecord &r, const std::vector<ObjectRecord> &all, size_t self)
{
    if (r.type > eObjectGeneric)
        return QStringLiteral("unknown type");
    // Micro-degrees, so 180000000 is 180° and 90000000 is 90°.
    if (r.lon < -180000000 || r.lon > 180000000 || r.lat < -90000000 || r.lat > 90000000)
        return QStringLiteral("off the globe");
    if (r.name.isEmpty())
        return QStringLiteral("no name");
    const bool station = r.type == eObjectTide || r.type == eObjectCurrent;
    // Fails both for a station without an id and for a non-station that has one.
    if (station == r.stationId.isEmpty())
        return QStringLiteral("station id");
    const bool port = r.type == eObjectPort;
    if (!port
        && (!r.mainPortName.isEmpty() || !r.services.isEmpty() || !r.dockage.isEmpty()
            || !r.pilotBooks.empty() || !r.photos.empty()))
        return QStringLiteral("port fields on another type");
    for (const PilotBookRecord &book : r.pilotBooks)
        if (book.sections.isEmpty())
            return QStringLiteral("pilot book without sections");
    // The target must be in range, must not be the record itself, and must be a photo. For
    // example, index 3 in a file of 3 records fails.
    for (uint32_t index : r.photos)
        if (index >= all.size() || index == self || all[index].type != eObjectPhoto)
            return QStringLiteral("photo link");
    const bool photo = r.type == eObjectPhoto;
    // -1 means unknown; only photos may carry 0 to 359.
    if (r.viewDirection < -1 || r.viewDirection > 359 || (!photo && r.viewDirection != -1))
        return QStringLiteral("view direction");
    if (photo != !r.png.isEmpty())
        return QStringLiteral("picture");
    // The image header is inspected last, after the cheaper field checks have passed.
    if (photo && !pngIsSound(r.png))
        return QStringLiteral("bad picture");
    return {};
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

QByteArray encodeObjects(const std::vector<ObjectRecord> &objects)
{
    QByteArray payload;
    {
        // Own scope, so the payload stream has finished writing before the payload's size and CRC
        // go into the header.
        QDataStream s(&payload, QIODevice::WriteOnly);
        s.setByteOrder(QDataStream::LittleEndian);
        for (const ObjectRecord &r : objects) {
            s << quint8(r.type) << qint32(r.lon) << qint32(r.lat) << qint16(r.viewDirection);
            for (const QString *text : { &r.name, &r.description, &r.stationId, &r.mainPortName })
                putString(s, *text);
            for (const QStringList *list : { &r.attributes, &r.services, &r.dockage })
                putList(s, *list);
            s << quint16(r.pilotBooks.size());
            for (const PilotBookRecord &book : r.pilotBooks) {
                putString(s, book.title);
                putList(s, book.sections);
            }
            s << quint16(r.photos.size());
            for (uint32_t index : r.photos)
                s << quint32(index);
            s << quint32(r.png.size());
            s.writeRawData(r.png.constData(), r.png.size());
        }
    }
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData(kMagic, 4);
    // Flags are always written as 0, and decodeObjects rejects any other value.
    s << kVersion << quint16(0) << quint32(objects.size()) << quint32(payload.size())
      << crc32(payload.constData(), size_t(payload.size()));
    s.writeRawData(payload.constData(), payload.size());
    return bytes;
}

bool decodeObjects(const QByteArray &bytes, std::vector<ObjectRecord> &out, QString *error)
{
    // The size cap comes before any parsing or checksum work.
    if (bytes.size() > kObjectFileMaxBytes)
        return fail(error, QStringLiteral("too large"));
    // Requiring a full header also keeps the header reads below within the buffer.
    if (bytes.size() < kHeaderBytes || !bytes.startsWith(QByteArray(kMagic, 4)))
        return fail(error, QStringLiteral("not an object file"));
    QDataStream header(bytes);
    header.setByteOrder(QDataStream::LittleEndian);
    header.skipRawData(4);
    quint16 version, flags;
    quint32 count, payloadSize, crc;
    header >> version >> flags >> count >> payloadSize >> crc;
    if (version != kVersion || flags != 0)
        return fail(error, QStringLiteral("unknown version"));
    // The payload must fill exactly the bytes after the header, with none missing and none extra.
    if (payloadSize != quint32(bytes.size() - kHeaderBytes))
        return fail(error, QStringLiteral("truncated or trailing bytes"));
    const char *payload = bytes.constData() + kHeaderBytes;
    if (crc32(payload, payloadSize) != crc)
        return fail(error, QStringLiteral("checksum"));
    // A record takes at least kMinRecordBytes = 33, so a 330-byte payload can hold at most 10
    // records. This bound keeps reserve() below in proportion to the input.
    if (count > kObjectMaxCount || count > payloadSize / kMinRecordBytes)
        return fail(error, QStringLiteral("absurd count"));

    // Wraps the payload without copying; bytes outlives this stream.
    QDataStream s(QByteArray::fromRawData(payload, int(payloadSize)));
    s.setByteOrder(QDataStream::LittleEndian);
    std::vector<ObjectRecord> records;
    records.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        ObjectRecord r;
        if (!getRecord(s, r))
            return fail(error, QStringLiteral("object %1 truncated").arg(i));
        records.push_back(std::move(r));
    }
    // The declared count must consume the payload exactly.
    if (!s.atEnd())
        return fail(error, QStringLiteral("trailing bytes"));
    // Runs only after all records exist, because photo links look at other records' types.
    for (size_t i = 0; i < records.size(); ++i) {
        const QString why = checkRecord(records[i], records, i);
        if (!why.isEmpty())
            return fail(error, QStringLiteral("object %1: %2").arg(i).arg(why));
    }
    // out changes only here, so a failure anywhere earlier leaves it untouched.
    out = std::move(records);
    return true;
}

} // namespace navsdk
