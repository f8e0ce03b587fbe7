#pragma once

#include "depthlayer.h"
#include "tileformat.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/chartobject.h"

#include <QRectF>

#include <atomic>
#include <memory>
#include <vector>

namespace navsdk {

// Levels of detail of the tiles: the coarse and low world maps, cartridges.
enum ETileLod : int { eLodWorldCoarse = 0, eLodWorldLow = 1, eLodDetail = 2 };

struct ChartTile
{
    int lod = eLodDetail;
    QRectF bounds; // Mercator metres, top() is the smallest y
    std::vector<Feature> features;
};

struct Cartridge
{
    CartridgeInfo info;
    QRectF bounds; // Mercator
    std::vector<ChartTile> tiles;
    // Point objects in the order of the object file; a tile's object feature
    // with value n > 0 is objects[n - 1].
    std::vector<std::shared_ptr<const ChartObject>> objects;
    std::shared_ptr<const TideDatabase> stations; // for tide and current objects
};

// What the viewers draw: an immutable snapshot, replaced on every change.
struct ChartData
{
    std::vector<std::shared_ptr<const Cartridge>> cartridges;
    std::shared_ptr<const DepthLayerData> depth; // soundings of the depth logs, or none
    uint64_t generation = 0; // bumped when the charts change
    uint64_t depthGeneration = 0; // bumped when the soundings change
};

// Mercator rectangle of a latitude/longitude box.
QRectF mercatorRect(double west, double south, double east, double north);

// Reads and checks the cartridge in dir (its "manifest" and every tile).
// Returns an ECartridgeResult; on success out holds the cartridge. With a
// budget (bytes still free), each tile is measured from its headers before
// it is decoded and charged its decoded size, the objects and stations
// twice their files' sizes: eCartridgeOverBudget as soon as it would not fit.
// A card's cartridge (cardRoot: the card's mount point, dir at or below it)
// is read below cardRoot without following any link, only from plain files:
// a link is eCartridgePathEscapes, anything else but a file eCartridgeBadTile.
// A set cancel flag stops it before the next tile: eCartridgeCancelled.
int loadCartridge(const QString &dir, int location, std::shared_ptr<Cartridge> &out,
                  QString *error = nullptr, qint64 *budget = nullptr,
                  const QString &cardRoot = QString(), const std::atomic<bool> *cancel = nullptr);

// The manifest text of a cartridge (tools and tests write cartridges).
struct ManifestTile
{
    int lod = eLodDetail;
    double west = 0, south = 0, east = 0, north = 0;
    QString file;
};
// objectsFile and stationsFile are left out of the manifest when empty.
QByteArray writeManifest(const QString &name, const QString &id, int version, double west,
                         double south, double east, double north,
                         const std::vector<ManifestTile> &tiles, const QString &objectsFile = {},
                         const QString &stationsFile = {});

constexpr int kManifestMaxBytes = 64 * 1024;
constexpr int kCartridgeMaxTiles = 4096;
constexpr qint64 kCartridgeMaxBytes = qint64(256) << 20;

} // namespace navsdk
