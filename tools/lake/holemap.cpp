// How well a map drawn from holes alone shows the emulated lake's bottom.
//
//   ordo-holemap GRID [CARTRIDGE PICTURE.png]
//
// picks places on the lake (the steepest reef drop-offs and the flattest mud
// flat), drills a square of holes over each at 20 m and at 50 m, reads each
// hole's depth from the lake, builds the depth layer's surface from the
// holes and compares it with the lake inside the holes' hull: the median and
// 95th-percentile depth error, and the share of the surface's 1 m contours
// that lie within one hole spacing of the lake's own. Each square is drilled
// twice: holes read exactly where they are, and holes as an angler marks
// them (the receiver off by about 2 m, each reading off by up to 3 cm).
// Prints a Markdown table. With the lake's cartridge, also draws the first
// drop-off's 20 m holes as the chart shows them, in metres and in feet.
#include "sonar/lakemodel.h"

#include "holesurface.h"
#include "tilerasterizer.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/chartsettings.h"
#include "navsdk/depthinfocollection.h"
#include "navsdk/geo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr double kMetresPerDegree = navsdk::kEarthRadius * M_PI / 180;
constexpr double kPatchM = 300.0; // the side of a square of holes
constexpr double kStepM = 1.0; // the comparison's grid

struct Place
{
    const char *kind;
    double latitude, longitude;
};

// Metres east and north of a place, as latitude and longitude.
struct Frame
{
    double latitude, longitude;
    double lat(double north) const { return latitude + north / kMetresPerDegree; }
    double lon(double east) const
    {
        return longitude + east / (kMetresPerDegree * std::cos(latitude * M_PI / 180));
    }
};

// The steepest two drop-offs between 3 and 8 m (2 km apart at least) and the
// flattest basin between 8 and 9.5 m, each with a whole square of water
// around it.
std::vector<Place> choosePlaces(const LakeModel &lake)
{
    const double dx = lake.stepLon() * kMetresPerDegree * std::cos(46.2 * M_PI / 180);
    const double dy = lake.stepLat() * kMetresPerDegree;
    struct Node
    {
        double slope, depth, lat, lon;
    };
    std::vector<Node> nodes;
    for (int r = 1; r + 1 < lake.rows(); ++r)
        for (int c = 1; c + 1 < lake.columns(); ++c) {
            const auto d = [&](int cc, int rr) { return lake.node(cc, rr).depthCm * 0.01; };
            const Node n { std::hypot((d(c + 1, r) - d(c - 1, r)) / (2 * dx),
                                      (d(c, r + 1) - d(c, r - 1)) / (2 * dy)),
                           d(c, r), lake.south() + r * lake.stepLat(),
                           lake.west() + c * lake.stepLon() };
            const Frame f { n.lat, n.lon };
            bool wet = true;
            for (const double e : { -kPatchM, 0.0, kPatchM })
                for (const double s : { -kPatchM, 0.0, kPatchM })
                    wet = wet && lake.at(f.lat(s), f.lon(e)).depth > 1.0f;
            if (wet)
                nodes.push_back(n);
        }
    std::vector<Place> places;
    std::sort(nodes.begin(), nodes.end(),
              [](const Node &a, const Node &b) { return a.slope > b.slope; });
    for (const Node &n : nodes) {
        if (n.depth < 3 || n.depth > 8)
            continue;
        bool apart = true;
        for (const Place &p : places)
            apart = apart
                && std::hypot((p.latitude - n.lat) * kMetresPerDegree,
                              (p.longitude - n.lon) * kMetresPerDegree * 0.69)
                    > 2000;
        if (apart)
            places.push_back({ "drop-off", n.lat, n.lon });
        if (places.size() == 2)
            break;
    }
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (it->depth >= 8 && it->depth <= 9.5) {
            places.push_back({ "flat", it->lat, it->lon });
            break;
        }
    return places;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return NAN;
    const size_t k = std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5));
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return v[k];
}

// Where a field crosses a level along the rows and columns of its grid.
std::vector<std::pair<double, double>> crossings(const std::vector<double> &field, int n,
                                                 double origin, double level)
{
    std::vector<std::pair<double, double>> out;
    const auto at = [&](int i, int j) { return field[size_t(j * n + i)]; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            for (const auto &[di, dj] : { std::pair(1, 0), std::pair(0, 1) }) {
                if (i + di >= n || j + dj >= n)
                    continue;
                const double a = at(i, j), b = at(i + di, j + dj);
                if (std::isnan(a) || std::isnan(b) || (a >= level) == (b >= level))
                    continue;
                const double t = (level - a) / (b - a);
                out.emplace_back(origin + (i + di * t) * kStepM, origin + (j + dj * t) * kStepM);
            }
    return out;
}

struct Result
{
    int holes = 0;
    double coverage = 0, median = 0, p95 = 0, contourShare = 0;
    int contourPoints = 0;
};

std::vector<navsdk::HoleDepth> drill(const LakeModel &lake, const Place &place, double spacing,
                                     bool marked)
{
    const Frame f { place.latitude, place.longitude };
    std::mt19937 random(0x401E5);
    std::normal_distribution<double> fixError(0.0, marked ? 2.0 : 0.0);
    std::uniform_real_distribution<double> readError(marked ? -0.03 : 0.0, marked ? 0.03 : 0.0);
    std::vector<navsdk::HoleDepth> holes;
    for (double n = -kPatchM / 2; n <= kPatchM / 2 + 1e-9; n += spacing)
        for (double e = -kPatchM / 2; e <= kPatchM / 2 + 1e-9; e += spacing) {
            const double depth = lake.at(f.lat(n), f.lon(e)).depth + readError(random);
            const double markedNorth = n + fixError(random), markedEast = e + fixError(random);
            holes.push_back({ f.lat(markedNorth), f.lon(markedEast), depth });
        }
    return holes;
}

Result measure(const LakeModel &lake, const Place &place, double spacing, bool marked)
{
    const Frame f { place.latitude, place.longitude };
    Result r;
    const std::vector<navsdk::HoleDepth> holes = drill(lake, place, spacing, marked);
    r.holes = int(holes.size());
    const auto surface = navsdk::HoleSurface::build(holes);
    if (!surface)
        return r;

    // The lake and the surface on a 1 m grid reaching a hole spacing past
    // the holes, where the lake's contours may lie.
    const double origin = -kPatchM / 2 - spacing;
    const int n = int((kPatchM + 2 * spacing) / kStepM) + 1;
    std::vector<double> model(size_t(n * n)), map(size_t(n * n));
    std::vector<double> errors;
    int inside = 0, patch = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double e = origin + i * kStepM, s = origin + j * kStepM;
            const double lat = f.lat(s), lon = f.lon(e);
            model[size_t(j * n + i)] = lake.at(lat, lon).depth;
            map[size_t(j * n + i)]
                = surface->depthAt(navsdk::LongitudeToMM(lon), navsdk::LatitudeToMM(lat));
            if (std::abs(e) <= kPatchM / 2 && std::abs(s) <= kPatchM / 2) {
                ++patch;
                if (!std::isnan(map[size_t(j * n + i)])) {
                    ++inside;
                    errors.push_back(std::abs(map[size_t(j * n + i)] - model[size_t(j * n + i)]));
                }
            }
        }
    r.coverage = double(inside) / patch;
    r.median = percentile(errors, 0.5);
    r.p95 = percentile(errors, 0.95);

    int near = 0;
    for (int level = 1; level <= 15; ++level) {
        const auto drawn = crossings(map, n, origin, level);
        const auto truth = crossings(model, n, origin, level);
        for (const auto &[x, y] : drawn) {
            double closest = INFINITY;
            for (const auto &[tx, ty] : truth)
                closest = std::min(closest, std::hypot(tx - x, ty - y));
            near += closest <= spacing;
        }
        r.contourPoints += int(drawn.size());
    }
    r.contourShare = r.contourPoints ? double(near) / r.contourPoints : NAN;
    return r;
}

// Three by three tiles of zoom 17 around the place, in metres and in feet,
// side by side.
bool drawPicture(const QString &cartridge, const std::vector<navsdk::HoleDepth> &holes,
                 const Place &place, const QString &path)
{
    navsdk::CartridgeManager manager;
    const QFileInfo info(cartridge);
    if (manager.InitResources(info.absolutePath()) != navsdk::eCartridgeOk
        || manager.AddCartridge(info.fileName(), navsdk::eLocationCard, {}) != navsdk::eCartridgeOk)
        return false;
    navsdk::DepthInfoCollectionWidget collection(manager);
    collection.setHoleDepths(holes);
    navsdk::ChartSettings settings;
    settings.SetSonarChartLiveState(navsdk::eLiveHistory);
    const int z = 17, n = 3;
    const double size = 2 * navsdk::kMercatorHalfWorld / (1 << z);
    const int x0
        = int(std::floor((navsdk::LongitudeToMM(place.longitude) + navsdk::kMercatorHalfWorld)
                         / size))
        - 1;
    const int y0 = int(std::floor(
                       (navsdk::kMercatorHalfWorld - navsdk::LatitudeToMM(place.latitude)) / size))
        - 1;
    QImage picture(2 * n * navsdk::kTilePixels, n * navsdk::kTilePixels, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (const navsdk::EDepthUnit unit : { navsdk::eDepthMeters, navsdk::eDepthFeet }) {
        manager.GetGlobalSettings().SetDepthUnit(unit);
        // The lake's depths across the whole ramp, in the unit's figures.
        settings.SetSonarChartLiveMinDepth(unit == navsdk::eDepthFeet ? 40 : 12);
        const auto style = navsdk::ChartStyle::from(settings, manager.GetGlobalSettings());
        const auto data = manager.GetChartData();
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                painter.drawImage((unit == navsdk::eDepthFeet ? n : 0) * navsdk::kTilePixels
                                      + i * navsdk::kTilePixels,
                                  j * navsdk::kTilePixels,
                                  navsdk::rasterizeTile(*data, style, { z, x0 + i, y0 + j }));
    }
    painter.end();
    return picture.save(path);
}

} // namespace

int main(int argc, char **argv)
{
    // The picture's labels need fonts, which need a GUI application; no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    LakeModel lake;
    if ((argc != 2 && argc != 4) || !lake.load(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr,
                     "usage: %s GRID [CARTRIDGE PICTURE.png] (the emulated lake, e.g. "
                     "resources/lake/millelacs.lake build/lakecard/EmulatedLake)\n",
                     argv[0]);
        return 2;
    }
    const std::vector<Place> places = choosePlaces(lake);
    std::printf(
        "| place | position | spacing | holes | hull covers | median error | 95th pct error "
        "| 1 m contours within a spacing |\n|---|---|---|---|---|---|---|---|\n");
    for (const Place &place : places)
        for (const double spacing : { 20.0, 50.0 })
            for (const bool marked : { false, true }) {
                const Result r = measure(lake, place, spacing, marked);
                const QByteArray share = r.contourPoints
                    ? QByteArray::number(100 * r.contourShare, 'f', 1) + " %"
                    : QByteArray("no contour");
                std::printf(
                    "| %s | %.5f, %.5f | %.0f m%s | %d | %.0f %% | %.3f m | %.3f m | %s |\n",
                    place.kind, place.latitude, place.longitude, spacing,
                    marked ? " as marked" : "", r.holes, 100 * r.coverage, r.median, r.p95,
                    share.constData());
            }

    // What a change of the holes costs: a season's worth, triangulated.
    for (const int side : { 16, 32, 64 }) {
        std::vector<navsdk::HoleDepth> holes;
        const Frame f { 46.25, -93.65 };
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
                holes.push_back({ f.lat(j * 20.0), f.lon(i * 20.0),
                                  lake.at(f.lat(j * 20.0), f.lon(i * 20.0)).depth });
        QElapsedTimer timer;
        timer.start();
        const auto surface = navsdk::HoleSurface::build(holes);
        std::printf("\n%d holes: surface of %zu triangles built in %.1f ms", side * side,
                    surface ? surface->triangleCount() : size_t(0), timer.nsecsElapsed() / 1e6);
    }
    std::printf("\n");
    if (argc == 4 && !places.empty()
        && !drawPicture(QString::fromLocal8Bit(argv[2]), drill(lake, places[0], 20, true),
                        places[0], QString::fromLocal8Bit(argv[3]))) {
        std::fprintf(stderr, "cannot draw %s over %s\n", argv[3], argv[2]);
        return 1;
    }
    return 0;
}
