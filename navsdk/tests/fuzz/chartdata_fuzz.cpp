// Feeds arbitrary bytes to the chart readers. The first byte chooses the
// reader: 0 modulo 3 for a tile file, 1 for a cartridge manifest (read from a
// directory that also holds one good tile, so that listed tiles get read),
// 2 for an object file, whose accepted objects are then asked for their
// details as the views would.
#include "chartdata.h"
#include "objectfile.h"
#include "tileformat.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace navsdk;

namespace {

QString cartridgeDir()
{
    static QTemporaryDir dir;
    static bool ready = [] {
        QDir(dir.path()).mkpath(QStringLiteral("tiles"));
        RawFeature land;
        land.points = { { 0, 0 }, { 1000000, 0 }, { 1000000, 1000000 }, { 0, 0 } };
        QFile tile(dir.filePath(QStringLiteral("tiles/a.onct")));
        return tile.open(QIODevice::WriteOnly) && tile.write(encodeTile({ land })) > 0;
    }();
    Q_UNUSED(ready);
    return dir.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    if (data[0] % 3 == 0) {
        std::vector<Feature> features;
        decodeTile(bytes, features);
        return 0;
    }
    if (data[0] % 3 == 2) {
        // The size and checksum are made right, so that mutations reach the
        // records instead of stopping at the checksum (tested on its own).
        QByteArray sealed = bytes;
        if (sealed.size() >= 20) {
            const uint32_t size = uint32_t(sealed.size() - 20);
            const uint32_t crc = crc32(sealed.constData() + 20, size);
            for (int i = 0; i < 4; ++i) {
                sealed[12 + i] = char((size >> (8 * i)) & 0xff);
                sealed[16 + i] = char((crc >> (8 * i)) & 0xff);
            }
        }
        std::vector<ObjectRecord> objects;
        if (decodeObjects(sealed, objects))
            for (const ObjectRecord &o : objects)
                QImage::fromData(o.png, "PNG");
        return 0;
    }
    const QString dir = cartridgeDir();
    QFile manifest(dir + QStringLiteral("/manifest"));
    if (!manifest.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    manifest.write(bytes);
    manifest.close();
    std::shared_ptr<Cartridge> cartridge;
    loadCartridge(dir, eLocationCard, cartridge, nullptr, nullptr, dir);
    return 0;
}
