/*
 * Loads one chart cartridge folder. The folder holds a text manifest (a fixed header line, then
 * key=value lines) that lists tile files, an optional object file and an optional station file.
 * loadCartridge parses the manifest, then opens, measures and decodes each tile, and loadObjects
 * finally builds the objects and links them to photos, stations and tile features. Every file is
 * opened through CartridgeFiles, which keeps paths inside the cartridge, or below the card's root
 * for a card. Size limits and an optional memory budget are checked before bytes are read or
 * decoded. writeManifest produces the text that loadCartridge parses.
 */
#include "chartdata.h"

#include "objectfile.h"

#include "navsdk/tidedatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "beneathfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace navsdk {

namespace {

const char kManifestName[] = "manifest";
// The manifest's first line must equal this once trimmed.
const char kManifestHeader[] = "ordo-chart-cartridge 1";

// Stores the message only when the caller asked for one, and returns result so a caller can write
// return fail(...).
int fail(QString *error, int result, const QString &text)
{
    if (error)
        *error = text;
    return result;
}

// Takes bytes from the budget, or false when they do not fit.
bool charge(qint64 *budget, qint64 bytes)
{
    // A null budget means no limit.
    if (!budget)
        return true;
    // Nothing is taken when the bytes do not fit: with 100 left, charging 150 returns false and
    // 100 stays.
    if (bytes > *budget)
        return false;
    *budget -= bytes;
    return true;
}

// Parses "west,south,east,north" in degrees. For example, "170,-50,190,-40" passes because east
// may reach 540, while "10,20,5,30" fails since west must be less than east.
bool parseBox(const QString &text, double box[4])
{
    const QStringList parts = text.split(',');
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        bool ok;
        box[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok)
            return false;
    }
    // West may reach past 180 for rings across the antimeridian.
    return box[0] >= -180 && box[2] <= 540 && box[0] < box[2] && box[1] >= -90 && box[3] <= 90
        && box[1] < box[3];
}

// A listed file must be a plain relative path that stays inside the cartridge.
bool plainRelative(const QString &file)
{
    // Rejects empty names, absolute paths, backslashes and any ".." component. "a/../b" is
    // refused, but "a/..b" is allowed since "..b" is not a component of its own.
    return !file.isEmpty() && !QDir::isAbsolutePath(file) && !file.contains('\\')
        && !file.split('/').contains(QStringLiteral(".."));
}

// The unit's own cartridges are read by path, links staying inside allowed.
// A card's are read below the card's root: no link is followed (the
// cartridge's folder included), only plain files are read and a pipe never
// blocks the open.
class CartridgeFiles
{
public:
    // Only a card gets a prefix, the cartridge folder's path relative to the card root, which open
    // puts before each listed name.
    CartridgeFiles(const QString &dir, const QString &cardRoot)
        : m_root(QDir(dir))
        , m_rootCanonical(QFileInfo(dir).canonicalFilePath())
        , m_cardRoot(cardRoot)
        , m_prefix(cardRoot.isEmpty() ? QString() : relativePrefix(cardRoot, dir))
    {
    }

    // Opens a listed file. An ECartridgeResult; size is the file's size.
    int open(const QString &file, QFile &out, qint64 &size) const
    {
        if (!plainRelative(file))
            return eCartridgePathEscapes;
        int fd;
        // Reading by path: the file's canonical path must lie under the cartridge's canonical
        // folder, so a link leading outside is refused. O_NONBLOCK keeps a pipe from blocking the
        // open.
        if (m_cardRoot.isEmpty()) {
            const QFileInfo info(m_root.filePath(file));
            if (!info.exists())
                return eCartridgeBadTile;
            if (!info.canonicalFilePath().startsWith(m_rootCanonical + '/'))
                return eCartridgePathEscapes;
            fd = ::open(QFile::encodeName(info.canonicalFilePath()).constData(),
                        O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        } else {
            fd = BeneathFile::open(m_cardRoot, m_prefix + file, O_RDONLY | O_NONBLOCK);
            // These negative errno results mean the path left the card root or was refused. Any
            // other failure counts as an unreadable file.
            if (fd == -ELOOP || fd == -EXDEV || fd == -EINVAL)
                return eCartridgePathEscapes;
        }
        if (fd < 0)
            return eCartridgeBadTile;
        struct stat info;
        // fstat on the descriptor itself checks the very file that was opened, and only regular
        // files pass. Once QFile has the descriptor it closes it, so it is closed by hand only
        // here.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
            || !out.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
            ::close(fd);
            return eCartridgeBadTile;
        }
        size = info.st_size;
        return eCartridgeOk;
    }

    // Reads a whole file of at most maxBytes: eCartridgeTooLarge past them.
    int read(const QString &file, qint64 maxBytes, QByteArray &out) const
    {
        QFile opened;
        qint64 size = 0;
        const int result = open(file, opened, size);
        if (result != eCartridgeOk)
            return result;
        // The limit is checked against fstat's size before any byte is read. A short read then
        // counts as a bad file.
        if (size > maxBytes)
            return eCartridgeTooLarge;
        out = opened.read(size);
        return out.size() == size ? eCartridgeOk : eCartridgeBadTile;
    }

private:
    // "" for the card's root itself, else the folder below it with a '/'.
    static QString relativePrefix(const QString &cardRoot, const QString &dir)
    {
        // For example, with card root "/card", the folder "/card/charts/a" gives "charts/a/" and
        // "/card" itself gives "".
        const QString relative = QDir(cardRoot).relativeFilePath(dir);
        return relative == QLatin1String(".") ? QString() : relative + '/';
    }

    QDir m_root;
    QString m_rootCanonical;
    QString m_cardRoot;
    QString m_prefix;
};

// Reads the object and station files, resolves photo and station links, and
// checks that every object feature of the tiles names an object.
int loadObjects(Cartridge &cartridge, const CartridgeFiles &files, const QString &objectsFile,
                const QString &stationsFile, qint64 total, qint64 *budget, QString *error)
{
    QFile objectsIn, stationsIn;
    qint64 objectsSize = 0, stationsSize = 0;
    // An empty name means that file is absent. Both files are opened before either is read, so
    // their sizes are checked together.
    int result
        = objectsFile.isEmpty() ? eCartridgeOk : files.open(objectsFile, objectsIn, objectsSize);
    if (result == eCartridgeOk && !stationsFile.isEmpty())
        result = files.open(stationsFile, stationsIn, stationsSize);
    if (result != eCartridgeOk)
        return fail(error, result, QStringLiteral("objects or stations unreadable"));
    // total is the tiles' bytes, so the cartridge limit covers tiles, objects and stations
    // together.
    if (total + objectsSize + stationsSize > kCartridgeMaxBytes || objectsSize > kObjectFileMaxBytes
        || stationsSize > StationFile::maxFileSize)
        return fail(error, eCartridgeTooLarge, QStringLiteral("cartridge too large"));
    // Charges twice the two files' combined size, before they are read. 1 MB of objects and 0.5 MB
    // of stations take 3 MB.
    if (!charge(budget, 2 * (objectsSize + stationsSize)))
        return fail(error, eCartridgeOverBudget, QStringLiteral("objects over the memory budget"));

    std::shared_ptr<TideDatabase> stations;
    if (!stationsFile.isEmpty()) {
        // The database is shared with every StationObject built below.
        stations = std::make_shared<TideDatabase>();
        const QByteArray bytes = stationsIn.read(stationsSize);
        if (bytes.size() != stationsSize || stations->Load(bytes) != StationFile::Ok)
            return fail(error, eCartridgeBadTile, QStringLiteral("bad station file"));
    }
    std::vector<ObjectRecord> records;
    if (!objectsFile.isEmpty()) {
        const QByteArray bytes = objectsIn.read(objectsSize);
        QString why;
        if (bytes.size() != objectsSize || !decodeObjects(bytes, records, &why))
            return fail(error, eCartridgeBadTile, QStringLiteral("objects: ") + why);
    }

    // Photos first: ports link to them, and a photo links to nothing.
    std::vector<std::shared_ptr<const ChartObject>> objects(records.size());
    // Pass 0 builds only photos and pass 1 the rest, so objects[photo] is already filled when a
    // port links to it.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < records.size(); ++i) {
            const ObjectRecord &r = records[i];
            if ((r.type == eObjectPhoto) != (pass == 0))
                continue;
            ChartObject::Data data;
            data.type = EObjectType(r.type);
            data.name = r.name;
            // Coordinates are stored in millionths of a degree: 47500000 becomes 47.5.
            data.position.Set(r.lat * 1e-6, r.lon * 1e-6);
            data.description = r.description;
            data.attributes = r.attributes;
            data.mainPortName = r.mainPortName;
            data.services = r.services;
            data.dockage = r.dockage;
            for (const PilotBookRecord &book : r.pilotBooks)
                data.pilotBooks.emplace_back(book.title, book.sections);
            for (uint32_t photo : r.photos)
                data.photos.push_back(objects[photo]);
            data.png = r.png;
            data.viewDirection = r.viewDirection;
            if (!r.stationId.isEmpty()) {
                const TideStation *station = stations ? stations->FindById(r.stationId) : nullptr;
                // The linked station must exist and be of the same kind as the object's type.
                if (!station || station->kind() != data.type)
                    return fail(error, eCartridgeBadTile,
                                QStringLiteral("object %1: no such station").arg(i));
                data.station = StationObject(stations, station);
            }
            objects[i] = std::make_shared<const ChartObject>(std::move(data));
        }

    // An object feature's value is 1-based, with 0 meaning no object. A value of 3 names
    // objects[2], whose type must equal the feature's objectType, and a value beyond the count is
    // refused.
    for (const ChartTile &tile : cartridge.tiles)
        for (const Feature &f : tile.features)
            if (f.kind == eKindObject
                && (f.value < 0 || size_t(f.value) > objects.size()
                    || (f.value > 0 && objects[size_t(f.value) - 1]->GetType() != f.objectType)))
                return fail(error, eCartridgeBadTile, QStringLiteral("object feature link"));
    // Objects and stations are attached only after every feature link has passed.
    cartridge.objects = std::move(objects);
    cartridge.stations = std::move(stations);
    return eCartridgeOk;
}

} // namespace

// Converts a degree box to Mercator units, from the south-west corner to the north-east one.
QRectF mercatorRect(double west, double south, double east, double north)
{
    return QRectF(QPointF(LongitudeToMM(west), LatitudeToMM(south)),
                  QPointF(LongitudeToMM(east), LatitudeToMM(north)));
}

int loadCartridge(const QString &dir, int location, std::shared_ptr<Cartridge> &out, QString *error,
                  qint64 *budget, const QString &cardRoot, const std::atomic<bool> *cancel)
{
    const QDir root(dir);
    // Checked by plain path before CartridgeFiles applies its own rules to the read.
    if (!root.exists() || !QFileInfo::exists(root.filePath(kManifestName)))
        return fail(error, eCartridgeNotFound, QStringLiteral("no manifest"));
    const CartridgeFiles files(dir, cardRoot);
    QByteArray manifest;
    const int read = files.read(kManifestName, kManifestMaxBytes, manifest);
    // An unreadable manifest is reported as a bad manifest. Escaping paths and oversize manifests
    // keep their own codes.
    if (read == eCartridgeBadTile)
        return fail(error, eCartridgeBadManifest, QStringLiteral("manifest unreadable"));
    if (read != eCartridgeOk)
        return fail(error, read, QStringLiteral("manifest refused"));
    const QStringList lines = QString::fromUtf8(manifest).split('\n');
    // Splitting empty text still yields one empty line, so an empty manifest fails the header
    // check.
    if (lines.isEmpty() || lines.first().trimmed() != QLatin1String(kManifestHeader))
        return fail(error, eCartridgeBadManifest, QStringLiteral("not a cartridge manifest"));

    auto cartridge = std::make_shared<Cartridge>();
    CartridgeInfo &info = cartridge->info;
    info.location = location;
    info.path = QFileInfo(dir).canonicalFilePath();
    double bounds[4] = { 0, 0, 0, 0 };
    bool haveBounds = false;
    std::vector<ManifestTile> tiles;
    QString objectsFile, stationsFile;
    for (int n = 1; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const int eq = line.indexOf('=');
        if (eq <= 0)
            return fail(error, eCartridgeBadManifest, QStringLiteral("line %1: no key").arg(n + 1));
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("name")) {
            // Name and id are cut to 64 characters. Unknown keys are ignored, and a repeated key
            // keeps its last value, except tile, which adds one tile each time.
            info.name = value.left(64);
        } else if (key == QLatin1String("id")) {
            info.id = value.left(64);
        } else if (key == QLatin1String("version")) {
            bool ok;
            info.version = value.toInt(&ok);
            if (!ok || info.version < 1)
                return fail(error, eCartridgeBadManifest, QStringLiteral("bad version"));
        } else if (key == QLatin1String("bounds")) {
            if (!parseBox(value, bounds))
                return fail(error, eCartridgeBadManifest, QStringLiteral("bad bounds"));
            haveBounds = true;
        } else if (key == QLatin1String("tile")) {
            // The format is "lod west,south,east,north file", for example "2 10,50,11,51 t/a.bin".
            // Splitting on spaces means a tile file name cannot contain one.
            const QStringList parts = value.split(' ', Qt::SkipEmptyParts);
            ManifestTile tile;
            double box[4];
            bool ok = parts.size() == 3;
            if (ok)
                tile.lod = parts[0].toInt(&ok);
            if (!ok || tile.lod < eLodWorldCoarse || tile.lod > eLodDetail
                || !parseBox(parts[1], box))
                return fail(error, eCartridgeBadManifest,
                            QStringLiteral("line %1: bad tile").arg(n + 1));
            // Counted before adding, so at most kCartridgeMaxTiles tiles are accepted.
            if (int(tiles.size()) >= kCartridgeMaxTiles)
                return fail(error, eCartridgeTooLarge, QStringLiteral("too many tiles"));
            tile.west = box[0];
            tile.south = box[1];
            tile.east = box[2];
            tile.north = box[3];
            if (!plainRelative(parts[2]))
                return fail(error, eCartridgePathEscapes,
                            QStringLiteral("tile file %1").arg(parts[2]));
            tile.file = parts[2];
            tiles.push_back(tile);
        } else if (key == QLatin1String("objects") || key == QLatin1String("stations")) {
            if (!plainRelative(value))
                return fail(error, eCartridgePathEscapes,
                            QStringLiteral("%1 file %2").arg(key, value));
            (key == QLatin1String("objects") ? objectsFile : stationsFile) = value;
        }
    }
    // Name, id, a valid version, bounds and at least one tile are all required.
    if (info.name.isEmpty() || info.id.isEmpty() || info.version < 1 || !haveBounds
        || tiles.empty())
        return fail(error, eCartridgeBadManifest, QStringLiteral("missing fields"));
    // GeographicPosition takes latitude first, hence bounds[1] before bounds[0].
    GeographicPosition sw(bounds[1], bounds[0]), ne(bounds[3], bounds[2]);
    info.bounds = GeographicRect(sw, ne);
    cartridge->bounds = mercatorRect(bounds[0], bounds[1], bounds[2], bounds[3]);

    qint64 total = 0;
    for (const ManifestTile &tile : tiles) {
        // A tile takes at most kTileMaxBytes to read and decode.
        if (cancel && cancel->load(std::memory_order_relaxed))
            return fail(error, eCartridgeCancelled, QStringLiteral("cancelled"));
        QFile tileFile;
        qint64 size = 0;
        const int opened = files.open(tile.file, tileFile, size);
        if (opened != eCartridgeOk)
            return fail(error, opened, QStringLiteral("%1 unreadable").arg(tile.file));
        total += size;
        // Both limits are checked after the open and before the bytes are read.
        if (size > kTileMaxBytes || total > kCartridgeMaxBytes)
            return fail(error, eCartridgeTooLarge, QStringLiteral("cartridge too large"));
        const QByteArray bytes = tileFile.read(size);
        if (bytes.size() != size)
            return fail(error, eCartridgeBadTile, QStringLiteral("%1 unreadable").arg(tile.file));
        TileMeasure measure;
        // measureTile reads only the headers and reports the peak and kept sizes before anything
        // is decoded.
        if (!measureTile(bytes, measure))
            return fail(error, eCartridgeBadTile, tile.file + QStringLiteral(": bad headers"));
        // The file's bytes are held while the tile is decoded; what the
        // decoded tile keeps stays charged.
        if (budget && qint64(measure.peakBytes) + bytes.size() > *budget)
            return fail(error, eCartridgeOverBudget, tile.file + QStringLiteral(": over budget"));
        charge(budget, qint64(measure.heldBytes));
        ChartTile chartTile;
        chartTile.lod = tile.lod;
        chartTile.bounds = mercatorRect(tile.west, tile.south, tile.east, tile.north);
        QString why;
        if (!decodeTile(bytes, chartTile.features, &why))
            return fail(error, eCartridgeBadTile, tile.file + QStringLiteral(": ") + why);
        // Tiles keep the manifest's order.
        cartridge->tiles.push_back(std::move(chartTile));
    }
    const int result
        = loadObjects(*cartridge, files, objectsFile, stationsFile, total, budget, error);
    if (result != eCartridgeOk)
        return result;
    // out is set only on success and is left untouched on any failure.
    out = std::move(cartridge);
    return eCartridgeOk;
}

// Writes the header, then name, id, version and bounds, then one tile line per tile. Objects and
// stations lines appear only when named. Coordinates use 10 significant digits, and nothing is
// validated here.
QByteArray writeManifest(const QString &name, const QString &id, int version, double west,
                         double south, double east, double north,
                         const std::vector<ManifestTile> &tiles, const QString &objectsFile,
                         const QString &stationsFile)
{
    QString text;
    QTextStream s(&text);
    s.setRealNumberPrecision(10);
    s << kManifestHeader << "\nname=" << name << "\nid=" << id << "\nversion=" << version
      << "\nbounds=" << west << ',' << south << ',' << east << ',' << north << '\n';
    for (const ManifestTile &t : tiles)
        s << "tile=" << t.lod << ' ' << t.west << ',' << t.south << ',' << t.east << ',' << t.north
          << ' ' << t.file << '\n';
    if (!objectsFile.isEmpty())
        s << "objects=" << objectsFile << '\n';
    if (!stationsFile.isEmpty())
        s << "stations=" << stationsFile << '\n';
    s.flush();
    return text.toUtf8();
}

} // namespace navsdk
