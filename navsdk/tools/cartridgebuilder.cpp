// Builds a chart cartridge (see navsdk/README.md) from GSHHG's full
// resolution coastline: every ring that meets the cartridge's box, clipped
// to square tiles, with optional point objects.
//
//   navsdk-cartridge --gshhg /usr/share/gmt-gshhg/binned_GSHHS_f.nc
//       --name "Mille Lacs" --id ORDO-MN-MILLELACS --bounds -94.0,46.0,-93.3,46.5
//       --tile 0.25 [--objects objects.tsv] --out resources/NavResources/Chartlets/MilleLacs
//
// objects.tsv: one object a line, "longitude<TAB>latitude<TAB>kind<TAB>name",
// kind as in navsdk::EObjectType.
#include "chartdata.h"
#include "gshhgreader.h"
#include "ringassembler.h"
#include "tileformat.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>

using namespace navsdk;

namespace {

using Ring = std::vector<std::pair<double, double>>;

// Sutherland-Hodgman against one edge of the box at a time. The result runs
// along the box where the ring left it; the renderer does not stroke those edges.
Ring clip(const Ring &ring, double west, double south, double east, double north)
{
    Ring out = ring;
    if (!out.empty() && out.front() == out.back())
        out.pop_back();
    auto clipEdge = [&out](auto inside, auto cross) {
        Ring in;
        in.swap(out);
        for (size_t i = 0; i < in.size(); ++i) {
            const auto &a = in[i];
            const auto &b = in[(i + 1) % in.size()];
            const bool ai = inside(a), bi = inside(b);
            if (ai)
                out.push_back(a);
            if (ai != bi)
                out.push_back(cross(a, b));
        }
    };
    auto atX = [](double x) {
        return [x](const auto &a, const auto &b) {
            return std::pair<double, double>(
                x, a.second + (b.second - a.second) * (x - a.first) / (b.first - a.first));
        };
    };
    auto atY = [](double y) {
        return [y](const auto &a, const auto &b) {
            return std::pair<double, double>(
                a.first + (b.first - a.first) * (y - a.second) / (b.second - a.second), y);
        };
    };
    clipEdge([west](const auto &p) { return p.first >= west; }, atX(west));
    clipEdge([east](const auto &p) { return p.first <= east; }, atX(east));
    clipEdge([south](const auto &p) { return p.second >= south; }, atY(south));
    clipEdge([north](const auto &p) { return p.second <= north; }, atY(north));
    if (out.size() >= 3)
        out.push_back(out.front());
    return out.size() >= 4 ? out : Ring();
}

int32_t micro(double degrees)
{
    return int32_t(std::lround(degrees * 1e6));
}

bool readObjects(const QString &path, std::vector<RawFeature> &objects)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList parts = line.split('\t');
        if (parts.size() < 4)
            return false;
        RawFeature f;
        f.kind = eKindObject;
        f.objectType = uint8_t(parts[2].toInt());
        f.name = parts[3];
        f.points = { { micro(parts[0].toDouble()), micro(parts[1].toDouble()) } };
        objects.push_back(std::move(f));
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
                        { "objects", "point objects (TSV)", "file" },
                        { "out", "cartridge directory", "dir" } });
    parser.process(app);
    const QStringList box = parser.value("bounds").split(',');
    if (!parser.isSet("gshhg") || !parser.isSet("name") || !parser.isSet("id")
        || !parser.isSet("out") || box.size() != 4) {
        parser.showHelp(2);
    }
    const double west = box[0].toDouble(), south = box[1].toDouble(), east = box[2].toDouble(),
                 north = box[3].toDouble();
    const double tile = parser.value("tile").toDouble();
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
    const std::vector<CoastRing> rings = assembleRings(data.segments);

    std::vector<RawFeature> objects;
    if (parser.isSet("objects") && !readObjects(parser.value("objects"), objects)) {
        std::fprintf(stderr, "bad objects file\n");
        return 1;
    }

    const QDir out(parser.value("out"));
    out.mkpath(QStringLiteral("tiles"));
    std::vector<ManifestTile> tiles;
    int features = 0;
    const int nx = int(std::ceil((east - west) / tile - 1e-9));
    const int ny = int(std::ceil((north - south) / tile - 1e-9));
    for (int iy = 0; iy < ny; ++iy)
        for (int ix = 0; ix < nx; ++ix) {
            const double w = west + ix * tile, s = south + iy * tile;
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
                    f.value = int32_t(std::lround(data.areas[ring.polygonId]));
                    for (const auto &p : part)
                        f.points.emplace_back(micro(p.first), micro(p.second));
                    content.push_back(std::move(f));
                }
            for (const RawFeature &o : objects) {
                const double lon = o.points[0].first * 1e-6, lat = o.points[0].second * 1e-6;
                if (lon >= w && lon < e && lat >= s && lat < n)
                    content.push_back(o);
            }
            if (content.empty())
                continue; // open water or beyond the data: drawn as water
            features += int(content.size());
            const QString file = QStringLiteral("tiles/%1_%2.onct").arg(ix).arg(iy);
            QFile f(out.filePath(file));
            const QByteArray bytes = encodeTile(content);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
                return 1;
            }
            tiles.push_back({ eLodDetail, w, s, e, n, file });
        }
    QFile manifest(out.filePath(QStringLiteral("manifest")));
    const QByteArray text
        = writeManifest(parser.value("name"), parser.value("id"), parser.value("version").toInt(),
                        west, south, east, north, tiles);
    if (!manifest.open(QIODevice::WriteOnly) || manifest.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write the manifest\n");
        return 1;
    }
    std::printf("%zu rings near the box -> %zu tiles, %d features\n", rings.size(), tiles.size(),
                features);
    return 0;
}
