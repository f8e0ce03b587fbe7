#pragma once

// Small chart data written on the fly: cartridges in a temporary directory.
#include "chartdata.h"
#include "tileformat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace navsdk::testing {

inline std::pair<int32_t, int32_t> deg(double lon, double lat)
{
    return { int32_t(std::lround(lon * 1e6)), int32_t(std::lround(lat * 1e6)) };
}

inline RawFeature box(uint8_t kind, double west, double south, double east, double north)
{
    RawFeature f;
    f.kind = kind;
    f.points = { deg(west, south), deg(east, south), deg(east, north), deg(west, north),
                 deg(west, south) };
    return f;
}

inline RawFeature point(uint8_t kind, double lon, double lat, const QString &name, int value = 0,
                        uint8_t objectType = 0)
{
    RawFeature f;
    f.kind = kind;
    f.name = name;
    f.value = value;
    f.objectType = objectType;
    f.points = { deg(lon, lat) };
    return f;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A cartridge of one tile holding features, bounds (west, south, east, north).
inline QString writeCartridge(const QString &dir, const QString &id,
                              const std::vector<RawFeature> &features, double west, double south,
                              double east, double north, int lod = eLodDetail)
{
    ManifestTile tile { lod, west, south, east, north, QStringLiteral("tiles/t0.onct") };
    writeFile(dir + "/tiles/t0.onct", encodeTile(features));
    writeFile(dir + "/manifest", writeManifest(id, id, 1, west, south, east, north, { tile }));
    return dir;
}

// A world of one square continent, 20 degrees either side of (0, 0), with
// a lake in it, as a world map (level of detail "low").
inline QString writeSquareWorld(const QString &dir)
{
    return writeCartridge(dir, QStringLiteral("world"),
                          { box(eKindLand, -20, -20, 20, 20), box(eKindLake, -5, -5, 5, 5) }, -180,
                          -90, 180, 90, eLodWorldLow);
}

} // namespace navsdk::testing
