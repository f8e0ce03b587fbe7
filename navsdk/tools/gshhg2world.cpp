// Converts a binned GSHHG coastline file into the engine's world map tile:
// whole closed rings with their levels (land, lake, island in lake, pond);
// the value of each ring is its area in km^2, negative for river-lakes.
//
//   navsdk-gshhg /usr/share/gmt-gshhg/binned_GSHHS_l.nc world_l.onct [gmt-dump.txt]
//
// With a dump of `gmt coast -R-180/180/-90/90 -Dl -M -W` it also checks that
// every vertex of the dump is a vertex of the converted rings.
#include "gshhgreader.h"
#include "ringassembler.h"

#include "tileformat.h"

#include <QFile>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <unordered_set>

using namespace navsdk;

namespace {

long long vertexKey(double lon, double lat)
{
    // 1e-5 degree cells, longitude modulo 360.
    long long x = std::llround(lon * 1e5) % 36000000LL;
    if (x < 0)
        x += 36000000LL;
    return x * 100000000LL + std::llround(lat * 1e5);
}

int checkAgainstDump(const QString &path, const std::vector<CoastRing> &rings)
{
    std::unordered_set<long long> ours;
    for (const CoastRing &r : rings)
        for (const auto &p : r.points)
            ours.insert(vertexKey(p.first, p.second));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return -1;
    }
    long long total = 0, missing = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('>') || line.startsWith('#'))
            continue;
        const QList<QByteArray> parts
            = line.split('\t').size() >= 2 ? line.split('\t') : line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        ++total;
        const double lon = parts[0].toDouble(), lat = parts[1].toDouble();
        // GMT prints about 1e-6 degree: a vertex on a rounding edge may land
        // in the next 1e-5 cell.
        bool found = false;
        for (double dx : { 0.0, -1e-5, 1e-5 })
            for (double dy : { 0.0, -1e-5, 1e-5 })
                found = found || ours.count(vertexKey(lon + dx, lat + dy));
        if (!found && ++missing <= 5)
            std::printf("missing %.7f %.7f\n", lon, lat);
    }
    std::printf("check: %lld of %lld dump vertices missing\n", missing, total);
    return missing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s binned_GSHHS_x.nc out.onct [gmt-dump.txt]\n", argv[0]);
        return 2;
    }
    GshhgData data;
    QString error;
    if (!readGshhg(QString::fromLocal8Bit(argv[1]), data, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    int unclosed = 0;
    const std::vector<CoastRing> rings = assembleRings(data.segments, &unclosed);
    std::vector<RawFeature> features;
    long long points = 0;
    int perLevel[5] = {};
    for (const CoastRing &ring : rings) {
        RawFeature f;
        f.kind = uint8_t(ring.level);
        f.value = int32_t(std::lround(data.areas[ring.polygonId]));
        for (const auto &p : ring.points)
            f.points.emplace_back(int32_t(std::lround(p.first * 1e6)),
                                  int32_t(std::lround(p.second * 1e6)));
        points += static_cast<long long>(f.points.size());
        ++perLevel[std::min(ring.level, 4)];
        features.push_back(std::move(f));
    }
    const QByteArray bytes = encodeTile(features);
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%zu pieces -> %zu rings (%d land, %d lake, %d island, %d pond), %lld points, "
                "%d unclosed, %d bytes\n",
                data.segments.size(), rings.size(), perLevel[1], perLevel[2], perLevel[3],
                perLevel[4], points, unclosed, int(bytes.size()));
    if (argc > 3)
        return checkAgainstDump(QString::fromLocal8Bit(argv[3]), rings);
    return unclosed == 0 ? 0 : 1;
}
