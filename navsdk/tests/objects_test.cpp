/*
 * Exercises chart objects from file bytes up to what the viewer shows. The object file encoder and
 * decoder are checked directly: a round trip keeps every field, and malformed records or damaged
 * bytes are refused without touching the caller's output. ObjectCartridgeTest writes whole
 * cartridges into a temporary directory: a tile whose point features link to object records, the
 * object file, a station file and a manifest. These are mounted through CartridgeManager and
 * looked up with ChartViewer::QuickInfo at the view's centre. SetUp must init resources before any
 * AddCartridge. Further tests walk PilotBook sections, read the shipped cartridges, and paint the
 * tide gauge and current arrow symbols at chosen times.
 */
#include "fixtures.h"
#include "objectfile.h"
#include "objectsymbol.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/chartviewer.h"
#include "navsdk/tidedatabase.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include <functional>

using namespace navsdk;
using namespace navsdk::testing;

namespace {

// A path given at compile time. The station file and the shipped chartlets are read from under it.
const QString kResources = QStringLiteral(NAVSDK_RESOURCES);
// The shipped sample port's texts must contain this phrase; matching ignores case.
const QString kNotForNavigation = QStringLiteral("sample data — not for navigation");

// A 4 by 3 PNG made in memory. QuickInfo later checks that its image comes back at that size.
QByteArray tinyPng()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A port linked to a photo, a generic object and a tide station: every field
// of the object file in use.
std::vector<ObjectRecord> sampleRecords()
{
    ObjectRecord photo;
    photo.type = eObjectPhoto;
    // Coordinates are in millionths of a degree: cartridge() multiplies by 1e-6, so -80133500 is
    // -80.1335°.
    photo.lon = -80133500;
    photo.lat = 25765200;
    photo.name = QStringLiteral("Entrance");
    // The decoder accepts a direction only on photos and only up to 359.
    photo.viewDirection = 110;
    photo.png = tinyPng();
    ObjectRecord port;
    port.type = eObjectPort;
    port.lon = -80139200;
    port.lat = 25770800;
    port.name = QStringLiteral("Marina ⚓");
    port.description = QStringLiteral("Sample");
    port.mainPortName = QStringLiteral("Miami Beach");
    port.services = QStringList { "Fuel: diesel", "Water: yes" };
    port.dockage = QStringList { "Berths: 400" };
    port.pilotBooks = { { QStringLiteral("Book"),
                          { QStringLiteral("<p>1</p>"), QStringLiteral("<p>2</p>"),
                            QStringLiteral("<p>3</p>") } } };
    // Indexes into the record list; 0 is the photo record. The decoder refuses indexes past the
    // end, indexes to a non-photo, and a record linking to itself.
    port.photos = { 0 };
    ObjectRecord reef;
    reef.type = eObjectGeneric;
    reef.lon = -80095000;
    reef.lat = 25700000;
    reef.name = QStringLiteral("Reef");
    reef.attributes = QStringList { "Depth: 12 m" };
    ObjectRecord tide;
    tide.type = eObjectTide;
    tide.lon = -80130000;
    tide.lat = 25763300;
    tide.name = QStringLiteral("Government Cut");
    tide.stationId = QStringLiteral("NOS:8723165");
    // The tests rely on this order: r[0] photo, r[1] port, r[2] generic, r[3] tide.
    return { photo, port, reef, tide };
}

class ObjectCartridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture's directory must exist and resources must load before any cartridge is
        // added.
        ASSERT_TRUE(root.isValid());
        ASSERT_EQ(manager.InitResources(root.path()), eCartridgeOk);
    }
    // A cartridge with the sample objects, each named by a tile feature,
    // and the Miami station file; change() may spoil it before it is written.
    QString cartridge(const QString &name,
                      const std::function<void(std::vector<ObjectRecord> &,
                                               std::vector<RawFeature> &, QString &)> &change
                      = {})
    {
        std::vector<ObjectRecord> records = sampleRecords();
        std::vector<RawFeature> features;
        // Each record gets a point feature whose value is i + 1, a link counted from one.
        // findStation resolves it with value - 1.
        for (size_t i = 0; i < records.size(); ++i)
            features.push_back(point(eKindObject, records[i].lon * 1e-6, records[i].lat * 1e-6,
                                     records[i].name, int(i + 1), records[i].type));
        QString stations = kResources + "/Chartlets/Biscayne/stations.tdb";
        // The change runs before anything is written, so a case can spoil the records, the
        // features or the station file's path.
        if (change)
            change(records, features, stations);
        const QString dir = root.filePath(name);
        writeFile(dir + "/tiles/t0.onct", encodeTile(features));
        writeFile(dir + "/objects.onob", encodeObjects(records));
        // If the station path names no file, the copy fails and the cartridge has no station file;
        // the "no station file" case relies on this.
        QFile::copy(stations, dir + "/stations.tdb");
        // One detail tile covering the manifest's whole bounds, so every sample object lies inside
        // it.
        const ManifestTile tile { eLodDetail, -80.45, 25.35,
                                  -80.05,     25.95,  QStringLiteral("tiles/t0.onct") };
        writeFile(dir + "/manifest",
                  writeManifest(name, name, 1, -80.45, 25.35, -80.05, 25.95, { tile },
                                QStringLiteral("objects.onob"), QStringLiteral("stations.tdb")));
        return dir;
    }
    std::vector<MapObject> objectsAt(ChartViewer &viewer, double lat, double lon)
    {
        // QuickInfo is asked at (400, 240), the centre of the 800 by 480 view the tests set with
        // Resize, so the object at the given position is the one found.
        viewer.SetPosition(GeographicPosition(lat, lon), 2000.0, 0.0, 0.0);
        std::vector<MapObject> found;
        viewer.QuickInfo(400, 240, 5, found);
        return found;
    }
    QTemporaryDir root;
    CartridgeManager manager;
};

} // namespace

TEST(ObjectFile, RoundTripKeepsEveryField)
{
    const std::vector<ObjectRecord> in = sampleRecords();
    std::vector<ObjectRecord> out;
    QString error;
    ASSERT_TRUE(decodeObjects(encodeObjects(in), out, &error)) << error.toStdString();
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i].type, in[i].type);
        EXPECT_EQ(out[i].lon, in[i].lon);
        EXPECT_EQ(out[i].lat, in[i].lat);
        EXPECT_EQ(out[i].viewDirection, in[i].viewDirection);
        EXPECT_EQ(out[i].name, in[i].name);
        EXPECT_EQ(out[i].description, in[i].description);
        EXPECT_EQ(out[i].stationId, in[i].stationId);
        EXPECT_EQ(out[i].mainPortName, in[i].mainPortName);
        EXPECT_EQ(out[i].attributes, in[i].attributes);
        EXPECT_EQ(out[i].services, in[i].services);
        EXPECT_EQ(out[i].dockage, in[i].dockage);
        ASSERT_EQ(out[i].pilotBooks.size(), in[i].pilotBooks.size());
        // Only the sections are compared; pilot book titles are not.
        for (size_t b = 0; b < in[i].pilotBooks.size(); ++b)
            EXPECT_EQ(out[i].pilotBooks[b].sections, in[i].pilotBooks[b].sections);
        EXPECT_EQ(out[i].photos, in[i].photos);
        EXPECT_EQ(out[i].png, in[i].png);
    }
}

// Each case spoils one field of a fresh sample set. Decoding must fail with an error message and
// leave `kept` with its earlier 4 records.
TEST(ObjectFile, RefusesMalformedRecordsAndKeepsWhatItHad)
{
    using Change = std::function<void(std::vector<ObjectRecord> &)>;
    const struct
    {
        const char *name;
        Change change;
    } cases[] = {
        { "unknown type", [](auto &r) { r[2].type = 5; } },
        { "latitude off the globe", [](auto &r) { r[2].lat = 90000001; } },
        { "longitude off the globe", [](auto &r) { r[2].lon = -180000001; } },
        { "no name", [](auto &r) { r[2].name.clear(); } },
        { "station without an id", [](auto &r) { r[3].stationId.clear(); } },
        { "station id on a port", [](auto &r) { r[1].stationId = QStringLiteral("NOS:1"); } },
        { "services on a generic object", [](auto &r) { r[2].services = QStringList { "x" }; } },
        { "pilot book without sections", [](auto &r) { r[1].pilotBooks[0].sections.clear(); } },
        { "photo link past the end", [](auto &r) { r[1].photos = { 4 }; } },
        { "photo link to a non-photo", [](auto &r) { r[1].photos = { 2 }; } },
        { "photo link to itself", [](auto &r) { r[0].photos = { 0 }; } },
        { "direction beyond 359", [](auto &r) { r[0].viewDirection = 360; } },
        { "direction on a port", [](auto &r) { r[1].viewDirection = 90; } },
        { "photo without a picture", [](auto &r) { r[0].png.clear(); } },
        { "picture on a port", [](auto &r) { r[1].png = tinyPng(); } },
        { "picture that is no PNG", [](auto &r) { r[0].png = "GIF89a......"; } },
        { "picture with a lying size",
          [](auto &r) {
              // IHDR's width (bytes 16..19) claims 100 000 pixels, its CRC
              // (bytes 29..32, over type and data) made right again.
              QByteArray &png = r[0].png;
              png[17] = char(0x01);
              png[18] = char(0x86);
              png[19] = char(0xa0);
              const uint32_t crc = crc32(png.constData() + 12, 17);
              for (int i = 0; i < 4; ++i)
                  png[29 + i] = char((crc >> (24 - 8 * i)) & 0xff);
          } },
    };
    // Pre-filled, so a decode that wrote partial output before failing would change its size.
    std::vector<ObjectRecord> kept = sampleRecords();
    for (const auto &c : cases) {
        std::vector<ObjectRecord> records = sampleRecords();
        c.change(records);
        QString error;
        EXPECT_FALSE(decodeObjects(encodeObjects(records), kept, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_EQ(kept.size(), 4u) << c.name;
    }
}

TEST(ObjectFile, RefusesDamagedBytes)
{
    const QByteArray good = encodeObjects(sampleRecords());
    std::vector<ObjectRecord> out;
    // Every truncation, header fields re-sealed so only the record reader sees it.
    for (int size = 0; size < good.size(); ++size)
        EXPECT_FALSE(decodeObjects(good.left(size), out)) << size;
    // From byte 20 on, the prefix is given a new header. Bytes 12..15 get the payload length and
    // bytes 16..19 its CRC, both little-endian, so only the record reader can catch the cut. For
    // example, size 27 leaves a 7-byte payload, and the length is written as 07 00 00 00.
    for (int size = 20; size < good.size(); size += 7) {
        QByteArray cut = good.left(size);
        const QByteArray payload = cut.mid(20);
        const uint32_t n = uint32_t(payload.size()), crc = crc32(payload.constData(), n);
        for (int i = 0; i < 4; ++i) {
            cut[12 + i] = char((n >> (8 * i)) & 0xff);
            cut[16 + i] = char((crc >> (8 * i)) & 0xff);
        }
        EXPECT_FALSE(decodeObjects(cut, out)) << "re-sealed at " << size;
    }
    QByteArray flipped = good;
    // One bit of a payload byte is flipped and the header is not resealed, so the checksum must
    // catch it.
    flipped[30] = char(flipped[30] ^ 0x40);
    EXPECT_FALSE(decodeObjects(flipped, out)) << "checksum";
    QByteArray lyingCount = good;
    // Bytes 8 and 9 set to 0xff claim far more records than the payload holds.
    lyingCount[8] = char(0xff);
    lyingCount[9] = char(0xff);
    EXPECT_FALSE(decodeObjects(lyingCount, out)) << "count";
    EXPECT_FALSE(decodeObjects(good + QByteArray(1, '\0'), out)) << "trailing";
    // No failed decode above filled `out`. The final good decode shows that the same vector, and
    // the same bytes unspoiled, are accepted.
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(decodeObjects(good, out));
}

TEST_F(ObjectCartridgeTest, QuickInfoGivesEachObjectWithItsDetails)
{
    ASSERT_EQ(manager.AddCartridge(cartridge("objects"), eLocationCard, {}), eCartridgeOk);
    ChartViewer viewer(&manager);
    viewer.Resize(800, 480);

    // Each lookup finds exactly one object: the sample records are far enough apart at this view.
    auto found = objectsAt(viewer, 25.7708, -80.1392);
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(found[0].object);
    EXPECT_EQ(found[0].type, eObjectPort);
    EXPECT_EQ(found[0].description, QStringLiteral("Sample"));
    const auto photos = found[0].object->GetPhotos();
    ASSERT_EQ(photos.size(), 1u);
    EXPECT_EQ(photos[0]->GetName(), QStringLiteral("Entrance"));
    EXPECT_EQ(photos[0]->GetImage().size(), QSize(4, 3));
    EXPECT_EQ(photos[0]->GetViewDirection(), 110);

    found = objectsAt(viewer, 25.7633, -80.13);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].type, eObjectTide);
    // The tide record's stationId is resolved against the station file copied into the cartridge.
    const StationObject &station = found[0].object->GetStationObject();
    ASSERT_TRUE(station.IsValid());
    EXPECT_EQ(station.GetStation()->id(), QStringLiteral("NOS:8723165"));

    found = objectsAt(viewer, 25.70, -80.095);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found[0].object->GetStationObject().IsValid());
    // A generic object has neither a station nor a picture.
    EXPECT_TRUE(found[0].object->GetImage().isNull());
    EXPECT_EQ(found[0].object->GetAttributeDetails(), QStringList { "Depth: 12 m" });
}

TEST_F(ObjectCartridgeTest, RefusesBadObjectDataAndKeepsWhatItHad)
{
    // "kept" is mounted first. Every spoiled cartridge below must be refused as eCartridgeBadTile,
    // with "kept" still the only mount.
    ASSERT_EQ(manager.AddCartridge(cartridge("kept"), eLocationChartlets, {}), eCartridgeOk);
    const QString stationFile = root.filePath("damaged.tdb");
    QFile source(kResources + "/Chartlets/Biscayne/stations.tdb");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The first 1000 bytes of the real station file stand as a truncated one.
    writeFile(stationFile, source.readAll().left(1000));

    using Change
        = std::function<void(std::vector<ObjectRecord> &, std::vector<RawFeature> &, QString &)>;
    const struct
    {
        const char *name;
        Change change;
    } cases[] = {
        { "station not in the file",
          [](auto &r, auto &, auto &) { r[3].stationId = QStringLiteral("NOS:0000000"); } },
        { "tide object naming a current station",
          [](auto &r, auto &f, auto &) { r[3].type = f[3].objectType = eObjectCurrent; } },
        { "truncated station file", [&](auto &, auto &, auto &s) { s = stationFile; } },
        { "no station file", [&](auto &, auto &, auto &s) { s = root.filePath("absent"); } },
        { "feature naming no object", [](auto &, auto &f, auto &) { f[2].value = 5; } },
        { "feature with a negative link", [](auto &, auto &f, auto &) { f[2].value = -1; } },
        { "feature of another type than its object",
          [](auto &, auto &f, auto &) { f[2].objectType = eObjectPort; } },
        { "malformed object record", [](auto &r, auto &, auto &) { r[2].lat = 99000000; } },
    };
    for (const auto &c : cases) {
        // The directory is named after the case, with spaces replaced by underscores.
        const QString dir = cartridge(QString::fromLatin1(c.name).replace(' ', '_'), c.change);
        EXPECT_EQ(manager.AddCartridge(dir, eLocationCard, {}), eCartridgeBadTile) << c.name;
        ASSERT_EQ(manager.GetMountedCharts().size(), 1u) << c.name;
        EXPECT_EQ(manager.GetMountedCharts()[0].name, QStringLiteral("kept")) << c.name;
    }
    // An object file reached through a link out of the cartridge.
    const QString dir = cartridge("escape");
    // The object file is replaced by a symbolic link to a copy outside the cartridge directory.
    // That is refused with its own code instead of eCartridgeBadTile.
    QFile::remove(dir + "/objects.onob");
    writeFile(root.filePath("outside.onob"), encodeObjects(sampleRecords()));
    QFile::link(root.filePath("outside.onob"), dir + "/objects.onob");
    EXPECT_EQ(manager.AddCartridge(dir, eLocationCard, {}), eCartridgePathEscapes);
}

// Each row applies a step and then checks whether it moved, the current section and the status
// flags. The first row does nothing and checks the starting state. A step past either end returns
// false and stays put.
TEST(PilotBook, MovesThroughItsSectionsAndSaysWhereItIs)
{
    PilotBook book(QStringLiteral("Book"), { "a", "b", "c" });
    const struct
    {
        std::function<bool(PilotBook &)> step;
        bool moved;
        const char *section;
        int status;
    } steps[] = {
        { [](PilotBook &) { return true; }, true, "a", eSectionHasNext },
        { [](PilotBook &b) { return b.GetPrevSection(); }, false, "a", eSectionHasNext },
        { [](PilotBook &b) { return b.GetNextSection(); }, true, "b",
          eSectionHasPrevious | eSectionHasNext },
        { [](PilotBook &b) { return b.GetNextSection(); }, true, "c", eSectionHasPrevious },
        { [](PilotBook &b) { return b.GetNextSection(); }, false, "c", eSectionHasPrevious },
        { [](PilotBook &b) { return b.GetPrevSection(); }, true, "b",
          eSectionHasPrevious | eSectionHasNext },
    };
    int n = 0;
    for (const auto &s : steps) {
        EXPECT_EQ(s.step(book), s.moved) << n;
        EXPECT_EQ(book.GetCurrentSection(), QString::fromLatin1(s.section)) << n;
        EXPECT_EQ(book.GetCurrentSectionStatus(), s.status) << n++;
    }
    PilotBook single(QStringLiteral("One"), { "only" });
    // With one section, neither flag is set.
    EXPECT_EQ(single.GetCurrentSectionStatus(), 0);
    EXPECT_FALSE(single.GetNextSection());
}

// The shipped cartridges, as the chart object views see them.
TEST(ShippedObjects, MiamiCartridgeHasItsStationsAndTheSamplePort)
{
    CartridgeManager manager;
    ASSERT_EQ(manager.InitResources(kResources), eCartridgeOk);
    ASSERT_EQ(manager.AddCartridge(kResources + "/Chartlets", eLocationChartlets, {}),
              eCartridgeOk);
    ChartViewer viewer(&manager);
    viewer.Resize(800, 480);

    // Government Cut: the station, with the day the tides were checked on
    // (2024-03-01 UTC: low 10:31 0.25 ft, high 16:54 1.91 ft).
    viewer.SetPosition(GeographicPosition(25.7633, -80.1300), 2000.0, 0.0, 0.0);
    std::vector<MapObject> found;
    ASSERT_TRUE(viewer.QuickInfo(400, 240, 5, found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].type, eObjectTide);
    EXPECT_EQ(found[0].name, QStringLiteral("Government Cut, Miami Harbor entrance, Florida"));
    const StationObject &station = found[0].object->GetStationObject();
    EXPECT_EQ(station.GetUnits(), QStringLiteral("ft"));
    QVector<TideEvent> events;
    ASSERT_TRUE(station.GetDailyEvents(QDate(2024, 3, 1), events));
    ASSERT_GE(events.size(), 2);
    // Event times are compared in milliseconds; 2 * 60000 allows two minutes either way, and
    // heights allow 0.05 ft.
    const qint64 low = QDateTime(QDate(2024, 3, 1), QTime(10, 31), Qt::UTC).toMSecsSinceEpoch();
    EXPECT_EQ(events[0].type, TideEvent::Low);
    EXPECT_NEAR(events[0].timeMs, low, 2 * 60000);
    EXPECT_NEAR(events[0].value, 0.25, 0.05);
    double value = 0;
    ASSERT_TRUE(
        station.GetSinglePrediction(QDateTime(QDate(2024, 3, 1), QTime(16, 54), Qt::UTC), value));
    EXPECT_NEAR(value, 1.91, 0.05);
    // The sunrise hour is compared in UTC.
    EXPECT_EQ(station.GetSunriseTime(QDate(2024, 3, 1)).toUTC().time().hour(), 11);

    // The sample port: services, dockage, a pilot book; marked as sample data.
    viewer.SetPosition(GeographicPosition(25.7708, -80.1392), 2000.0, 0.0, 0.0);
    ASSERT_TRUE(viewer.QuickInfo(400, 240, 5, found));
    ASSERT_EQ(found[0].type, eObjectPort);
    const ChartObject &port = *found[0].object;
    EXPECT_TRUE(port.GetDescription().contains(kNotForNavigation, Qt::CaseInsensitive));
    EXPECT_FALSE(port.GetMainPortName().isEmpty());
    EXPECT_TRUE(port.GetPortServices().contains(QStringLiteral("Fuel: gasoline, diesel")));
    EXPECT_FALSE(port.GetDockageAttributes().isEmpty());
    std::vector<PilotBook> books = port.GetPilotBooks();
    ASSERT_EQ(books.size(), 1u);
    // A book starts at its first section, so only the next-section flag is set.
    EXPECT_EQ(books[0].GetCurrentSectionStatus(), eSectionHasNext);
    ASSERT_TRUE(books[0].GetNextSection());
    EXPECT_TRUE(books[0].GetCurrentSection().contains(kNotForNavigation, Qt::CaseInsensitive));
    ASSERT_EQ(port.GetPhotos().size(), 1u);
    EXPECT_FALSE(port.GetPhotos()[0]->GetImage().isNull());
    EXPECT_TRUE(
        port.GetPhotos()[0]->GetDescription().contains(kNotForNavigation, Qt::CaseInsensitive));

    // Tampa Bay entrance: a current station.
    viewer.SetPosition(GeographicPosition(27.6043, -82.7603), 2000.0, 0.0, 0.0);
    ASSERT_TRUE(viewer.QuickInfo(400, 240, 5, found));
    EXPECT_EQ(found[0].type, eObjectCurrent);
    EXPECT_EQ(found[0].object->GetStationObject().GetUnits(), QStringLiteral("kn"));
}

namespace {
// The first station object of a kind on the shipped chartlets that passes the test.
template<typename Accept>
const Feature *findStation(const ChartData &data, EObjectType type, const StationObject *&station,
                           Accept accept)
{
    // Walks every cartridge's tiles for object features of the kind with a positive link, and
    // resolves each link with value - 1. It returns the first feature whose station is valid and
    // accepted. `station` is left pointing at the last one examined, even when nullptr is
    // returned.
    for (const auto &c : data.cartridges)
        for (const ChartTile &t : c->tiles)
            for (const Feature &f : t.features)
                if (f.kind == eKindObject && f.objectType == type && f.value > 0) {
                    station = &c->objects[size_t(f.value) - 1]->GetStationObject();
                    if (station->IsValid() && accept(*station))
                        return &f;
                }
    return nullptr;
}
} // namespace

TEST(DynamicIcons, TideGaugeAndCurrentArrowShowThePresentState)
{
    CartridgeManager manager;
    ASSERT_EQ(manager.InitResources(kResources), eCartridgeOk);
    ASSERT_EQ(manager.AddCartridge(kResources + "/Chartlets", eLocationChartlets, {}), eCartridgeOk);
    const auto data = manager.GetChartData();
    ChartSettings settings;
    // The station's symbol, centred on its position.
    const auto draw = [&](const StationObject *station, const QDateTime &at) {
        // Paints the station's symbol with a style built from `settings` at time `at`, so toggling
        // dynamic icons in `settings` changes what later calls draw.
        return paintObjectSymbol(uint8_t(station->GetType()),
                                 ChartStyle::from(settings, manager.GetGlobalSettings(), at), station);
    };
    // Counts pixels in a square of half-width `reach` around the symbol's centre; reach 10
    // examines 21 by 21 = 441 pixels. A pixel counts if it is within 8 of the colour in red and
    // blue and 4 in green, has alpha above 200, and `where` accepts its offset. Pixels outside the
    // image are skipped.
    const auto count = [](const QImage &symbol, int reach, const QColor &color, auto where) {
        const int cx = symbol.width() / 2, cy = symbol.height() / 2;
        int n = 0;
        for (int y = cy - reach; y <= cy + reach; ++y)
            for (int x = cx - reach; x <= cx + reach; ++x) {
                if (!symbol.valid(x, y))
                    continue;
                const QColor c = symbol.pixelColor(x, y);
                if (std::abs(c.red() - color.red()) <= 8 && std::abs(c.green() - color.green()) <= 4
                    && std::abs(c.blue() - color.blue()) <= 8 && c.alpha() > 200
                    && where(x - cx, y - cy))
                    ++n;
            }
        return n;
    };
    const auto anywhere = [](double, double) { return true; };

    // Government Cut on 2024-03-01: low water 10:31, high water 16:54 UTC.
    const StationObject *tide = nullptr;
    const Feature *cut = findStation(*data, eObjectTide, tide, [](const StationObject &s) {
        return s.GetName().startsWith(QStringLiteral("Government Cut"));
    });
    ASSERT_NE(cut, nullptr);
    const QDateTime low(QDate(2024, 3, 1), QTime(10, 31), Qt::UTC);
    const QDateTime high(QDate(2024, 3, 1), QTime(16, 54), Qt::UTC);
    const QColor water(30, 90, 200);
    // Drawn before dynamic icons are switched on, so this is the plain symbol to compare with.
    const QImage still = draw(tide, low);
    settings.SetDynamicIcons(true);
    const int lowFill = count(draw(tide, low), 10, water, anywhere);
    const int highFill = count(draw(tide, high), 10, water, anywhere);
    // More water-coloured pixels at high water than at low, by more than 40.
    EXPECT_GT(highFill, lowFill + 40) << "the gauge fills with the tide";
    EXPECT_NE(draw(tide, low), still) << "a gauge, not the plain symbol";

    // A current station with known directions, at its strongest flood and ebb
    // of a day and at slack water.
    const StationObject *current = nullptr;
    const Feature *f = findStation(*data, eObjectCurrent, current, [](const StationObject &s) {
        return s.GetStation()->floodDirection() >= 0 && s.GetStation()->ebbDirection() >= 0;
    });
    ASSERT_NE(f, nullptr);
    QVector<TideEvent> events;
    ASSERT_TRUE(current->GetDailyEvents(QDate(2024, 3, 1), events));
    QDateTime flood, ebb, slack;
    // The first event of each kind in the day's list is kept.
    for (const TideEvent &e : events) {
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(e.timeMs, Qt::UTC);
        if (e.type == TideEvent::MaxFlood && !flood.isValid())
            flood = t;
        if (e.type == TideEvent::MaxEbb && !ebb.isValid())
            ebb = t;
        if ((e.type == TideEvent::SlackBeforeFlood || e.type == TideEvent::SlackBeforeEbb)
            && !slack.isValid())
            slack = t;
    }
    ASSERT_TRUE(flood.isValid() && ebb.isValid() && slack.isValid());
    const QColor green(20, 150, 90);
    // The arrow's head is its only part wider than 3 pixels: pixels 3 to 5
    // off the axis, on the side the water goes.
    const auto headToward = [&](const QImage &symbol, int bearing) {
        const double a = bearing * M_PI / 180.0;
        const double ux = std::sin(a), uy = -std::cos(a);
        return count(symbol, 20, green, [&](double dx, double dy) {
            const double along = dx * ux + dy * uy, across = std::abs(dx * uy - dy * ux);
            return along > 0 && across >= 3 && across <= 5;
        });
    };
    const int floodTo = current->GetStation()->floodDirection();
    const int ebbTo = current->GetStation()->ebbDirection();
    const QImage atFlood = draw(current, flood), atEbb = draw(current, ebb);
    // At each strength, the head points the way that current runs and never the opposite way.
    EXPECT_GT(headToward(atFlood, floodTo), 3);
    EXPECT_EQ(headToward(atFlood, ebbTo), 0);
    EXPECT_GT(headToward(atEbb, ebbTo), 3);
    EXPECT_EQ(headToward(atEbb, floodTo), 0);
    // Green pixels over the whole 41 by 41 square: the arrow at flood must cover more than the
    // arrow at slack.
    EXPECT_GT(count(atFlood, 20, green, anywhere), count(draw(current, slack), 20, green, anywhere))
        << "longer at strength than at slack";
}
