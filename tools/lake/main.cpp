// The desktop's emulated lake (docs/lake.md).
//
//   ordo-lake grid CHARTLET OUT.lake [PICTURE.png]
//       bakes the bottom of the lake whose outline the chartlet holds into
//       the grid the application embeds, and draws its depth field;
//   ordo-lake card GRID DIR
//       writes what the desktop's first sandbox card holds: the lake's
//       cartridge (contours every metre and every 5 feet, from the grid) in
//       DIR/EmulatedLake
//       and a season of depth logs, driven over the lake, in DIR/DepthLogs.
//
// Everything follows from the seed: the same grid gives the same bytes.
#include "sonar/lakemodel.h"

#include "navsdk/depthinfocollection.h"
#include "tileformat.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {
constexpr uint32_t seed = 0x3A11E7E5;
constexpr double metresPerDegree = 111320.0;
constexpr double pi = 3.14159265358979323846;
// Node spacing: about 115 m east and 111 m north at the lake's latitude.
constexpr int32_t stepLonMicro = 1500;
constexpr int32_t stepLatMicro = 1000;
constexpr int margin = 3; // nodes of land around the outline

using Ring = std::vector<std::pair<double, double>>; // lon, lat

uint32_t hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// A deterministic generator of our own (the standard distributions differ
// between libraries).
class Random
{
public:
    explicit Random(uint32_t s)
        : m_state(uint64_t(s) * 0x9E3779B97F4A7C15ull + 1)
    {
    }
    double uniform() // 0 <= x < 1
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return double(m_state >> 11) * (1.0 / 9007199254740992.0);
    }
    double between(double a, double b) { return a + (b - a) * uniform(); }

private:
    uint64_t m_state;
};

double smoothstep(double a, double b, double x)
{
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Value noise on a lattice of `scale` metres, smoothly interpolated: -1 .. 1.
double valueNoise(double x, double y, double scale, uint32_t salt)
{
    const double gx = x / scale, gy = y / scale;
    const int ix = int(std::floor(gx)), iy = int(std::floor(gy));
    const double fx = smoothstep(0, 1, gx - ix), fy = smoothstep(0, 1, gy - iy);
    const auto at = [salt](int i, int j) {
        return double(hash(uint32_t(i) * 73856093u ^ uint32_t(j) * 19349663u ^ hash(salt)))
            / 2147483647.5 - 1.0;
    };
    const double a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
    const double b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
    return a + (b - a) * fy;
}

double fbm(double x, double y, double scale, uint32_t salt)
{
    return 0.6 * valueNoise(x, y, scale, salt) + 0.3 * valueNoise(x, y, scale / 2.3, salt + 1)
        + 0.1 * valueNoise(x, y, scale / 5.1, salt + 2);
}

bool inside(const Ring &ring, double lon, double lat)
{
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const auto &a = ring[i], &b = ring[j];
        if ((a.second > lat) != (b.second > lat)
            && lon < a.first + (b.first - a.first) * (lat - a.second) / (b.second - a.second))
            in = !in;
    }
    return in;
}

// The lake's pieces and the islands' from every tile of the chartlet.
bool readOutline(const QString &chartlet, std::vector<Ring> &lake, std::vector<Ring> &islands)
{
    QFile manifest(chartlet + QLatin1String("/manifest"));
    if (!manifest.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : manifest.readAll().split('\n')) {
        if (!line.startsWith("tile="))
            continue;
        QFile tile(chartlet + QLatin1Char('/') + QString::fromUtf8(line.split(' ').last()));
        std::vector<navsdk::RawFeature> features;
        if (!tile.open(QIODevice::ReadOnly) || !navsdk::decodeTileRaw(tile.readAll(), features))
            return false;
        for (const navsdk::RawFeature &f : features) {
            if (f.kind != navsdk::eKindLake && f.kind != navsdk::eKindIsland)
                continue;
            Ring ring;
            for (const auto &p : f.points)
                ring.emplace_back(p.first * 1e-6, p.second * 1e-6);
            // The chartlet holds other lakes around it: Mille Lacs is the
            // one within this box.
            const bool millelacs = std::all_of(ring.begin(), ring.end(), [](const auto &p) {
                return p.first > -93.85 && p.first < -93.45 && p.second > 46.10 && p.second < 46.38;
            });
            if (millelacs)
                (f.kind == navsdk::eKindLake ? lake : islands).push_back(std::move(ring));
        }
    }
    return !lake.empty();
}

struct Structure
{
    double x, y; // metres east and north of the grid's corner
    double along, across; // half lengths, metres
    double angle; // radians
    double top; // metres
    double hardness;
};

// Bakes the bottom: a saucer that deepens from the shore to a basin of
// 8-11 m, soft mud flats in the basin, rock reefs and gravel bars that rise
// steeply to 2-4 m, and fish where the bottom changes.
LakeModel bake(const std::vector<Ring> &lake, const std::vector<Ring> &islands)
{
    double west = 180, east = -180, south = 90, north = -90;
    for (const Ring &r : lake) {
        for (const auto &p : r) {
            west = std::min(west, p.first);
            east = std::max(east, p.first);
            south = std::min(south, p.second);
            north = std::max(north, p.second);
        }
    }
    const int32_t w = int32_t(std::floor(west * 1e6 / stepLonMicro) - margin) * stepLonMicro;
    const int32_t s = int32_t(std::floor(south * 1e6 / stepLatMicro) - margin) * stepLatMicro;
    const int columns = int((east * 1e6 - w) / stepLonMicro) + margin + 2;
    const int rows = int((north * 1e6 - s) / stepLatMicro) + margin + 2;
    const double dx = stepLonMicro * 1e-6 * metresPerDegree * std::cos((south + north) / 2 * pi / 180);
    const double dy = stepLatMicro * 1e-6 * metresPerDegree;
    const size_t n = size_t(columns) * rows;

    // Water where a piece of the lake holds the node and no island does.
    std::vector<char> water(n, 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const double lon = (w + c * stepLonMicro) * 1e-6, lat = (s + r * stepLatMicro) * 1e-6;
            const bool wet = std::any_of(lake.begin(), lake.end(),
                                         [&](const Ring &g) { return inside(g, lon, lat); });
            const bool dry = std::any_of(islands.begin(), islands.end(),
                                         [&](const Ring &g) { return inside(g, lon, lat); });
            water[size_t(r * columns + c)] = wet && !dry;
        }
    }
    // Distance to the shore in metres (two chamfer passes).
    std::vector<double> shore(n);
    for (size_t i = 0; i < n; ++i)
        shore[i] = water[i] ? 1e9 : 0.0;
    const double diagonal = std::hypot(dx, dy);
    for (int pass = 0; pass < 2; ++pass) {
        const int step = pass ? -1 : 1;
        for (int r = pass ? rows - 1 : 0; r >= 0 && r < rows; r += step) {
            for (int c = pass ? columns - 1 : 0; c >= 0 && c < columns; c += step) {
                double &d = shore[size_t(r * columns + c)];
                const auto from = [&](int cc, int rr, double cost) {
                    if (cc >= 0 && rr >= 0 && cc < columns && rr < rows)
                        d = std::min(d, shore[size_t(rr * columns + cc)] + cost);
                };
                from(c - step, r, dx);
                from(c, r - step, dy);
                from(c - step, r - step, diagonal);
                from(c + step, r - step, diagonal);
            }
        }
    }

    Random random(seed);
    std::vector<Structure> structures;
    const auto place = [&](int count, double minShore, double along0, double along1, double ratio0,
                           double ratio1, double top0, double top1, double hardness) {
        for (int placed = 0, tries = 0; placed < count && tries < 5000; ++tries) {
            const int c = int(random.uniform() * columns), r = int(random.uniform() * rows);
            if (shore[size_t(r * columns + c)] < minShore)
                continue;
            Structure st;
            st.x = c * dx;
            st.y = r * dy;
            st.along = random.between(along0, along1);
            st.across = st.along * random.between(ratio0, ratio1);
            st.angle = random.between(0, pi);
            st.top = random.between(top0, top1);
            st.hardness = hardness;
            structures.push_back(st);
            ++placed;
        }
    };
    place(22, 1500, 150, 450, 0.45, 0.9, 2.0, 3.2, 0.95); // rock reefs
    place(12, 1200, 500, 1300, 0.12, 0.25, 3.0, 4.0, 0.7); // gravel bars

    std::vector<double> depth(n, 0.0), hardness(n, 0.0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const size_t i = size_t(r * columns + c);
            if (!water[i])
                continue;
            const double x = c * dx, y = r * dy;
            const double basin = 9.5 + 1.8 * fbm(x, y, 7000, seed);
            // A shelf of sand and gravel along the shore, then the slope to the basin.
            const double fromShore = shore[i] - dx / 2;
            double d = 0.6 + (std::clamp(basin, 8.0, 11.0) - 0.6)
                    * std::pow(smoothstep(0, 2600, fromShore), 0.8);
            double h = 0.3 + 0.3 * (1 - smoothstep(300, 1200, fromShore));
            // Mud flats: broad, level, soft patches of the basin.
            const double flat = smoothstep(0.15, 0.35, fbm(x, y, 5000, seed + 10))
                * smoothstep(1800, 3000, fromShore);
            d += (8.6 + 0.1 * valueNoise(x, y, 400, seed + 11) - d) * 0.85 * flat;
            h += (0.08 - h) * flat;
            for (const Structure &st : structures) {
                const double ex = x - st.x, ey = y - st.y;
                const double a = ex * std::cos(st.angle) + ey * std::sin(st.angle);
                const double b = -ex * std::sin(st.angle) + ey * std::cos(st.angle);
                const double radius = std::hypot(a / st.along, b / st.across);
                if (radius > 2.0)
                    continue;
                // A steep edge: from the top to the surrounding bottom within
                // about half the structure's width.
                const double rise = 1.0 - smoothstep(0.7, 1.35, radius);
                const double top = st.top + 0.5 * (valueNoise(x, y, 120, seed + 20) + 0.4);
                d = std::min(d, d + (top - d) * rise);
                h = std::max(h, h + (st.hardness - h) * smoothstep(1.5, 0.9, radius));
            }
            depth[i] = std::max(d, 0.3);
            hardness[i] = std::clamp(h, 0.0, 1.0);
        }
    }

    std::vector<LakeModel::Node> nodes(n);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const size_t i = size_t(r * columns + c);
            if (!water[i])
                continue;
            const auto at = [&](int cc, int rr) {
                cc = std::clamp(cc, 0, columns - 1);
                rr = std::clamp(rr, 0, rows - 1);
                const size_t j = size_t(rr * columns + cc);
                return water[j] ? depth[j] : depth[i];
            };
            const double slope = std::hypot((at(c + 1, r) - at(c - 1, r)) / (2 * dx),
                                            (at(c, r + 1) - at(c, r - 1)) / (2 * dy));
            // Walleye hold on drop-offs and hard bottom between 3 and 10 m.
            const double band = smoothstep(2.5, 4.0, depth[i]) * (1 - smoothstep(9.5, 11.0, depth[i]));
            const double fish = std::clamp(slope * 40.0, 0.0, 1.0) * (0.5 + 0.5 * hardness[i]) * band
                + 0.05;
            nodes[i].depthCm = uint16_t(std::lround(depth[i] * 100));
            nodes[i].hardness = uint8_t(std::lround(hardness[i] * 255));
            nodes[i].fish = uint8_t(std::lround(std::min(fish, 1.0) * 255));
        }
    }
    LakeModel model;
    model.setGrid(seed, w, s, stepLonMicro, stepLatMicro, columns, rows, std::move(nodes));
    return model;
}

QColor depthColour(double depth)
{
    // Shallow warm to deep cool, as the chart's depth layer.
    const QColor stops[] = { QColor(250, 226, 140), QColor(160, 214, 180), QColor(80, 170, 200),
                             QColor(40, 110, 180), QColor(20, 50, 120) };
    const double t = std::clamp(depth / 11.0, 0.0, 1.0) * 4.0;
    const int i = std::min(int(t), 3);
    const double f = t - i;
    return QColor::fromRgbF(stops[i].redF() + (stops[i + 1].redF() - stops[i].redF()) * f,
                            stops[i].greenF() + (stops[i + 1].greenF() - stops[i].greenF()) * f,
                            stops[i].blueF() + (stops[i + 1].blueF() - stops[i].blueF()) * f);
}

bool drawPicture(const LakeModel &model, const QString &path)
{
    constexpr int scale = 2;
    QImage image(model.columns() * scale, model.rows() * scale, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double lon = model.west() + (x + 0.5) / scale * model.stepLon();
            const double lat = model.south() + (image.height() - y - 0.5) / scale * model.stepLat();
            const LakeModel::Bottom b = model.at(lat, lon);
            QColor colour = b.depth > LakeModel::shoreDepth ? depthColour(b.depth) : QColor(214, 200, 170);
            if (b.depth > LakeModel::shoreDepth && b.hardness > 0.8)
                colour = colour.darker(125); // rock
            image.setPixel(x, y, colour.rgb());
        }
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(13);
    p.setFont(font);
    for (int i = 0; i <= 11; i += 1) {
        const int x = 10 + i * 18, y = image.height() - 30;
        p.fillRect(x, y, 18, 12, depthColour(i));
        if (i % 2 == 0) {
            p.setPen(Qt::black);
            p.drawText(x, y + 26, QString::number(i));
        }
    }
    p.drawText(10, image.height() - 36, QStringLiteral("depth, m (darker: rock)"));
    return image.save(path);
}

// Contour lines at `level` metres by marching squares, chained into lines.
std::vector<Ring> contours(const LakeModel &model, double level)
{
    using Key = std::pair<int, int>; // a crossing: edge id and node index
    std::map<Key, std::vector<Key>> links;
    std::map<Key, std::pair<double, double>> points;
    const auto depthAt = [&](int c, int r) { return model.node(c, r).depthCm * 0.01; };
    const auto crossing = [&](int c0, int r0, int c1, int r1) {
        const Key key { c0 == c1 ? 1 : 0, r0 * model.columns() + c0 };
        const double a = depthAt(c0, r0), b = depthAt(c1, r1);
        const double t = (level - a) / (b - a);
        points[key] = { model.west() + (c0 + (c1 - c0) * t) * model.stepLon(),
                        model.south() + (r0 + (r1 - r0) * t) * model.stepLat() };
        return key;
    };
    for (int r = 0; r + 1 < model.rows(); ++r) {
        for (int c = 0; c + 1 < model.columns(); ++c) {
            std::vector<Key> cut;
            const int corners[4][2] = { { c, r }, { c + 1, r }, { c + 1, r + 1 }, { c, r + 1 } };
            for (int k = 0; k < 4; ++k) {
                const auto *p = corners[k], *q = corners[(k + 1) % 4];
                if ((depthAt(p[0], p[1]) < level) != (depthAt(q[0], q[1]) < level)) {
                    // Each edge keyed by its lower-left node.
                    const bool flip = q[0] < p[0] || q[1] < p[1];
                    cut.push_back(flip ? crossing(q[0], q[1], p[0], p[1])
                                       : crossing(p[0], p[1], q[0], q[1]));
                }
            }
            for (size_t k = 0; k + 1 < cut.size(); k += 2) {
                links[cut[k]].push_back(cut[k + 1]);
                links[cut[k + 1]].push_back(cut[k]);
            }
        }
    }
    std::vector<Ring> lines;
    std::map<Key, bool> used;
    // Open lines first (from their ends), then closed loops.
    for (int closedPass = 0; closedPass < 2; ++closedPass) {
        for (const auto &entry : links) {
            if (used[entry.first] || (!closedPass && entry.second.size() != 1))
                continue;
            Ring line;
            Key at = entry.first;
            while (true) {
                used[at] = true;
                line.push_back(points[at]);
                const auto &next = links[at];
                auto it = std::find_if(next.begin(), next.end(), [&](const Key &k) { return !used[k]; });
                if (it == next.end()) {
                    if (closedPass)
                        line.push_back(points[entry.first]);
                    break;
                }
                at = *it;
            }
            if (line.size() >= 4)
                lines.push_back(std::move(line));
        }
    }
    return lines;
}

// One tile of the chartlet: its manifest line's box and file, and its shores
// (land, lakes, islands, ponds).
struct ShoreTile
{
    QString box;
    QString file;
    std::vector<navsdk::RawFeature> shores;
};

// The chartlet's tiles with their shores. The cartridge keeps the chartlet's
// tiling: a shore cut at a tile's edge is then not drawn as a coast there.
bool readShores(const QString &chartlet, std::vector<ShoreTile> &tiles)
{
    QFile manifest(chartlet + QLatin1String("/manifest"));
    if (!manifest.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : manifest.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (!line.startsWith("tile=") || fields.size() != 3)
            continue;
        ShoreTile t { QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2]), {} };
        QFile tile(chartlet + QLatin1Char('/') + t.file);
        std::vector<navsdk::RawFeature> features;
        if (!tile.open(QIODevice::ReadOnly) || !navsdk::decodeTileRaw(tile.readAll(), features))
            return false;
        for (navsdk::RawFeature &f : features)
            if (f.kind >= navsdk::eKindLand && f.kind <= navsdk::eKindPond)
                t.shores.push_back(std::move(f));
        tiles.push_back(std::move(t));
    }
    return !tiles.empty();
}

// Every tile holds its shores under all the contours: the engine draws each
// tile's own box only.
bool writeCartridge(const LakeModel &model, const QString &dir, std::vector<ShoreTile> tiles)
{
    // Two sets of contours, every metre and every 5 feet: each unit's chart
    // shows lines and labels at its own round depths.
    std::vector<navsdk::RawFeature> contourFeatures;
    const struct
    {
        uint8_t set;
        double stepM;
        int count;
    } sets[] = { { navsdk::eContourMetres, 1.0, 11 }, { navsdk::eContourFeet, 5 * 0.3048, 7 } };
    for (const auto &set : sets)
        for (int k = 1; k <= set.count; ++k) {
            const double level = k * set.stepM;
            for (const Ring &line : contours(model, level)) {
                navsdk::RawFeature f;
                f.kind = navsdk::eKindContour;
                f.objectType = set.set;
                f.value = int32_t(std::lround(level * 100));
                for (const auto &p : line)
                    f.points.emplace_back(int32_t(std::lround(p.first * 1e6)),
                                          int32_t(std::lround(p.second * 1e6)));
                contourFeatures.push_back(std::move(f));
            }
        }
    if (!QDir().mkpath(dir + QLatin1String("/tiles")))
        return false;
    QString lines;
    double west = 180, south = 90, east = -180, north = -90;
    for (ShoreTile &t : tiles) {
        std::vector<navsdk::RawFeature> features = std::move(t.shores);
        features.insert(features.end(), contourFeatures.begin(), contourFeatures.end());
        QFile tile(dir + QLatin1Char('/') + t.file);
        if (!tile.open(QIODevice::WriteOnly) || tile.write(navsdk::encodeTile(features)) < 0)
            return false;
        const QStringList corners = t.box.split(QLatin1Char(','));
        if (corners.size() != 4)
            return false;
        west = std::min(west, corners[0].toDouble());
        south = std::min(south, corners[1].toDouble());
        east = std::max(east, corners[2].toDouble());
        north = std::max(north, corners[3].toDouble());
        lines += QStringLiteral("tile=2 %1 %2\n").arg(t.box, t.file);
    }
    const QString box = QStringLiteral("%1,%2,%3,%4").arg(west).arg(south).arg(east).arg(north);
    QFile manifest(dir + QLatin1String("/manifest"));
    return manifest.open(QIODevice::WriteOnly)
        && manifest.write(QStringLiteral("ordo-chart-cartridge 1\n"
                                         "# Emulated lake: not for navigation\n"
                                         "name=Emulated lake (Mille Lacs)\n"
                                         "id=ORDO-EMULATED-LAKE\nversion=1\nbounds=%1\n%2")
                              .arg(box, lines)
                              .toUtf8())
        > 0;
}

// A season: a day on the ice every few days, driving from spot to spot where
// fish hold, graphing each spot before fishing it, sounding all the way.
bool writeSeason(const LakeModel &model, const QString &dir)
{
    Random random(model.seed() ^ 0x5EA50Au);
    const double dxPerDegree = metresPerDegree * std::cos(46.25 * pi / 180);
    const auto randomWater = [&](double minFish) {
        for (int tries = 0; tries < 100000; ++tries) {
            const double lon = model.west() + random.uniform() * (model.columns() - 1) * model.stepLon();
            const double lat = model.south() + random.uniform() * (model.rows() - 1) * model.stepLat();
            const LakeModel::Bottom b = model.at(lat, lon);
            if (b.depth > 1.5 && b.fish >= minFish)
                return std::make_pair(lat, lon);
        }
        return std::make_pair(0.0, 0.0);
    };
    QJsonObject information;
    information.insert(QStringLiteral("vessel"), QStringLiteral("Emulated lake - not for navigation"));
    information.insert(QStringLiteral("software"), QStringLiteral("ordo-lake"));
    information.insert(QStringLiteral("sounder"), QStringLiteral("emulated"));
    information.insert(QStringLiteral("transducerOffsetM"), 0.0);
    QDateTime day(QDate(2025, 12, 20), QTime(14, 0), Qt::UTC);
    for (int trip = 0; trip < 24; ++trip, day = day.addDays(3 + int(random.uniform() * 3))) {
        std::vector<navsdk::Sounding> soundings;
        // The model's depth within a few centimetres, where there is water.
        const auto sound = [&](double lat, double lon, qint64 utcMs, double metresPerSecond) {
            const LakeModel::Bottom b = model.at(lat, lon);
            if (b.depth <= LakeModel::shoreDepth)
                return;
            navsdk::Sounding s;
            s.utcMs = utcMs;
            s.latitude = lat;
            s.longitude = lon;
            s.depthM = std::round((b.depth + 0.06 * (random.uniform() - 0.5)) * 100) / 100;
            s.temperatureC = std::round((2.5 + random.uniform()) * 10) / 10;
            s.fixQuality = 1;
            s.speedKn = std::round(metresPerSecond / 0.514444 * 10) / 10;
            soundings.push_back(s);
        };
        auto here = randomWater(0.0);
        qint64 t = day.toMSecsSinceEpoch() + qint64(random.uniform() * 3600) * 1000;
        for (int spot = 0; spot < 5; ++spot) {
            const auto there = randomWater(0.35);
            const double east = (there.second - here.second) * dxPerDegree;
            const double northM = (there.first - here.first) * metresPerDegree;
            const double distance = std::hypot(east, northM);
            const double speed = random.between(8.0, 14.0); // snowmobile, m/s
            // One sounding every 2 s on the way; crossing land is left out.
            const int steps = std::max(1, int(distance / speed / 2));
            for (int k = 0; k <= steps; ++k, t += 2000) {
                const double f = double(k) / steps;
                sound(here.first + (there.first - here.first) * f,
                      here.second + (there.second - here.second) * f, t, speed);
            }
            // Graphing the spot before drilling: passes to and fro across
            // it at 4 m/s, 40 m apart, a sounding a second.
            const double turn = random.between(0, pi);
            for (int pass = -4; pass < 4; ++pass) {
                for (int metres = -200; metres <= 200; metres += 4, t += 1000) {
                    const double along = pass % 2 ? -metres : metres, across = pass * 40.0 + 20.0;
                    const double east = along * std::cos(turn) - across * std::sin(turn);
                    const double north = along * std::sin(turn) + across * std::cos(turn);
                    sound(there.first + north / metresPerDegree, there.second + east / dxPerDegree, t,
                          4.0);
                }
            }
            t += 20 * 60 * 1000; // fishing the spot
            here = there;
        }
        navsdk::DepthInfoCollectionWidget::LogHistory::Log written;
        if (navsdk::DepthInfoCollectionWidget::WriteLog(dir, soundings, information, written) <= 0)
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    // The picture's text needs fonts, which need a GUI application; no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("grid")) {
        std::vector<Ring> lake, islands;
        if (!readOutline(args[2], lake, islands)) {
            std::fprintf(stderr, "cannot read the outline in %s\n", qPrintable(args[2]));
            return 1;
        }
        const LakeModel model = bake(lake, islands);
        QFile out(args[3]);
        if (!out.open(QIODevice::WriteOnly) || out.write(model.serialize()) < 0)
            return 1;
        return args.size() < 5 || drawPicture(model, args[4]) ? 0 : 1;
    }
    if (args.size() == 5 && args[1] == QLatin1String("card")) {
        LakeModel model;
        if (!model.load(args[2])) {
            std::fprintf(stderr, "cannot read the grid %s\n", qPrintable(args[2]));
            return 1;
        }
        std::vector<ShoreTile> shores;
        if (!readShores(args[4], shores)) {
            std::fprintf(stderr, "cannot read the shores in %s\n", qPrintable(args[4]));
            return 1;
        }
        QDir(args[3]).removeRecursively();
        const QString logs = args[3] + QLatin1String("/DepthLogs");
        return QDir().mkpath(logs)
                && writeCartridge(model, args[3] + QLatin1String("/EmulatedLake"), std::move(shores))
                && writeSeason(model, logs)
            ? 0
            : 1;
    }
    std::fprintf(stderr,
                 "usage: %s grid CHARTLET OUT.lake [PICTURE.png] | card GRID DIR CHARTLET\n",
                 argv[0]);
    return 2;
}
