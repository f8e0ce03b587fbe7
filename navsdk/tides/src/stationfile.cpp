/*
 * Converts a StationSet to the little-endian station file format and back, checking each number on
 * the way in. Encode writes a header (magic, version, first year, year count, constituent count,
 * station count), then each constituent's name, speed and per-year equilibrium and node-factor
 * tables, then each station's common fields followed by harmonic terms for a reference station or
 * offsets for a subordinate one. Decode reads the same order through Reader, checks counts and
 * values against the limits below, and builds a local set that replaces the caller's only when
 * everything passed. Read adds a file size cap; Write saves through QSaveFile.
 */
#include <navsdk/stationfile.h>

#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <cstring>

namespace navsdk {

namespace {

// Limits well beyond any real data; anything outside is a damaged file.
constexpr int maxYears = 400;
// Each harmonic term stores its constituent as an index into this table, checked against the
// count.
constexpr int maxConstituents = 255;
constexpr quint32 maxStations = 100000;
// The length prefix is one byte, so no stored string can be longer.
constexpr int maxStringBytes = 255;
constexpr double maxSpeedDegPerHour = 400.0;
constexpr float maxNodeFactor = 10.0f;
constexpr float maxAmplitude = 100.0f; // feet, metres or knots
constexpr float maxDatum = 1000.0f;
// 2880 minutes, in either direction.
constexpr int maxTimeOffsetMin = 48 * 60;
constexpr float maxLevelMultiply = 10.0f;

class Writer
{
public:
    template<typename T> void put(T value)
    {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        // put copies the value's bytes in host order, with no conversion.
        bytes.append(raw, sizeof(T)); // hosts and the board are little-endian
    }
    void putString(const QString &text)
    {
        // Cut to 255 bytes so the length fits its single byte; a 300-byte name is stored as its
        // first 255 bytes.
        const QByteArray utf8 = text.toUtf8().left(maxStringBytes);
        put<quint8>(quint8(utf8.size()));
        bytes.append(utf8);
    }
    QByteArray bytes;
};

class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : data(bytes)
    {
    }

    template<typename T> bool get(T &value)
    {
        // Comparing the remaining bytes rather than pos plus the size avoids overflow; on a short
        // read neither value nor pos changes.
        if (data.size() - pos < int(sizeof(T)))
            return false;
        std::memcpy(&value, data.constData() + pos, sizeof(T));
        pos += int(sizeof(T));
        return true;
    }
    bool getString(QString &text)
    {
        quint8 length = 0;
        // The length byte is consumed even when the string runs past the end; callers stop at the
        // first false, so pos does not matter after that.
        if (!get(length) || data.size() - pos < length)
            return false;
        text = QString::fromUtf8(data.constData() + pos, length);
        pos += length;
        return true;
    }
    bool atEnd() const { return pos == data.size(); }

private:
    // Only a reference is held, so the byte array must outlive the Reader, as Decode's argument
    // does.
    const QByteArray &data;
    int pos = 0;
};

bool inRange(float value, float low, float high)
{
    // Bounds are inclusive; NaN and infinities always fail.
    return std::isfinite(value) && value >= low && value <= high;
}

bool validTimeOffset(qint16 minutes)
{
    return std::abs(int(minutes)) <= maxTimeOffsetMin;
}

bool validSlackOffset(qint16 minutes)
{
    // INT16_MIN marks an absent slack offset and would otherwise fail the 2880-minute range.
    return minutes == SubordinateOffsets::noSlackOffset || validTimeOffset(minutes);
}

bool validDirection(qint16 degrees)
{
    // -1 means unknown; otherwise 0 to 360 inclusive.
    return degrees == StationRecord::noDirection || (degrees >= 0 && degrees <= 360);
}

StationFile::Error readConstituent(Reader &in, int years, Constituent &c)
{
    if (!in.getString(c.name) || !in.get(c.speedDegPerHour))
        return StationFile::Truncated;
    if (!std::isfinite(c.speedDegPerHour) || c.speedDegPerHour < 0.0
        || c.speedDegPerHour > maxSpeedDegPerHour)
        return StationFile::BadValue;
    // yearCount is at most 400 here, so both tables stay small before any value is read.
    c.equilibriumDeg.resize(years);
    c.nodeFactor.resize(years);
    for (float &value : c.equilibriumDeg) {
        if (!in.get(value))
            return StationFile::Truncated;
        if (!inRange(value, -360.0f, 360.0f))
            return StationFile::BadValue;
    }
    for (float &value : c.nodeFactor) {
        if (!in.get(value))
            return StationFile::Truncated;
        if (!inRange(value, 0.0f, maxNodeFactor))
            return StationFile::BadValue;
    }
    return StationFile::Ok;
}

StationFile::Error readStation(Reader &in, int constituentCount, quint32 stationCount,
                               StationRecord &s)
{
    // Read as raw bytes and only turned into enums after the range checks below.
    quint8 kind = 0, units = 0;
    if (!in.getString(s.id) || !in.getString(s.name) || !in.getString(s.timeZone) || !in.get(kind)
        || !in.get(units) || !in.get(s.latitudeE7) || !in.get(s.longitudeE7)
        || !in.get(s.zoneOffsetMin) || !in.get(s.ebbDirectionDeg) || !in.get(s.floodDirectionDeg)
        || !in.get(s.reference))
        return StationFile::Truncated;
    if (kind != eObjectTide && kind != eObjectCurrent)
        return StationFile::BadValue;
    s.kind = EObjectType(kind);
    if (units > quint8(StationUnits::KnotsSquared))
        return StationFile::BadValue;
    s.units = StationUnits(units);
    const bool speedUnits = s.units == StationUnits::Knots || s.units == StationUnits::KnotsSquared;
    // Currents must be in knots or knots squared and tides in feet or metres; a tide station in
    // knots is BadValue.
    if (speedUnits != (s.kind == eObjectCurrent))
        return StationFile::BadValue;
    // Widened first: the magnitude of the most negative 32-bit value does not fit.
    if (std::abs(qint64(s.latitudeE7)) > 900000000 || std::abs(qint64(s.longitudeE7)) > 1800000000
        || std::abs(int(s.zoneOffsetMin)) > 14 * 60 || !validDirection(s.ebbDirectionDeg)
        || !validDirection(s.floodDirectionDeg) || s.name.isEmpty())
        return StationFile::BadValue;
    // Only the index range can be checked here; whether the target is a reference station of the
    // same kind is checked in Decode once every record has been read, since the target may come
    // later in the file.
    if (s.reference < -1 || (s.reference >= 0 && quint32(s.reference) >= stationCount))
        return StationFile::BadReference;

    if (s.isReference()) {
        quint16 termCount = 0;
        if (!in.get(s.datum) || !in.get(termCount))
            return StationFile::Truncated;
        if (!inRange(s.datum, -maxDatum, maxDatum))
            return StationFile::BadValue;
        // At least one term, and no more terms than the file has constituents.
        if (termCount == 0 || termCount > constituentCount)
            return StationFile::BadCount;
        s.terms.resize(termCount);
        for (HarmonicTerm &term : s.terms) {
            if (!in.get(term.constituent) || !in.get(term.amplitude) || !in.get(term.epochDeg))
                return StationFile::Truncated;
            if (term.constituent >= constituentCount || !inRange(term.amplitude, 0.0f, maxAmplitude)
                || !inRange(term.epochDeg, -360.0f, 360.0f))
                return StationFile::BadValue;
        }
        return StationFile::Ok;
    }

    SubordinateOffsets &o = s.offsets;
    if (!in.get(o.minTimeAddMin) || !in.get(o.maxTimeAddMin) || !in.get(o.floodBeginsMin)
        || !in.get(o.ebbBeginsMin) || !in.get(o.minLevelAdd) || !in.get(o.maxLevelAdd)
        || !in.get(o.minLevelMultiply) || !in.get(o.maxLevelMultiply))
        return StationFile::Truncated;
    if (!validTimeOffset(o.minTimeAddMin) || !validTimeOffset(o.maxTimeAddMin)
        || !validSlackOffset(o.floodBeginsMin) || !validSlackOffset(o.ebbBeginsMin)
        || !inRange(o.minLevelAdd, -maxDatum, maxDatum)
        || !inRange(o.maxLevelAdd, -maxDatum, maxDatum)
        || !inRange(o.minLevelMultiply, 0.0f, maxLevelMultiply) || o.minLevelMultiply == 0.0f
        || !inRange(o.maxLevelMultiply, 0.0f, maxLevelMultiply) || o.maxLevelMultiply == 0.0f)
        return StationFile::BadValue;
    return StationFile::Ok;
}

} // namespace

QByteArray StationFile::Encode(const StationSet &set)
{
    Writer out;
    out.put<quint32>(magic);
    out.put<quint16>(version);
    // Year fields are narrowed to 16 bits, matching what Decode reads.
    out.put<quint16>(quint16(set.firstYear));
    out.put<quint16>(quint16(set.yearCount));
    out.put<quint16>(quint16(set.constituents.size()));
    out.put<quint32>(quint32(set.stations.size()));
    for (const Constituent &c : set.constituents) {
        out.putString(c.name);
        out.put<double>(c.speedDegPerHour);
        for (float value : c.equilibriumDeg)
            out.put<float>(value);
        for (float value : c.nodeFactor)
            out.put<float>(value);
    }
    for (const StationRecord &s : set.stations) {
        out.putString(s.id);
        out.putString(s.name);
        out.putString(s.timeZone);
        out.put<quint8>(quint8(s.kind));
        out.put<quint8>(quint8(s.units));
        out.put<qint32>(s.latitudeE7);
        out.put<qint32>(s.longitudeE7);
        out.put<qint16>(s.zoneOffsetMin);
        out.put<qint16>(s.ebbDirectionDeg);
        out.put<qint16>(s.floodDirectionDeg);
        out.put<qint32>(s.reference);
        if (s.isReference()) {
            out.put<float>(s.datum);
            out.put<quint16>(quint16(s.terms.size()));
            for (const HarmonicTerm &term : s.terms) {
                out.put<quint16>(term.constituent);
                out.put<float>(term.amplitude);
                out.put<float>(term.epochDeg);
            }
        } else {
            const SubordinateOffsets &o = s.offsets;
            out.put<qint16>(o.minTimeAddMin);
            out.put<qint16>(o.maxTimeAddMin);
            out.put<qint16>(o.floodBeginsMin);
            out.put<qint16>(o.ebbBeginsMin);
            out.put<float>(o.minLevelAdd);
            out.put<float>(o.maxLevelAdd);
            out.put<float>(o.minLevelMultiply);
            out.put<float>(o.maxLevelMultiply);
        }
    }
    return out.bytes;
}

StationFile::Error StationFile::Decode(const QByteArray &bytes, StationSet &result)
{
    Reader in(bytes);
    quint32 fileMagic = 0, stationCount = 0;
    quint16 fileVersion = 0, firstYear = 0, yearCount = 0, constituentCount = 0;
    if (!in.get(fileMagic))
        return Truncated;
    if (fileMagic != magic)
        return BadMagic;
    if (!in.get(fileVersion))
        return Truncated;
    if (fileVersion != version)
        return BadVersion;
    if (!in.get(firstYear) || !in.get(yearCount) || !in.get(constituentCount)
        || !in.get(stationCount))
        return Truncated;
    // Zero counts are rejected too, so a file without stations or constituents never loads.
    if (yearCount == 0 || yearCount > maxYears || constituentCount == 0
        || constituentCount > maxConstituents || stationCount == 0 || stationCount > maxStations)
        return BadCount;
    // The sum is computed in int, so it cannot wrap; firstYear 2000 with 300 years passes, with
    // 301 it fails.
    if (firstYear < 1700 || firstYear + yearCount > 2300)
        return BadValue;

    // Built in a local set so that any early return leaves the caller's set as it was.
    StationSet set;
    set.firstYear = firstYear;
    set.yearCount = yearCount;
    set.constituents.resize(constituentCount);
    for (Constituent &c : set.constituents) {
        // Ok is zero, so any other error is returned at once.
        if (const Error error = readConstituent(in, yearCount, c))
            return error;
    }
    // Grown record by record: a lying count runs into the end of the data
    // long before it can claim much memory.
    for (quint32 i = 0; i < stationCount; ++i) {
        StationRecord s;
        if (const Error error = readStation(in, constituentCount, stationCount, s))
            return error;
        set.stations.append(s);
    }
    // Bytes beyond the last station mean the counts and the data disagree.
    if (!in.atEnd())
        return TrailingData;
    // Second pass over the links: a subordinate must point at a reference station of its own kind,
    // so chains of subordinates and tide-to-current links are rejected.
    for (int i = 0; i < set.stations.size(); ++i) {
        const StationRecord &s = set.stations[i];
        if (s.isReference())
            continue;
        const StationRecord &ref = set.stations[s.reference];
        if (!ref.isReference() || ref.kind != s.kind)
            return BadReference;
    }
    // The only place the caller's set changes.
    result = std::move(set);
    return Ok;
}

StationFile::Error StationFile::Read(const QString &path, StationSet &set)
{
    QFile file(path);
    // A file over 16 MiB is reported as CannotOpen, the same as one that cannot be opened.
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileSize)
        return CannotOpen;
    return Decode(file.readAll(), set);
}

bool StationFile::Write(const QString &path, const StationSet &set)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = Encode(set);
    // A short write returns false without committing.
    return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace navsdk
