// Builds a chart cartridge (see navsdk/README.md) from GSHHG's full
// resolution coastline: every ring that meets the cartridge's box, clipped
// to square tiles, with optional point objects.
//
//   navsdk-cartridge --gshhg /usr/share/gmt-gshhg/binned_GSHHS_f.nc
//       --name "Mille Lacs" --id ORDO-MN-MILLELACS --bounds -94.0,46.0,-93.3,46.5
//       --tile 0.25 [--stations region.tdb] [--objects objects.json]
//       --out resources/NavResources/Chartlets/MilleLacs
//
// --stations: a station file (tcdconvert --box); it is copied into the
// cartridge and each of its stations inside the bounds becomes a tide or
// current object. --objects: a JSON file {"objects": [...]}, each object with
// "type" (port, photo or generic), "name", "lon", "lat", "description" and,
// as the type allows, "attributes", "mainPortName", "services", "dockage",
// "pilotBooks" ([{"title", "sections"}]), "photos" (names of photo objects),
// "direction" (degrees) and "picture" (a scene drawn by drawPicture).
#include "chartdata.h"
#include "gshhgreader.h"
#include "objectfile.h"
#include "ringassembler.h"
#include "staircase.h"
#include "tileformat.h"

#include "navsdk/tidedatabase.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace navsdk;

namespace {

using Ring = std::vector<std::pair<double, double>>;

// Sutherland-Hodgman against one edge of the box at a time. The result runs
// along the box where the ring left it; the renderer does not stroke those edges.
Ring clip(const Ring &ring, double west, double south, double east, double north)
{
    // Works on a copy without a closing point equal to the first, so each vertex is passed only
    // once; the ring is closed again at the end, and only if at least three vertices survive.
    Ring out = ring;
    if (!out.empty() && out.front() == out.back())
        out.pop_back();
    // Each pass swaps the last result into in, then walks every edge a->b: a is kept when inside,
    // and the edge's crossing with the boundary is added whenever a and b lie on different sides.
    // An empty ring stays empty.
    auto clipEdge = [&out](auto inside, auto cross) {
        Ring in;
        in.swap(out);
        for (size_t i = 0; i < in.size(); ++i) {
            const auto &a = in[i];
            // The modulo makes the last vertex's edge run back to the first, so the closing edge
            // is clipped too.
            const auto &b = in[(i + 1) % in.size()];
            const bool ai = inside(a), bi = inside(b);
            if (ai)
                out.push_back(a);
            if (ai != bi)
                out.push_back(cross(a, b));
        }
    };
    // Makes the crossing function for the vertical line at x by linear interpolation. It is only
    // called when the endpoints lie on different sides of x, so b.first never equals a.first.
    // Example: a (-94.5, 46.1), b (-93.5, 46.3) and x = -94 give (-94, 46.2).
    auto atX = [](double x) {
        return [x](const auto &a, const auto &b) {
            return std::pair<double, double>(
                x, a.second + (b.second - a.second) * (x - a.first) / (b.first - a.first));
        };
    };
    // The same for the horizontal line at y, interpolating the longitude.
    auto atY = [](double y) {
        return [y](const auto &a, const auto &b) {
            return std::pair<double, double>(
                a.first + (b.first - a.first) * (y - a.second) / (b.second - a.second), y);
        };
    };
    // The four passes run west, east, south, north, each taking the previous pass's output as its
    // input.
    clipEdge([west](const auto &p) { return p.first >= west; }, atX(west));
    clipEdge([east](const auto &p) { return p.first <= east; }, atX(east));
    clipEdge([south](const auto &p) { return p.second >= south; }, atY(south));
    clipEdge([north](const auto &p) { return p.second <= north; }, atY(north));
    // Closes the ring by repeating its first point. With fewer than three points left nothing is
    // added, so the size test below returns an empty ring.
    if (out.size() >= 3)
        out.push_back(out.front());
    // An empty result means the ring misses the box; the tile loop skips it.
    return out.size() >= 4 ? out : Ring();
}

int32_t micro(double degrees)
{
    // Degrees to rounded millionths of a degree: -93.65 becomes -93650000. Plus or minus 360
    // degrees fits easily in int32.
    return int32_t(std::lround(degrees * 1e6));
}

// A harbour entrance seen from the beach: sky, sea, a breakwater with its
// light, a channel marker. Our own drawing, no text (no fonts needed).
QByteArray drawPicture(const QString &scene)
{
    // Any other scene gives an empty array, which readObjects treats as a failed object.
    if (scene != QLatin1String("harbour-entrance"))
        return {};
    // Coordinates below are pixels of this 480 x 320 image: the sky takes rows 0-169 and the sea
    // rows 170-319.
    QImage image(480, 320, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 170);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(205, 225, 240));
    p.fillRect(0, 0, 480, 170, sky);
    QLinearGradient sea(0, 170, 0, 320);
    sea.setColorAt(0, QColor(30, 110, 150));
    sea.setColorAt(1, QColor(15, 70, 100));
    p.fillRect(0, 170, 480, 150, sea);
    p.setPen(QPen(QColor(220, 240, 250, 140), 2)); // wave crests
    for (int y = 186; y < 320; y += 11)
        p.drawLine(QPointF((y * y * 13) % 430, y), QPointF((y * y * 13) % 430 + 30 + y / 8, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 235, 200));
    p.drawEllipse(QPointF(400, 60), 22, 22); // sun
    p.setBrush(QColor(120, 115, 105));
    p.drawPolygon(QPolygonF({ { 0, 200 }, { 300, 176 }, { 300, 184 }, { 0, 232 } })); // jetty
    p.setBrush(QColor(235, 235, 230));
    p.drawRect(QRectF(286, 118, 16, 60)); // light tower
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(283, 108, 22, 12));
    p.setBrush(QColor(60, 170, 80));
    p.drawPolygon(QPolygonF({ { 380, 214 }, { 392, 182 }, { 404, 214 } })); // channel marker
    // The painter is ended before saving so everything drawn is in the image.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is encoded straight into the in-memory array through the buffer.
    image.save(&buffer, "PNG");
    return png;
}

QStringList strings(const QJsonValue &value)
{
    QStringList list;
    // A missing or non-array value gives an empty list; elements that are not strings become empty
    // strings.
    for (const QJsonValue &v : value.toArray())
        list << v.toString();
    return list;
}

bool inBox(int32_t lon, int32_t lat, double west, double south, double east, double north)
{
    // Half-open: west and south are inclusive, east and north exclusive. A point on an edge shared
    // by two tiles lands in only one of them. The box edges are rounded with micro() before
    // comparing.
    return lon >= micro(west) && lon < micro(east) && lat >= micro(south) && lat < micro(north);
}

// The cartridge's stations inside the box, then the objects of the JSON file.
bool readObjects(const QString &stationsPath, const QString &jsonPath, double west, double south,
                 double east, double north, std::vector<ObjectRecord> &objects)
{
    // An empty path skips the station file entirely.
    if (!stationsPath.isEmpty()) {
        TideDatabase stations;
        if (stations.Load(stationsPath) != StationFile::Ok)
            return false;
        for (int i = 0; i < stations.stationCount(); ++i) {
            const TideStation &station = stations.station(i);
            ObjectRecord r;
            // The station's kind becomes the object type; the description below tells tide and
            // current apart by comparing it with eObjectTide.
            r.type = uint8_t(station.kind());
            r.lon = micro(station.longitude());
            r.lat = micro(station.latitude());
            // Skipping here only leaves out the object; the whole station file is still copied
            // into the cartridge.
            if (!inBox(r.lon, r.lat, west, south, east, north))
                continue; // a reference station a subordinate needs
            r.name = station.name();
            r.stationId = station.id();
            r.description = (station.kind() == eObjectTide ? QStringLiteral("Tide station")
                                                           : QStringLiteral("Current station"))
                + (station.isReference() ? QStringLiteral(", harmonic predictions")
                                         : QStringLiteral(", predicted from %1 with offsets")
                                               .arg(station.referenceStation()->name()))
                + QStringLiteral(". Predictions are not a substitute for local knowledge.");
            objects.push_back(std::move(r));
        }
    }
    // Without a JSON file the stations alone are a success.
    if (jsonPath.isEmpty())
        return true;
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // JSON that does not parse, or has no "objects" array, yields an empty list. That adds nothing
    // and is not an error.
    const QJsonArray list = QJsonDocument::fromJson(file.readAll()).object()["objects"].toArray();
    // Index where the JSON objects start, so that objects[i] matches list[i - first] in the photo
    // pass.
    const size_t first = objects.size();
    for (const QJsonValue &value : list) {
        const QJsonObject o = value.toObject();
        const QString type = o["type"].toString();
        ObjectRecord r;
        // A missing or unknown type becomes a generic object.
        r.type = type == QLatin1String("port") ? eObjectPort
            : type == QLatin1String("photo")   ? eObjectPhoto
                                               : eObjectGeneric;
        r.lon = micro(o["lon"].toDouble());
        r.lat = micro(o["lat"].toDouble());
        r.name = o["name"].toString();
        r.description = o["description"].toString();
        r.attributes = strings(o["attributes"]);
        r.mainPortName = o["mainPortName"].toString();
        r.services = strings(o["services"]);
        r.dockage = strings(o["dockage"]);
        for (const QJsonValue &book : o["pilotBooks"].toArray())
            r.pilotBooks.push_back({ book["title"].toString(), strings(book["sections"]) });
        // -1 when "direction" is absent.
        r.viewDirection = int16_t(o["direction"].toInt(-1));
        // A "picture" key whose scene cannot be drawn fails the whole read.
        if (o.contains("picture") && (r.png = drawPicture(o["picture"].toString())).isEmpty())
            return false;
        // A JSON object outside the box is an error, unlike a station, which is only skipped.
        if (!inBox(r.lon, r.lat, west, south, east, north))
            return false;
        objects.push_back(std::move(r));
    }
    // Photos are named in the file; the object file links them by index.
    for (size_t i = first; i < objects.size(); ++i)
        for (const QString &photo : strings(list[int(i - first)]["photos"])) {
            const auto found = std::find_if(objects.begin(), objects.end(),
                                            [&](const ObjectRecord &r) { return r.name == photo; });
            if (found == objects.end())
                return false;
            // The link is an index into the full vector, which is the order the object file is
            // written in.
            objects[i].photos.push_back(uint32_t(found - objects.begin()));
        }
    // Everything the cartridge reader refuses is refused here already.
    std::vector<ObjectRecord> check;
    QString why;
    // A full encode and decode round trip; the decoder's reason is printed.
    if (!decodeObjects(encodeObjects(objects), check, &why)) {
        std::fprintf(stderr, "objects: %s\n", qPrintable(why));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({ { "gshhg", "binned GSHHG coastline file", "file" },
                        { "name", "cartridge name", "text" },
                        { "id", "cartridge id", "text" },
                        { "version", "cartridge version", "n", "1" },
                        { "bounds", "west,south,east,north in degrees", "box" },
                        { "tile", "tile size in degrees", "degrees", "0.25" },
                        { "stations", "station file of the region (tcdconvert --box)", "file" },
                        { "objects", "point objects (JSON)", "file" },
                        { "out", "cartridge directory", "dir" } });
    parser.process(app);
    // Without --bounds the value is empty and splits into one element, which fails the size check.
    const QStringList box = parser.value("bounds").split(',');
    if (!parser.isSet("gshhg") || !parser.isSet("name") || !parser.isSet("id")
        || !parser.isSet("out") || box.size() != 4) {
        // showHelp prints the usage and exits with code 2.
        parser.showHelp(2);
    }
    const double west = box[0].toDouble(), south = box[1].toDouble(), east = box[2].toDouble(),
                 north = box[3].toDouble();
    const double tile = parser.value("tile").toDouble();
    // The negated form also rejects values whose comparisons are all false, such as NaN.
    if (!(west < east && south < north && tile > 0)) {
        std::fprintf(stderr, "bad bounds or tile size\n");
        return 2;
    }

    // Only polygons whose bounds meet the box.
    auto meets = [&](double w, double s, double e, double n) {
        if (s > north || n < south)
            return false;
        for (double shift : { -360.0, 0.0 })
            if (w + shift <= east && e + shift >= west)
                return true;
        return false;
    };
    GshhgData data;
    QString error;
    if (!readGshhg(parser.value("gshhg"), data, &error, meets)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Segments are joined into rings, then each ring's points are smoothed before clipping.
    std::vector<CoastRing> rings = assembleRings(data.segments);
    for (CoastRing &ring : rings)
        ring.points = smoothStaircase(ring.points);

    std::vector<ObjectRecord> objects;
    if (!readObjects(parser.value("stations"), parser.value("objects"), west, south, east, north,
                     objects)) {
        std::fprintf(stderr, "bad station or objects file\n");
        return 1;
    }

    const QDir out(parser.value("out"));
    out.mkpath(QStringLiteral("tiles"));
    std::vector<ManifestTile> tiles;
    int features = 0;
    // The -1e-9 keeps a span that is an exact multiple, blurred by rounding, from gaining a tile:
    // 0.5 / 0.25 gives 2 rows. A span of 0.7 gives 2.8, so 3 columns, and the last one is narrowed
    // below.
    const int nx = int(std::ceil((east - west) / tile - 1e-9));
    const int ny = int(std::ceil((north - south) / tile - 1e-9));
    for (int iy = 0; iy < ny; ++iy)
        for (int ix = 0; ix < nx; ++ix) {
            const double w = west + ix * tile, s = south + iy * tile;
            // The last column and row are cut at the box's edge, so they may be narrower than a
            // tile.
            const double e = std::min(east, w + tile), n = std::min(north, s + tile);
            std::vector<RawFeature> content;
            for (const CoastRing &ring : rings)
                for (double shift : { -360.0, 0.0, 360.0 }) {
                    Ring moved = ring.points;
                    for (auto &p : moved)
                        p.first += shift;
                    const Ring part = clip(moved, w, s, e, n);
                    if (part.empty())
                        continue;
                    RawFeature f;
                    f.kind = uint8_t(ring.level);
                    // The feature's value is the polygon's area from the GSHHG data, rounded,
                    // looked up through the ring's polygonId.
                    f.value = int32_t(std::lround(data.areas[ring.polygonId]));
                    for (const auto &p : part)
                        f.points.emplace_back(micro(p.first), micro(p.second));
                    content.push_back(std::move(f));
                }
            // inBox is half-open, so an object in the box is written into exactly one tile.
            for (size_t i = 0; i < objects.size(); ++i) {
                const ObjectRecord &o = objects[i];
                if (!inBox(o.lon, o.lat, w, s, e, n))
                    continue;
                RawFeature f;
                f.kind = eKindObject;
                f.objectType = o.type;
                // The value is the object's index in the objects file plus one.
                f.value = int32_t(i + 1);
                f.name = o.name;
                f.points = { { o.lon, o.lat } };
                content.push_back(std::move(f));
            }
            // Tiles with no content are neither written nor listed in the manifest.
            if (content.empty())
                continue; // open water or beyond the data: drawn as water
            features += int(content.size());
            // Tile files are named by column and row, relative to the cartridge directory.
            const QString file = QStringLiteral("tiles/%1_%2.onct").arg(ix).arg(iy);
            QFile f(out.filePath(file));
            const QByteArray bytes = encodeTile(content);
            // A short write counts as a failure.
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
                return 1;
            }
            // The manifest entry keeps the tile's actual, possibly narrowed, bounds.
            tiles.push_back({ eLodDetail, w, s, e, n, file });
        }
    QString objectsFile, stationsFile;
    // With no objects, objectsFile stays empty for the manifest.
    if (!objects.empty()) {
        objectsFile = QStringLiteral("objects.onob");
        QFile f(out.filePath(objectsFile));
        const QByteArray bytes = encodeObjects(objects);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write the objects\n");
            return 1;
        }
    }
    if (parser.isSet("stations")) {
        stationsFile = QStringLiteral("stations.tdb");
        // An old copy is removed first, because QFile::copy does not overwrite an existing file.
        QFile::remove(out.filePath(stationsFile));
        if (!QFile::copy(parser.value("stations"), out.filePath(stationsFile))) {
            std::fprintf(stderr, "cannot copy the station file\n");
            return 1;
        }
    }
    QFile manifest(out.filePath(QStringLiteral("manifest")));
    // The version defaults to "1"; text that does not parse gives 0.
    const QByteArray text
        = writeManifest(parser.value("name"), parser.value("id"), parser.value("version").toInt(),
                        west, south, east, north, tiles, objectsFile, stationsFile);
    if (!manifest.open(QIODevice::WriteOnly) || manifest.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write the manifest\n");
        return 1;
    }
    std::printf("%zu rings near the box -> %zu tiles, %d features, %zu objects\n", rings.size(),
                tiles.size(), features, objects.size());
    return 0;
}
