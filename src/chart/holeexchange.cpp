/*
 * Converts a day's holes to GPX and CSV bytes and writes both files to the card's folder, and
 * reads holes back from every GPX file there. Writing picks the day's holes with ofDay, builds the
 * two buffers with toGpx and toCsv, and hands each buffer to FileWriter::replace. Reading lists
 * the folder and loads each file with readCardFile, which opens it below the card root and
 * enforces maxFileSize. HoleReader then parses it and keeps only waypoints that carry the
 * program's hole extension. addToStores then merges the read holes into the waypoint set and the
 * hole store, skipping holes already held and renaming clashing names.
 */
#include "holeexchange.h"

#include "filewriter.h"
#include "gpxfile.h"
#include "hardware/sdcard.h"
#include "holetext.h"
#include "platform/beneathfile.h"
#include "platform/systempaths.h"
#include "waypointset.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Namespace URI of the program's extension. HoleReader compares element namespaces against it, so
// a hole element in any other namespace is skipped.
const QString ordo = QString::fromLatin1(GpxFile::extensionNamespace);

// Every quality other than Locked is written as "searching", and readHole reads anything but
// "locked" back as Searching, so the two round-trip.
const char *qualityName(Hole::DepthQuality q)
{
    return q == Hole::Locked ? "locked" : "searching";
}

// Indexed by Hole::Hardness, so the order must match that enum: toGpx and toCsv index it with
// h.hardness, and readHole casts the matched index back.
const char *const hardnessNames[] = { "unknown", "soft", "medium", "hard" };

QString utcText(qint64 utc)
{
    return QDateTime::fromSecsSinceEpoch(utc, Qt::UTC).toString(Qt::ISODate);
}

bool parseUtc(const QString &text, qint64 &utc)
{
    // Surrounding whitespace is trimmed first. utc is written only on success, so a failed parse
    // leaves it untouched.
    const QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!t.isValid())
        return false;
    utc = t.toSecsSinceEpoch();
    return true;
}

QString coordinate(int32_t e7)
{
    // Seven fixed decimals undo the 1e7 scale exactly: 523456789 becomes "52.3456789".
    return QString::number(e7 / 1e7, 'f', 7);
}

QString number(float value, int decimals)
{
    return QString::number(double(value), 'f', decimals);
}

bool parseFloat(const QString &text, float &value)
{
    bool ok = false;
    // The trimmed text must parse as a finite double within ±1e6, so "nan", "inf" and "1e9" are
    // refused and value is left unchanged.
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::abs(v) > 1e6)
        return false;
    value = float(v);
    return true;
}

// Plain text of at most a waypoint name's length, without control characters.
QString plainName(const QString &text)
{
    // simplified() trims the text and collapses whitespace runs to single spaces, and then
    // non-printable characters are dropped. The result goes through Waypoint::storedName and comes
    // back as Latin-1, or as an empty string when the stored form is empty; readWaypoint treats
    // that as a missing name.
    QString name;
    for (QChar c : text.simplified())
        if (c.isPrint())
            name += c;
    return Waypoint::storedName(name).isEmpty() ? QString()
                                                : QString::fromLatin1(Waypoint::storedName(name));
}

// Doubles embedded quotes and wraps the whole field, so commas and line breaks stay inside one
// cell. For example, =A1 "x" becomes "'=A1 ""x""".
QString csvField(const QString &text)
{
    QString safe = text;
    // A spreadsheet runs a cell that starts like a formula.
    if (!safe.isEmpty() && QStringLiteral("=+-@").contains(safe.front()))
        safe.prepend(QLatin1Char('\''));
    safe.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + safe + QLatin1Char('"');
}

// Parses GPX bytes into holes. A waypoint without the hole extension is passed over, but a
// malformed hole, a bad coordinate or more than HoleStore::maxHoles holes fails the whole read.
class HoleReader
{
public:
    explicit HoleReader(const QByteArray &gpx)
        : m_xml(gpx)
    {
    }

    bool read(QVector<Hole> &holes)
    {
        // The root must be gpx. Its other children, such as tracks, routes and metadata, are
        // skipped whole.
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("gpx"))
            return false;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("wpt")) {
                m_xml.skipCurrentElement();
                continue;
            }
            Hole hole;
            bool isHole = false;
            if (!readWaypoint(hole, isHole))
                return false;
            if (!isHole)
                continue;
            // Once the count would pass HoleStore::maxHoles, the file is refused rather than cut
            // short.
            if (holes.size() >= HoleStore::maxHoles)
                return false;
            holes.append(hole);
        }
        // readNextStartElement returns false both at the end of gpx and on a parse error, so the
        // error flag decides which it was.
        return !m_xml.hasError();
    }

private:
    bool readWaypoint(Hole &hole, bool &isHole)
    {
        bool latOk = false;
        bool lonOk = false;
        // lat and lon are required and bounded by ±90 and ±180 even on waypoints that turn out not
        // to be holes, so a bad plain waypoint also fails the file.
        const double lat = m_xml.attributes().value(QLatin1String("lat")).toDouble(&latOk);
        const double lon = m_xml.attributes().value(QLatin1String("lon")).toDouble(&lonOk);
        if (!latOk || !lonOk || std::abs(lat) > 90.0 || std::abs(lon) > 180.0)
            return false;
        // Stored as degrees times 1e7, rounded: 52.3456789 becomes 523456789.
        hole.position = { int32_t(std::lround(lat * 1e7)), int32_t(std::lround(lon * 1e7)) };
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("name")) {
                hole.name = plainName(m_xml.readElementText());
            } else if (name == QLatin1String("time")) {
                if (!parseUtc(m_xml.readElementText(), hole.markedUtc))
                    return false;
            } else if (name == QLatin1String("extensions")) {
                if (!readExtensions(hole, isHole))
                    return false;
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // A hole must end up with a non-empty name, while a plain waypoint passes regardless. A
        // missing time leaves markedUtc as Hole() sets it.
        return !hole.name.isEmpty() || !isHole;
    }

    bool readExtensions(Hole &hole, bool &isHole)
    {
        while (m_xml.readNextStartElement()) {
            // Sets isHole only for the hole element in the ordo namespace. Other extensions are
            // skipped without error.
            if (m_xml.namespaceUri() == ordo && m_xml.name() == QLatin1String("hole")) {
                isHole = true;
                if (!readHole(hole))
                    return false;
            } else {
                m_xml.skipCurrentElement();
            }
        }
        return true;
    }

    bool readHole(Hole &hole)
    {
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            // Children from foreign namespaces are skipped, so other programs' additions inside
            // the hole element do not fail the read.
            if (m_xml.namespaceUri() != ordo) {
                m_xml.skipCurrentElement();
            } else if (name == QLatin1String("depth")) {
                hole.depthQuality
                    = m_xml.attributes().value(QLatin1String("quality")) == QLatin1String("locked")
                    ? Hole::Locked
                    : Hole::Searching;
                if (!parseFloat(m_xml.readElementText(), hole.depthMetres) || hole.depthMetres < 0)
                    return false;
            } else if (name == QLatin1String("waterTemperature")) {
                if (!parseFloat(m_xml.readElementText(), hole.temperatureC))
                    return false;
            } else if (name == QLatin1String("error")) {
                if (!parseFloat(m_xml.readElementText(), hole.errorMetres) || hole.errorMetres < 0)
                    return false;
            } else if (name == QLatin1String("hardness")) {
                // An unrecognised hardness word is ignored and leaves the value Hole() set, rather
                // than failing the file.
                const QString text = m_xml.readElementText().trimmed();
                for (int i = 0; i < 4; ++i)
                    if (text == QLatin1String(hardnessNames[i]))
                        hole.hardness = Hole::Hardness(i);
            } else if (name == QLatin1String("catch")) {
                qint64 utc = 0;
                // Each catch time must parse, and a hole whose catches would pass
                // HoleStore::maxCatches fails the file.
                if (!parseUtc(m_xml.readElementText(), utc)
                    || hole.catches.size() >= HoleStore::maxCatches)
                    return false;
                hole.catches.append(utc);
            } else {
                m_xml.skipCurrentElement();
            }
        }
        return true;
    }

    QXmlStreamReader m_xml;
};

// A plain file below the card, read whole within the bound.
int readCardFile(const QString &root, const QString &relativePath, QByteArray &contents)
{
    // O_NONBLOCK keeps open() from waiting on a FIFO. The S_ISREG check below then refuses it,
    // along with directories and devices.
    const int fd = BeneathFile::open(root, relativePath, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return HoleExchange::CannotOpen;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return HoleExchange::CannotOpen;
    }
    // The size is checked before reading, so an oversized file is refused without loading it.
    if (info.st_size > HoleExchange::maxFileSize) {
        ::close(fd);
        return HoleExchange::TooLarge;
    }
    QFile file;
    // With AutoCloseHandle, the QFile closes fd when it goes out of scope, so only a failed open
    // needs the explicit close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return HoleExchange::CannotOpen;
    }
    // Reading one byte past the bound catches a file that grew after fstat: 4 MiB plus one byte
    // still reports TooLarge.
    contents = file.read(HoleExchange::maxFileSize + 1);
    return contents.size() > HoleExchange::maxFileSize ? HoleExchange::TooLarge
                                                        : HoleExchange::Done;
}
} // namespace

QVector<Hole> HoleExchange::ofDay(const QVector<Hole> &holes, const QDate &day,
                                  int utcOffsetMinutes)
{
    // Compares each hole's marked time, shifted by utcOffsetMinutes, against day, and keeps the
    // input order.
    QVector<Hole> found;
    for (const Hole &h : holes)
        if (HoleText::localDay(h.markedUtc, utcOffsetMinutes) == day)
            found.append(h);
    return found;
}

QString HoleExchange::baseName(const QDate &day)
{
    return QStringLiteral("holes-") + day.toString(Qt::ISODate);
}

// Per waypoint, time is written before name. Depth and error are always written, temperature only
// when hasTemperature() holds, hardness only when known, and one catch element per catch time. The
// three end elements below close hole, extensions and wpt in that order.
QByteArray HoleExchange::toGpx(const QVector<Hole> &holes)
{
    QByteArray buffer;
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeNamespace(ordo, QStringLiteral("ordo"));
    xml.writeDefaultNamespace(QString::fromLatin1(GpxFile::gpxNamespace));
    xml.writeStartElement(QStringLiteral("gpx"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("creator"), QStringLiteral("Ordo GPS"));
    for (const Hole &h : holes) {
        xml.writeStartElement(QStringLiteral("wpt"));
        xml.writeAttribute(QStringLiteral("lat"), coordinate(h.position.lat));
        xml.writeAttribute(QStringLiteral("lon"), coordinate(h.position.lon));
        xml.writeTextElement(QStringLiteral("time"), utcText(h.markedUtc));
        xml.writeTextElement(QStringLiteral("name"), h.name);
        xml.writeStartElement(QStringLiteral("extensions"));
        xml.writeStartElement(ordo, QStringLiteral("hole"));
        xml.writeStartElement(ordo, QStringLiteral("depth"));
        xml.writeAttribute(QStringLiteral("quality"), QLatin1String(qualityName(h.depthQuality)));
        xml.writeCharacters(number(h.depthMetres, 2));
        xml.writeEndElement();
        if (h.hasTemperature())
            xml.writeTextElement(ordo, QStringLiteral("waterTemperature"), number(h.temperatureC, 1));
        if (h.hardness != Hole::HardnessUnknown)
            xml.writeTextElement(ordo, QStringLiteral("hardness"),
                                 QLatin1String(hardnessNames[h.hardness]));
        xml.writeTextElement(ordo, QStringLiteral("error"), number(h.errorMetres, 1));
        for (qint64 t : h.catches)
            xml.writeTextElement(ordo, QStringLiteral("catch"), utcText(t));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return buffer;
}

QByteArray HoleExchange::toCsv(const QVector<Hole> &holes)
{
    // After the header comes one CRLF-terminated row per hole. Only the name is user text and goes
    // through csvField; the other fields are numbers or fixed words. An absent temperature leaves
    // an empty field, and catch times are joined by spaces inside one field, so the column count
    // stays at eleven.
    QString csv = QStringLiteral("name,time_utc,latitude,longitude,error_m,depth_m,depth_quality,"
                                 "water_temperature_c,hardness,catches,catch_times_utc\r\n");
    for (const Hole &h : holes) {
        QStringList times;
        for (qint64 t : h.catches)
            times << utcText(t);
        csv += QStringList({ csvField(h.name), utcText(h.markedUtc), coordinate(h.position.lat),
                             coordinate(h.position.lon), number(h.errorMetres, 1),
                             number(h.depthMetres, 2), QLatin1String(qualityName(h.depthQuality)),
                             h.hasTemperature() ? number(h.temperatureC, 1) : QString(),
                             QLatin1String(hardnessNames[h.hardness]),
                             QString::number(h.catches.size()), times.join(QLatin1Char(' ')) })
                   .join(QLatin1Char(','))
            + QStringLiteral("\r\n");
    }
    return csv.toUtf8();
}

int HoleExchange::fromGpx(const QByteArray &gpx, QVector<Hole> &holes)
{
    // Parses into a local vector first, so holes grows only when the whole file reads and a
    // malformed file adds nothing.
    QVector<Hole> read;
    if (!HoleReader(gpx).read(read))
        return Malformed;
    holes += read;
    return Done;
}

QString HoleExchange::cardRoot()
{
    // An unmounted card gives an empty root, which exportDay and importFolder turn into NoCard.
    if (!SDCard::IsMounted())
        return QString();
    return SystemPaths::resolve(QLatin1String(SDCard::firstPartitionMount));
}

int HoleExchange::exportDay(const QString &cardRoot, const QVector<Hole> &holes, const QDate &day,
                            int utcOffsetMinutes)
{
    // The checks run in order, no card and then no holes that day, so NoHoles returns before any
    // folder is created.
    if (cardRoot.isEmpty())
        return NoCard;
    const QVector<Hole> dayHoles = ofDay(holes, day, utcOffsetMinutes);
    if (dayHoles.isEmpty())
        return NoHoles;
    const QString folder = QString::fromLatin1(folderName);
    if (BeneathFile::makeDirectories(cardRoot, folder) < 0)
        return CannotOpen;
    const QString base = folder + QLatin1Char('/') + baseName(day);
    // The GPX file is written before the CSV file. A failure on the CSV returns at once and leaves
    // the freshly written GPX in place.
    for (const auto &file : { qMakePair(QStringLiteral(".gpx"), toGpx(dayHoles)),
                              qMakePair(QStringLiteral(".csv"), toCsv(dayHoles)) }) {
        switch (FileWriter::replace(cardRoot, base + file.first, file.second)) {
        case FileWriter::Written:
            break;
        case FileWriter::CannotOpen:
            return CannotOpen;
        // Any FileWriter result other than Written or CannotOpen maps to WriteFailed.
        default:
            return WriteFailed;
        }
    }
    return Done;
}

int HoleExchange::importFolder(const QString &cardRoot, QVector<Hole> &holes)
{
    if (cardRoot.isEmpty())
        return NoCard;
    const QString folder = QString::fromLatin1(folderName);
    // Both suffix cases are listed and sorted by name, and only the first maxImportFiles names are
    // kept.
    QStringList files = QDir(cardRoot + QLatin1Char('/') + folder)
                            .entryList({ QStringLiteral("*.gpx"), QStringLiteral("*.GPX") },
                                       QDir::Files, QDir::Name);
    files = files.mid(0, maxImportFiles);
    int result = Done;
    // Every file is tried even after a failure, and holes from good files are still appended.
    // result keeps the first failure code.
    for (const QString &name : files) {
        QByteArray contents;
        // Opened below the card: neither the folder nor the file may be a link.
        int read = readCardFile(cardRoot, folder + QLatin1Char('/') + name, contents);
        if (read == Done)
            read = fromGpx(contents, holes);
        if (result == Done)
            result = read;
    }
    return result;
}

// A hole is skipped when the store holds one of the same name and marked time, or any hole with
// the same marked time and position. A surviving hole whose name is used by a waypoint, a stored
// hole or an earlier hole of this batch is renamed. All waypoints then go in with one call, and
// only holes whose waypoint landed reach the hole store.
int HoleExchange::addToStores(const QVector<Hole> &holes, WaypointSet &waypoints, HoleStore &store,
                              int &added)
{
    added = 0;
    QVector<Hole> fresh;
    QVector<Waypoint> records;
    auto taken = [&](const QString &name) {
        if (waypoints.getIndexByName(name) >= 0 || store.find(name))
            return true;
        for (const Hole &h : fresh)
            if (h.name == name)
                return true;
        return false;
    };
    for (Hole hole : holes) {
        const Hole *held = store.find(hole.name);
        if (held && held->markedUtc == hole.markedUtc)
            continue;
        bool duplicate = false;
        for (const Hole &h : store.holes())
            duplicate = duplicate || (h.markedUtc == hole.markedUtc && h.position == hole.position);
        if (duplicate)
            continue;
        const QString name = hole.name;
        // Tries " 2", " 3" and so on after the original name, cutting the stored name so name plus
        // suffix fits Waypoint::textSize. A taken "Hole 3" becomes "Hole 3 2", then "Hole 3 3".
        for (int n = 2; taken(hole.name); ++n) {
            const QString suffix = QStringLiteral(" %1").arg(n);
            hole.name = QString::fromLatin1(Waypoint::storedName(name).left(Waypoint::textSize - suffix.size()))
                + suffix;
        }
        fresh.append(hole);
        records.append(hole.waypoint());
    }
    if (fresh.isEmpty())
        return Done;
    int waypointsAdded = 0;
    const int stored = waypoints.addWaypoints(records, waypointsAdded);
    // Only the holes whose waypoint went in (the set may be full).
    QVector<Hole> placed;
    // A hole counts as placed only when a waypoint of its name now exists at its exact position,
    // so a waypoint of that name elsewhere does not count.
    for (const Hole &h : fresh) {
        Waypoint w;
        if (waypoints.getWaypoint(h.name, w) == WaypointSet::Done && w.position() == h.position)
            placed.append(h);
    }
    // Placed holes are stored even when the waypoint set reported a failure. Either store's
    // failure returns WriteFailed, while added still counts what went in.
    const int holesStored = store.addMissing(placed, added);
    if (stored != WaypointSet::Done || holesStored != HoleStore::Done)
        return WriteFailed;
    return Done;
}
