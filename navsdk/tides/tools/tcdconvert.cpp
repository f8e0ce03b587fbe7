// Build-time converter: reads the harmonics database with libtcd (global
// state, not thread-safe: it never goes into the library) and writes our own
// station file, of every station or of those in a box (with the reference
// stations they need).
// Usage: tcdconvert harmonics.tcd out.tdb [--years first last] [--box south west north east]
#include <navsdk/stationfile.h>

#include <tcd.h>

#include <QHash>
#include <QSet>
#include <QVector>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace navsdk;

namespace {

// libtcd writes time offsets as hours * 100 + minutes.
qint16 hhmmToMinutes(int hhmm)
{
    // Sign and magnitude are split so the value reads as hours and minutes: -130 becomes -(1 × 60
    // + 30) = -90 minutes, and 234 becomes 154.
    const int sign = hhmm < 0 ? -1 : 1;
    hhmm = std::abs(hhmm);
    return qint16(sign * ((hhmm / 100) * 60 + hhmm % 100));
}

// The NULLSLACKOFFSET marker means the database gives no slack offset. It maps to
// SubordinateOffsets::noSlackOffset rather than being converted as if it were a time.
qint16 slackOffset(int hhmm)
{
    return hhmm == NULLSLACKOFFSET ? SubordinateOffsets::noSlackOffset : hhmmToMinutes(hhmm);
}

float multiplier(float value)
{
    return value == 0.0f ? 1.0f : value; // libtcd stores "no scaling" as 0
}

// Only 0 to 360 degrees counts as a bearing; any other stored value becomes
// StationRecord::noDirection.
qint16 direction(int degrees)
{
    return degrees >= 0 && degrees <= 360 ? qint16(degrees) : StationRecord::noDirection;
}

// Matches the database's unit text exactly. On unknown text it returns false and leaves units
// unset, so the caller decides whether the station is skipped.
bool unitsOf(const QString &text, StationUnits &units)
{
    if (text == QLatin1String("feet"))
        units = StationUnits::Feet;
    else if (text == QLatin1String("meters"))
        units = StationUnits::Meters;
    else if (text == QLatin1String("knots"))
        units = StationUnits::Knots;
    else if (text == QLatin1String("knots^2"))
        units = StationUnits::KnotsSquared;
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    int firstYear = 2000, lastYear = 2099;
    double south = -90, west = -180, north = 90, east = 180;
    // The first two arguments are the input and output paths, so option parsing starts at argv[3].
    // Fewer than two paths is a usage error.
    bool usage = argc < 3;
    for (int i = 3; i < argc && !usage; ++i) {
        const QByteArray option(argv[i]);
        // An option is taken only when all its values follow it; otherwise the whole command line
        // is rejected with the usage text.
        if (option == "--years" && i + 2 < argc) {
            firstYear = std::atoi(argv[++i]);
            lastYear = std::atoi(argv[++i]);
        } else if (option == "--box" && i + 4 < argc) {
            south = std::atof(argv[++i]);
            west = std::atof(argv[++i]);
            north = std::atof(argv[++i]);
            east = std::atof(argv[++i]);
        } else {
            usage = true;
        }
    }
    if (usage) {
        std::fprintf(stderr,
                     "usage: %s harmonics.tcd out.tdb [--years first last]"
                     " [--box south west north east]\n",
                     argv[0]);
        // Exit code 2 marks bad arguments; every other failure below returns 1.
        return 2;
    }
    if (!open_tide_db(argv[1])) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    const DB_HEADER_PUBLIC db = get_tide_db_header();
    // The chosen years must lie inside the database's tables: with start_year 2000 and 100 years,
    // the valid range is 2000 to 2099 inclusive.
    if (firstYear < db.start_year || lastYear >= db.start_year + int(db.number_of_years)
        || lastYear < firstYear) {
        std::fprintf(stderr, "years %d-%d outside the database's tables\n", firstYear, lastYear);
        return 1;
    }

    StationSet set;
    set.firstYear = firstYear;
    set.yearCount = lastYear - firstYear + 1;
    for (int i = 0; i < int(db.constituents); ++i) {
        Constituent c;
        c.name = QString::fromLatin1(get_constituent(i));
        c.speedDegPerHour = get_speed(i);
        // Rows are appended year by year, so row k holds year firstYear + k, while the database
        // itself is indexed by year - start_year.
        for (int year = firstYear; year <= lastYear; ++year) {
            c.equilibriumDeg.append(get_equilibrium(i, year - db.start_year));
            c.nodeFactor.append(get_node_factor(i, year - db.start_year));
        }
        set.constituents.append(c);
    }

    // Records keep their order; skipped ones shift the indices, so
    // subordinate stations are re-pointed afterwards.
    QHash<int, int> indexOfRecord;
    // Runs parallel to set.stations: -1 for a reference station, otherwise the database record
    // number of that station's reference.
    QVector<int> referenceRecord;
    int skipped = 0;
    TIDE_RECORD rec;
    for (int n = 0; n < int(db.number_of_records); ++n) {
        // Unreadable records are counted as skipped and leave no gap in set.stations.
        if (read_tide_record(n, &rec) < 0) {
            ++skipped;
            continue;
        }
        StationRecord s;
        s.name = QString::fromLatin1(rec.header.name);
        const QString idText = QString::fromLatin1(rec.station_id);
        // The id is "context:id", or the station name when the database gives no id.
        s.id = idText.isEmpty() ? s.name
                                : QString::fromLatin1(rec.station_id_context) + ':' + idText;
        s.timeZone = QString::fromLatin1(get_tzfile(rec.header.tzfile));
        if (s.timeZone.startsWith(':'))
            s.timeZone.remove(0, 1);
        // Whether a station is a current is decided by "Current" in its name.
        const bool current = s.name.contains(QLatin1String("Current"));
        s.kind = current ? eObjectCurrent : eObjectTide;
        // Coordinates are stored as rounded integers in 1e-7 degrees; for example, 25.7743 is
        // stored as 257743000.
        s.latitudeE7 = qint32(std::lround(rec.header.latitude * 1e7));
        s.longitudeE7 = qint32(std::lround(rec.header.longitude * 1e7));
        s.zoneOffsetMin = hhmmToMinutes(rec.zone_offset);
        s.ebbDirectionDeg = direction(rec.min_direction);
        s.floodDirectionDeg = direction(rec.max_direction);
        // Reference stations (record_type 1) carry a datum and harmonic terms; subordinates carry
        // only offsets from their reference.
        const bool reference = rec.header.record_type == 1;
        QString unitsText = QString::fromLatin1(get_level_units(rec.level_units));
        if (reference) {
            s.datum = rec.datum_offset;
            for (int i = 0; i < int(db.constituents); ++i) {
                // Constituents whose amplitude is not above AMPLITUDE_EPSILON are left out of the
                // terms.
                if (rec.amplitude[i] > AMPLITUDE_EPSILON)
                    s.terms.append({ quint16(i), rec.amplitude[i], rec.epoch[i] });
            }
        } else {
            SubordinateOffsets &o = s.offsets;
            o.minTimeAddMin = hhmmToMinutes(rec.min_time_add);
            o.maxTimeAddMin = hhmmToMinutes(rec.max_time_add);
            o.floodBeginsMin = slackOffset(rec.flood_begins);
            o.ebbBeginsMin = slackOffset(rec.ebb_begins);
            o.minLevelAdd = rec.min_level_add;
            o.maxLevelAdd = rec.max_level_add;
            o.minLevelMultiply = multiplier(rec.min_level_multiply);
            o.maxLevelMultiply = multiplier(rec.max_level_multiply);
        }
        StationUnits units;
        // Unrecognised units skip the station, except for subordinate currents, whose units are
        // set just below.
        if (!unitsOf(unitsText, units) && !(current && !reference)) {
            ++skipped;
            continue;
        }
        if (current && !reference)
            units = StationUnits::Knots; // offsets of currents carry no level units
        // A tide station measured in knots cannot be predicted as a height, so it is dropped.
        if (!current && (units == StationUnits::Knots || units == StationUnits::KnotsSquared)) {
            ++skipped;
            continue;
        }
        s.units = units;
        // Maps each database record number to its position in set.stations; this is used later to
        // re-point subordinates.
        indexOfRecord.insert(n, set.stations.size());
        referenceRecord.append(reference ? -1 : rec.header.reference_station);
        set.stations.append(s);
    }
    close_tide_db();

    // Keep the stations in the box and the references they need; drop
    // subordinates whose reference was skipped; then re-point the rest.
    QVector<bool> keep(set.stations.size());
    for (int i = 0; i < set.stations.size(); ++i) {
        const double lat = set.stations[i].latitudeE7 * 1e-7;
        const double lon = set.stations[i].longitudeE7 * 1e-7;
        keep[i] = lat >= south && lat <= north && lon >= west && lon <= east;
        // A subordinate whose reference record was skipped cannot be predicted, so it is dropped
        // and counted.
        if (referenceRecord[i] >= 0 && !indexOfRecord.contains(referenceRecord[i])) {
            keep[i] = false;
            ++skipped;
        }
    }
    // Pulls in the reference of every kept subordinate, even when it lies outside the box. One
    // pass is enough because references have no reference of their own.
    for (int i = 0; i < set.stations.size(); ++i) {
        if (keep[i] && referenceRecord[i] >= 0)
            keep[indexOfRecord.value(referenceRecord[i])] = true;
    }
    // The copy keeps the constituent tables and year fields; only the station list is rebuilt.
    StationSet result = set;
    result.stations.clear();
    QHash<int, int> finalIndex;
    for (int i = 0; i < set.stations.size(); ++i) {
        if (!keep[i])
            continue;
        finalIndex.insert(i, result.stations.size());
        result.stations.append(set.stations[i]);
        // For now, reference holds the database record number; the next loop turns it into an
        // index.
        result.stations.last().reference = referenceRecord[i]; // record number for now
    }
    for (StationRecord &s : result.stations) {
        // The record number maps first to its set index and then to its final index. If the
        // reference was not kept, the result is -1.
        if (s.reference >= 0)
            s.reference = finalIndex.value(indexOfRecord.value(s.reference), -1);
    }

    // Only the constituents some station uses are kept (a region needs few).
    QVector<int> newIndex(result.constituents.size(), -1);
    // Constituents are renumbered in order of first use, and each term is rewritten in place to
    // point at its new index.
    QVector<Constituent> usedConstituents;
    for (StationRecord &s : result.stations) {
        for (HarmonicTerm &term : s.terms) {
            int &index = newIndex[term.constituent];
            if (index < 0) {
                index = usedConstituents.size();
                usedConstituents.append(result.constituents[term.constituent]);
            }
            term.constituent = quint16(index);
        }
    }
    result.constituents = usedConstituents;

    // Some places have both a harmonic and an offset station under one id;
    // the offset one is told apart by a suffix, the name settles the rest.
    QHash<QString, int> idCount;
    for (const StationRecord &s : result.stations)
        ++idCount[s.id];
    QSet<QString> used;
    for (StationRecord &s : result.stations) {
        // When an id is shared, the subordinate gets "/sub" and the reference keeps the plain id.
        // Any id still taken afterwards falls back to the station name.
        if (idCount.value(s.id) > 1 && !s.isReference())
            s.id += QLatin1String("/sub");
        if (used.contains(s.id))
            s.id = s.name;
        used.insert(s.id);
    }

    // The file is written and then read straight back, so a file that cannot be read is reported
    // here.
    if (!StationFile::Write(QString::fromLocal8Bit(argv[2]), result)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    StationSet check;
    const StationFile::Error error = StationFile::Read(QString::fromLocal8Bit(argv[2]), check);
    if (error != StationFile::Ok) {
        std::fprintf(stderr, "written file does not read back (%d)\n", int(error));
        return 1;
    }
    // Prints a summary of the stations kept, the records skipped, the constituents kept and the
    // year range.
    std::printf("%d stations (%d skipped), %d constituents, years %d-%d\n",
                int(result.stations.size()), skipped, int(result.constituents.size()), firstYear,
                lastYear);
    return 0;
}
