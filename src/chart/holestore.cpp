/*
 * Keeps the holes in memory and in one binary file. Every change edits the list, then store
 * encodes the whole list and replaces the file, and load reads it back once the app reaches its
 * data-loading state. encode writes a little-endian header (magic, version, count), then each
 * hole's fields with single-precision floats, then a CRC-32 over all the bytes before it. decode
 * checks the CRC first, then the header, then each record's bounds, and then that no bytes are
 * left over. Names are the keys: add and addMissing never let two holes share one.
 */
#include "holestore.h"

#include "filewriter.h"
#include "platform/systempaths.h"
#include "waypointset.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

#include <zlib.h>

namespace {
constexpr quint32 magic = 0x4844524F; // "ORDH"
constexpr quint16 version = 1;
// Name, position, times and values: more than any record needs.
constexpr int maxNameChars = 64;

quint32 crcOf(const QByteArray &bytes, int size)
{
    return quint32(crc32(0L, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(size)));
}

bool sameFloat(float a, float b)
{
    // NaN equals NaN here, so two holes that both lack a temperature compare equal.
    return a == b || (std::isnan(a) && std::isnan(b));
}
} // namespace

bool Hole::operator==(const Hole &other) const
{
    return name == other.name && position == other.position && markedUtc == other.markedUtc
        && sameFloat(depthMetres, other.depthMetres) && depthQuality == other.depthQuality
        && sameFloat(temperatureC, other.temperatureC) && hardness == other.hardness
        && sameFloat(errorMetres, other.errorMetres) && catches == other.catches;
}

Waypoint Hole::waypoint() const
{
    Waypoint record;
    record.color = colour;
    record.shape = shape;
    record.setPosition(position);
    record.setName(name);
    if (hasDepth())
        record.setComment(QStringLiteral("%1 m").arg(double(depthMetres), 0, 'f', 1));
    return record;
}

HoleStore::HoleStore()
{
    connect(&_AppState, &AppState::signalAppState, this, &HoleStore::slotAppState);
}

void HoleStore::slotAppState(AppState::RunState state)
{
    if (state == AppState::LoadData)
        load();
}

QString HoleStore::filePath()
{
    return QStringLiteral("%1/%2%3").arg(SystemPaths::resolve(QString::fromLatin1(WaypointSet::folderName)),
                                         QString::fromLatin1(fileName),
                                         QString::fromLatin1(fileExtension));
}

QByteArray HoleStore::encode(const QVector<Hole> &holes)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << magic << version << quint32(holes.size());
    for (const Hole &h : holes) {
        // Names are cut to 64 characters so that decode, which refuses longer ones, can read back
        // what is written.
        out << h.name.left(maxNameChars) << qint32(h.position.lat) << qint32(h.position.lon)
            << h.markedUtc << h.depthMetres << quint8(h.depthQuality) << h.temperatureC
            << quint8(h.hardness) << h.errorMetres << quint16(h.catches.size());
        for (qint64 t : h.catches)
            out << t;
    }
    out << crcOf(bytes, bytes.size());
    return bytes;
}

bool HoleStore::decode(const QByteArray &contents, QVector<Hole> &holes)
{
    // 14 bytes is the smallest sound file: 4 of magic, 2 of version, 4 of count and 4 of CRC, with
    // zero holes.
    if (contents.size() < 14)
        return false;
    const int body = contents.size() - 4;
    QDataStream crcIn(contents.mid(body));
    crcIn.setByteOrder(QDataStream::LittleEndian);
    quint32 crc = 0;
    crcIn >> crc;
    if (crc != crcOf(contents, body))
        return false;
    QDataStream in(contents.left(body));
    in.setByteOrder(QDataStream::LittleEndian);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    quint32 fileMagic = 0;
    quint16 fileVersion = 0;
    quint32 count = 0;
    in >> fileMagic >> fileVersion >> count;
    // count is checked against maxHoles before reserve, so a corrupt count cannot size the
    // allocation.
    if (fileMagic != magic || fileVersion != version || count > quint32(maxHoles))
        return false;
    QVector<Hole> read;
    read.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        Hole h;
        qint32 lat = 0;
        qint32 lon = 0;
        quint8 quality = 0;
        quint8 hardness = 0;
        quint16 catches = 0;
        in >> h.name >> lat >> lon >> h.markedUtc >> h.depthMetres >> quality >> h.temperatureC
            >> hardness >> h.errorMetres >> catches;
        // The enums are checked against their highest values, Locked and Hard, before the casts
        // below.
        if (in.status() != QDataStream::Ok || h.name.size() > maxNameChars
            || catches > maxCatches || quality > Hole::Locked || hardness > Hole::Hard)
            return false;
        h.position = { lat, lon };
        h.depthQuality = Hole::DepthQuality(quality);
        h.hardness = Hole::Hardness(hardness);
        h.catches.resize(catches);
        for (qint64 &t : h.catches)
            in >> t;
        read.append(h);
    }
    // Trailing bytes fail the file too. holes is assigned only here, so a failed decode leaves it
    // as it was.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    holes = read;
    return true;
}

int HoleStore::load()
{
    m_holes.clear();
    QFile file(filePath());
    int result = Done;
    if (!file.exists()) {
        result = NoFile;
    } else if (!file.open(QIODevice::ReadOnly)) {
        result = CannotOpen;
    } else {
        // The read is capped at 1000 × (500 × 8 + 200) = 4,200,000 bytes. Besides its catches,
        // each record's fixed fields, catch count and 64-character name fit within 200 bytes.
        const QByteArray contents = file.read(qint64(maxHoles) * (maxCatches * 8 + 200));
        file.close();
        // m_holes was cleared above, so a damaged file leaves the store empty.
        if (!decode(contents, m_holes)) {
            // Kept for a look; the next store starts a sound file.
            QFile::remove(filePath() + QLatin1String(damagedSuffix));
            // rename does not replace an existing file, hence the removal just before it.
            QFile::rename(filePath(), filePath() + QLatin1String(damagedSuffix));
            result = Damaged;
        }
    }
    emit changed();
    return result;
}

int HoleStore::store()
{
    QDir().mkpath(SystemPaths::resolve(QString::fromLatin1(WaypointSet::folderName)));
    const FileWriter::Result written = FileWriter::replace(filePath(), encode(m_holes));
    // changed() is emitted even when writing fails, because the list in memory already holds the
    // change.
    emit changed();
    switch (written) {
    case FileWriter::Written:
        return Done;
    case FileWriter::CannotOpen:
        return CannotOpen;
    default:
        return FileError;
    }
}

int HoleStore::indexOf(const QString &name) const
{
    for (int i = 0; i < m_holes.size(); ++i)
        if (m_holes[i].name == name)
            return i;
    return -1;
}

const Hole *HoleStore::find(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_holes[i];
}

int HoleStore::add(const Hole &hole)
{
    if (indexOf(hole.name) >= 0)
        return NameUsed;
    if (m_holes.size() >= maxHoles)
        return StoreFull;
    m_holes.append(hole);
    // The list changes before the write, so if store fails, memory keeps the new hole while the
    // file keeps the old list.
    return store();
}

int HoleStore::update(const Hole &hole)
{
    const int i = indexOf(hole.name);
    if (i < 0)
        return NotFound;
    m_holes[i] = hole;
    return store();
}

int HoleStore::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0)
        return NotFound;
    m_holes.remove(i);
    return store();
}

int HoleStore::addCatch(const QString &name, qint64 utc)
{
    const int i = indexOf(name);
    if (i < 0)
        return NotFound;
    if (m_holes[i].catches.size() >= maxCatches)
        return StoreFull;
    m_holes[i].catches.append(utc);
    return store();
}

int HoleStore::removeLastCatch(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0)
        return NotFound;
    if (m_holes[i].catches.isEmpty())
        return Done;
    m_holes[i].catches.removeLast();
    return store();
}

int HoleStore::addMissing(const QVector<Hole> &holes, int &added)
{
    added = 0;
    for (const Hole &h : holes) {
        const int i = indexOf(h.name);
        // Only the name is matched. A hole whose name is already held is skipped, and so is any
        // hole once the store holds 1000.
        if (i >= 0 || m_holes.size() >= maxHoles)
            continue;
        m_holes.append(h);
        ++added;
    }
    // At most one write for the whole batch, and none if nothing was added.
    return added > 0 ? store() : Done;
}
