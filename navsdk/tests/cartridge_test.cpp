/*
 * Exercises the tile format and the cartridge manager that mounts tiles from disk. The tile tests
 * encode features, decode or measure them back, and check that damaged, truncated or absurd bytes
 * are refused without touching the caller's output. The CartridgeTest fixture gives each test its
 * own temporary resource root, initialised before any mount, and good() writes a valid cartridge
 * holding a land box and a port object. The manager tests cover mounting, refusal, memory budgets,
 * cancellation and listener calls, always checking that a failed mount leaves what was already
 * mounted in place. The last tests use a ChartViewer over a mounted cartridge to check QuickInfo
 * hit-testing.
 */
#include "fixtures.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/chartviewer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

using namespace navsdk;
using namespace navsdk::testing;

namespace {

struct Listener : SystemStateChangeListener
{
    // Records states in order so a test can compare the whole sequence.
    void OnSystemStateChanged(ESystemState state) override { states.push_back(state); }
    std::vector<ESystemState> states;
};

class CartridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // AddCartridge returns eCartridgeNotInitialized until this has succeeded, as
        // NeedsItsResourcesFirst shows.
        ASSERT_EQ(manager.InitResources(root.path()), eCartridgeOk);
    }
    QString good(const QString &name)
    {
        // Returns the cartridge directory; the bounds (-94, 46) .. (-93.3, 46.5) enclose both the
        // land box and the port.
        return writeCartridge(
            root.filePath(name), name,
            { box(eKindLand, -93.9, 46.1, -93.4, 46.4),
              point(eKindObject, -93.6, 46.2, QStringLiteral("Ramp"), 0, eObjectPort) },
            -94.0, 46.0, -93.3, 46.5);
    }
    // Declared before manager, so the manager is destroyed first and the temporary directory
    // outlives it.
    QTemporaryDir root;
    CartridgeManager manager;
};

} // namespace

TEST(TileFormat, RoundTripKeepsEveryField)
{
    RawFeature ring = box(eKindLake, -93.9, 46.1, -93.4, 46.4);
    ring.name = QStringLiteral("Mille Lacs Lake");
    ring.value = -494;
    // Covers a negative value, a name beyond ASCII, and points near the antimeridian and the south
    // pole.
    const std::vector<RawFeature> in { ring, point(eKindSounding, 179.999999, -89.5, {}, 1234),
                                       point(eKindObject, -80.1, 25.7, QStringLiteral("Marina ⚓"),
                                             0, 3) };
    std::vector<RawFeature> out;
    QString error;
    ASSERT_TRUE(decodeTileRaw(encodeTile(in), out, &error)) << error.toStdString();
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i].kind, in[i].kind);
        EXPECT_EQ(out[i].objectType, in[i].objectType);
        EXPECT_EQ(out[i].value, in[i].value);
        EXPECT_EQ(out[i].name, in[i].name);
        EXPECT_EQ(out[i].points, in[i].points);
    }
}

TEST(TileFormat, RingsAcrossTheAntimeridianAreDrawnTwice)
{
    std::vector<Feature> out;
    // The first box spans 170 to 190 degrees, so decoding adds a copy shifted by 360 degrees: two
    // features in, three out.
    ASSERT_TRUE(decodeTile(
        encodeTile({ box(eKindLand, 170, 60, 190, 70), box(eKindLand, 0, 0, 1, 1) }), out));
    ASSERT_EQ(out.size(), 3u);
    // The shifted copy runs from 170 - 360 = -190 to 190 - 360 = -170 degrees.
    EXPECT_NEAR(out[1].bounds.left(), LongitudeToMM(-190), 1e-3);
    EXPECT_NEAR(out[1].bounds.right(), LongitudeToMM(-170), 1e-3);
}

TEST(TileFormat, RefusesDamagedTiles)
{
    const QByteArray good
        = encodeTile({ box(eKindLand, 0, 0, 1, 1), point(eKindSounding, 0.5, 0.5, {}, 300) });
    // Returns a copy of the good tile with one byte replaced.
    auto patched = [&](int offset, char value) {
        QByteArray b = good;
        b[offset] = value;
        return b;
    };
    // Header: magic 0, version 4, flags 6, count 8, payload bytes 12, crc 16.
    QByteArray hugeCount = good;
    // Three 0xff bytes in the count at offset 8 claim far more features than the payload holds.
    hugeCount[8] = char(0xff);
    hugeCount[9] = char(0xff);
    hugeCount[10] = char(0xff);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        { "empty", QByteArray() },
        { "truncated header", good.left(10) },
        { "truncated payload", good.left(good.size() - 3) },
        { "trailing bytes", good + "x" },
        { "bad magic", patched(0, 'X') },
        { "unknown version", patched(4, 9) },
        { "absurd feature count", hugeCount },
        { "flipped payload byte", patched(30, char(good[30] ^ 0x40)) },
    };
    for (const auto &c : cases) {
        // The vector starts with one entry; a refused decode must neither clear it nor append to
        // it.
        std::vector<RawFeature> out { point(eKindObject, 1, 1, QStringLiteral("kept")) };
        EXPECT_FALSE(decodeTileRaw(c.bytes, out)) << c.name;
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0].name, QStringLiteral("kept")) << c.name;
    }
}

TEST(TileFormat, RefusesAbsurdContentsEvenWithAGoodChecksum)
{
    // Well-formed files whose contents make no sense.
    RawFeature twoPointRing = box(eKindLand, 0, 0, 1, 1);
    twoPointRing.points.resize(2);
    RawFeature offTheGlobe = point(eKindObject, 0, 0, QStringLiteral("x"));
    // The latitude lies outside the range the decoder accepts.
    offTheGlobe.points = { { 0, 95000000 } };
    RawFeature soundingWithTwoPoints = point(eKindSounding, 0, 0, {});
    soundingWithTwoPoints.points.push_back({ 1, 1 });
    RawFeature unknownKind = point(eKindObject, 0, 0, {});
    unknownKind.kind = 99;
    for (const RawFeature &f : { twoPointRing, offTheGlobe, soundingWithTwoPoints, unknownKind }) {
        std::vector<RawFeature> out;
        // encodeTile writes a correct checksum, so these refusals come from the content checks
        // alone.
        EXPECT_FALSE(decodeTileRaw(encodeTile({ f }), out)) << int(f.kind);
    }
}

TEST_F(CartridgeTest, MountsAGoodCartridgeAndTellsTheListeners)
{
    Listener listener;
    manager.AddSystemStateChangeListener(&listener);
    // The unlock id, 20 zeros here, is passed through and reported back unchanged in
    // CartridgeInfo.
    ASSERT_EQ(manager.AddCartridge(good("lake"), eLocationCard, QString(20, '0')), eCartridgeOk);
    const auto charts = manager.GetMountedCharts();
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0].name, QStringLiteral("lake"));
    EXPECT_EQ(charts[0].location, eLocationCard);
    EXPECT_EQ(charts[0].unlockId, QString(20, '0'));
    EXPECT_NEAR(charts[0].bounds.GetWest(), -94.0, 1e-9);
    EXPECT_NEAR(charts[0].bounds.GetNorth(), 46.5, 1e-9);
    // One mount produces exactly one eStateChartsChanged.
    EXPECT_EQ(listener.states, std::vector<ESystemState> { eStateChartsChanged });

    // Relative paths are taken in the resource directory; removal by path.
    EXPECT_EQ(manager.RemovedCartridge(QStringLiteral("lake")), eCartridgeOk);
    EXPECT_TRUE(manager.GetMountedCharts().empty());
    // A second removal of the same path reports eCartridgeNotMounted.
    EXPECT_EQ(manager.RemovedCartridge(QStringLiteral("lake")), eCartridgeNotMounted);
    manager.RemoveSystemStateChangeListener(&listener);
}

TEST_F(CartridgeTest, FindsCartridgesInSubdirectoriesOfALocation)
{
    good("card/MilleLacs");
    good("card/Other");
    // A subdirectory with no manifest is skipped rather than failing the whole location, so two
    // charts mount.
    QDir().mkpath(root.filePath("card/System Volume Information"));
    ASSERT_EQ(manager.AddCartridge(root.filePath("card"), eLocationCard, {}), eCartridgeOk);
    EXPECT_EQ(manager.GetMountedCharts().size(), 2u);
    // Removing by the location path removes every cartridge found below it.
    EXPECT_EQ(manager.RemovedCartridge(root.filePath("card")), eCartridgeOk);
    EXPECT_TRUE(manager.GetMountedCharts().empty());
}

TEST_F(CartridgeTest, RefusesBadCartridgesAndKeepsWhatItHad)
{
    ASSERT_EQ(manager.AddCartridge(good("kept"), eLocationChartlets, {}), eCartridgeOk);
    // A link inside the resource root to a real tile of "kept"; the symlink case points a tile at
    // it.
    QFile::link(root.filePath("kept/tiles/t0.onct"), root.filePath("link.onct"));

    // Writes a good cartridge under name and then applies one damage to it.
    auto variant = [&](const QString &name, const std::function<void(const QString &)> &damage) {
        const QString dir = good(name);
        damage(dir);
        return dir;
    };
    // Replaces the manifest with a fixed header that has no tile line, followed by the given
    // lines.
    auto manifestWith = [](const QString &lines) {
        return [lines](const QString &dir) {
            writeFile(dir + "/manifest",
                      "ordo-chart-cartridge 1\nname=x\nid=x\nversion=1\n"
                      "bounds=-94,46,-93,47\n"
                          + lines.toUtf8());
        };
    };
    const struct
    {
        const char *name;
        QString dir;
        int expected;
    } cases[] = {
        { "no directory", root.filePath("absent"), eCartridgeNotFound },
        { "missing manifest",
          variant("nomanifest", [](const QString &d) { QFile::remove(d + "/manifest"); }),
          eCartridgeNotFound },
        { "not a manifest",
          variant("garbage",
                  [](const QString &d) {
                      writeFile(d + "/manifest",
                                "\x7f"
                                "ELF");
                  }),
          eCartridgeBadManifest },
        { "no tiles", variant("notiles", manifestWith("")), eCartridgeBadManifest },
        { "bad bounds",
          variant("bounds", manifestWith("bounds=10,10,5,5\ntile=2 0,0,1,1 tiles/t0.onct\n")),
          eCartridgeBadManifest },
        { "corrupt tile",
          variant("corrupt",
                  [](const QString &d) {
                      QFile f(d + "/tiles/t0.onct");
                      f.open(QIODevice::ReadWrite);
                      // Offset 24 lies past the 20-byte header, so the payload no longer matches
                      // its checksum.
                      f.seek(24);
                      f.write("\x55\x55");
                  }),
          eCartridgeBadTile },
        { "truncated tile",
          variant("truncated", [](const QString &d) { QFile::resize(d + "/tiles/t0.onct", 30); }),
          eCartridgeBadTile },
        { "missing tile",
          variant("missing", [](const QString &d) { QFile::remove(d + "/tiles/t0.onct"); }),
          eCartridgeBadTile },
        { "parent path",
          variant("parent", manifestWith("tile=2 -94,46,-93,47 ../kept/tiles/t0.onct\n")),
          eCartridgePathEscapes },
        { "absolute path", variant("absolute", manifestWith("tile=2 -94,46,-93,47 /etc/passwd\n")),
          eCartridgePathEscapes },
        { "symbolic link out",
          variant("symlink",
                  [&](const QString &d) {
                      QFile::remove(d + "/tiles/t0.onct");
                      QFile::link(root.filePath("link.onct"), d + "/tiles/t0.onct");
                  }),
          eCartridgePathEscapes },
        { "too many tiles",
          variant("many",
                  manifestWith(QString("tile=2 -94,46,-93,47 tiles/t0.onct\n")
                                   .repeated(kCartridgeMaxTiles + 1))),
          eCartridgeTooLarge },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(manager.AddCartridge(c.dir, eLocationCard, {}), c.expected) << c.name;
        // After each refusal, "kept" is still the only chart mounted.
        ASSERT_EQ(manager.GetMountedCharts().size(), 1u) << c.name;
        EXPECT_EQ(manager.GetMountedCharts()[0].name, QStringLiteral("kept")) << c.name;
    }
}

TEST(CartridgeManager, NeedsItsResourcesFirst)
{
    CartridgeManager manager;
    // Refused before any path check, because no resources have been initialised.
    EXPECT_EQ(manager.AddCartridge(QStringLiteral("/tmp"), eLocationWorldMap, {}),
              eCartridgeNotInitialized);
    EXPECT_EQ(manager.InitResources(QStringLiteral("/nonexistent/NavResources")),
              eCartridgeNotFound);
}

TEST(CartridgeManager, GlobalSettingsAnnounceOnlyChanges)
{
    CartridgeManager manager;
    Listener listener;
    manager.AddSystemStateChangeListener(&listener);
    GlobalSettings &settings = manager.GetGlobalSettings();
    settings.SetChartPalette(ePaletteNight);
    // Setting the same palette again announces nothing, so three distinct changes give three
    // calls.
    settings.SetChartPalette(ePaletteNight);
    settings.SetDepthUnit(eDepthFeet);
    settings.SetLanguage(eLanguageFrench);
    EXPECT_EQ(settings.GetChartPalette(), ePaletteNight);
    EXPECT_EQ(settings.GetDepthUnit(), eDepthFeet);
    EXPECT_EQ(settings.GetLanguage(), eLanguageFrench);
    EXPECT_EQ(listener.states.size(), 3u);
    manager.RemoveSystemStateChangeListener(&listener);
}

// A listener blocked inside its call on another thread (the card worker):
// removing it returns only once that call has ended, so the caller may then
// destroy it. A listener may also remove itself from inside its call.
TEST(CartridgeManager, RemovingAListenerWaitsForItsCallInProgress)
{
    struct Blocking : SystemStateChangeListener
    {
        void OnSystemStateChanged(ESystemState) override
        {
            // Signals entry, then blocks until release; ended is set only as the call returns.
            entered.set_value();
            release.get_future().wait();
            ended = true;
        }
        std::promise<void> entered, release;
        std::atomic<bool> ended { false };
    };
    CartridgeManager manager;
    Blocking listener;
    manager.AddSystemStateChangeListener(&listener);
    // The notification runs on this worker thread, the way the card worker would run it.
    std::thread worker([&] { manager.GetGlobalSettings().SetChartPalette(ePaletteNight); });
    // Waits until the worker is inside the call before starting the removal.
    listener.entered.get_future().wait();

    bool endedBeforeRemoval = false;
    // A packaged_task makes the removal's completion visible through a future that can be polled
    // with a timeout.
    std::packaged_task<void()> remove([&] {
        manager.RemoveSystemStateChangeListener(&listener);
        endedBeforeRemoval = listener.ended;
    });
    std::future<void> removed = remove.get_future();
    std::thread remover(std::move(remove));
    // The call has not ended: removal cannot have returned, however long it runs.
    EXPECT_EQ(removed.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    // Lets the call finish; only then may the removal return.
    listener.release.set_value();
    removed.wait();
    remover.join();
    worker.join();
    // ended was already true when the removal returned, so the caller could safely destroy the
    // listener.
    EXPECT_TRUE(endedBeforeRemoval);

    struct SelfRemoving : SystemStateChangeListener
    {
        void OnSystemStateChanged(ESystemState) override
        {
            ++calls;
            // Removing itself from inside its own call must return rather than wait for the call
            // that is running it.
            manager->RemoveSystemStateChangeListener(this);
        }
        CartridgeManager *manager = nullptr;
        int calls = 0;
    } self;
    self.manager = &manager;
    manager.AddSystemStateChangeListener(&self);
    // The palette was Night, so Day is a change: the listener runs once and removes itself.
    manager.GetGlobalSettings().SetChartPalette(ePaletteDay);
    manager.GetGlobalSettings().SetChartPalette(ePaletteNight);
    // The switch back to Night is also a change but no longer reaches the listener, so calls stays
    // at 1.
    EXPECT_EQ(self.calls, 1);
}

TEST(CartridgeManager, FeaturesOnlyWhatTheEngineDoes)
{
    CartridgeManager manager;
    const struct
    {
        int feature;
        bool available;
    } cases[] = {
        { eFeatureWorldMap, true },
        { eFeatureDepthShading, true },
        // The depth layer of the recorded soundings.
        { eFeatureSonarChartLiveRecord, true },
        { eFeatureSonarChartLiveHistory, true },
        { eFeatureCommunityLayer, false },
        { eFeatureDepthLogUpload, false },
        { -1, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(manager.GetFeatureAvailability(c.feature) == 0, c.available) << c.feature;
}

TEST_F(CartridgeTest, QuickInfoFindsObjectsWithinTheRadius)
{
    const QString dir = writeCartridge(
        root.filePath("objects"), QStringLiteral("objects"),
        { point(eKindObject, -80.20, 25.70, QStringLiteral("Fuel dock"), 0, eObjectPort),
          point(eKindSounding, -80.19, 25.70, {}, 420) },
        -80.5, 25.3, -80.0, 26.0);
    ASSERT_EQ(manager.AddCartridge(dir, eLocationCard, {}), eCartridgeOk);
    ChartViewer viewer(&manager);
    viewer.Resize(800, 480);
    // Centred on the fuel dock; in an 800 x 480 view the centre pixel is (400, 240).
    viewer.SetPosition(GeographicPosition(25.70, -80.20), 3000.0, 0.0, 0.0);
    double sx, sy;
    viewer.GetMapContext().ConvertLatLonToPixel(25.70, -80.19, sx, sy);
    // The sounding is 0.01 degree east; it must be over 40 pixels away so a 9-pixel radius reaches
    // the dock alone.
    const double apart = sx - 400; // pixels between the two objects
    ASSERT_GT(apart, 40);

    std::vector<MapObject> found;
    ASSERT_TRUE(viewer.QuickInfo(400, 240, 9, found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].type, eObjectPort);
    EXPECT_EQ(found[0].name, QStringLiteral("Fuel dock"));

    // 9 pixels is the edge of the radius: in at 9, out at 9.5.
    EXPECT_TRUE(viewer.QuickInfo(409, 240, 9, found));
    // 9.5 pixels below the centre is outside the radius, and the failed query leaves found empty.
    EXPECT_FALSE(viewer.QuickInfo(400, 249.5, 9, found));
    EXPECT_TRUE(found.empty());

    // Between them with a radius reaching both: nearest first.
    ASSERT_TRUE(viewer.QuickInfo(400 + apart * 0.6, 240, int(apart), found));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, QStringLiteral("Sounding"));
    EXPECT_EQ(found[1].name, QStringLiteral("Fuel dock"));
}

namespace {
// A depth contour of n points, a zigzag inside (-94, 46) .. (-93, 47).
RawFeature contour(int n)
{
    RawFeature f;
    f.kind = eKindContour;
    f.value = 300;
    for (int i = 0; i < n; ++i)
        f.points.push_back(deg(-94 + 0.9 * i / n, 46.2 + (i % 2) * 0.01));
    return f;
}
} // namespace

TEST(TileFormat, MeasuresFeaturesAndPointsFromTheHeadersAlone)
{
    const QByteArray tile = encodeTile({ contour(1000), box(eKindLand, 0, 0, 1, 1) });
    TileMeasure measure;
    ASSERT_TRUE(measureTile(tile, measure));
    EXPECT_EQ(measure.features, 2u);
    // 1000 contour points plus the box's 5, its closed ring repeating the first corner.
    EXPECT_EQ(measure.points, 1005u);

    // Headers that promise more than the bytes hold are refused before
    // anything is allocated for them.
    QByteArray hugeCount = tile;
    const uint32_t claimed = 0x7fffffff; // the first feature's point count
    // Byte 20 is where the first feature starts, just after the header; 8 further on is its point
    // count, written in host byte order.
    std::memcpy(hugeCount.data() + 20 + 8, &claimed, 4);
    QByteArray manyFeatures = tile;
    const uint32_t count = kTileMaxFeatures;
    // The header's feature count at offset 8 is raised to kTileMaxFeatures while only two features
    // follow.
    std::memcpy(manyFeatures.data() + 8, &count, 4);
    // The third tile has one byte cut off its end.
    for (const QByteArray &bad : { hugeCount, manyFeatures, tile.left(tile.size() - 1) }) {
        EXPECT_FALSE(measureTile(bad, measure));
        std::vector<Feature> decoded;
        EXPECT_FALSE(decodeTile(bad, decoded));
    }
}

TEST_F(CartridgeTest, ACardOverItsMemoryBudgetMountsNothing)
{
    ASSERT_EQ(manager.AddCartridge(good("kept"), eLocationChartlets, {}), eCartridgeOk);
    // Each cartridge keeps about 160 kB once decoded (10 000 points of 16
    // bytes) and takes about 240 kB while it is (their 8 bytes as read too).
    const auto card = [&](const QString &name, int cartridges) {
        // Each cartridge holds one 10 000-point contour, about 160 kB once decoded.
        for (int i = 0; i < cartridges; ++i)
            writeCartridge(root.filePath(QStringLiteral("%1/c%2").arg(name).arg(i)),
                           QStringLiteral("%1-%2").arg(name).arg(i), { contour(10000) }, -94, 46,
                           -93, 47);
        return root.filePath(name);
    };
    // A budget of 1 MiB (1 048 576 bytes): three cartridges keep about 480 kB, seven about 1120
    // kB.
    manager.SetCardMemoryBudget(1 << 20);
    struct Case
    {
        const char *name;
        QString path;
        int location;
        int expected;
        size_t mounted; // besides "kept"
    };
    const Case cases[] = {
        { "three fit", card("three", 3), eLocationCard, eCartridgeOk, 3 },
        { "seven together do not", card("seven", 7), eLocationCard, eCartridgeOverBudget, 0 },
        { "one tile alone does not",
          writeCartridge(root.filePath("big"), "big", { contour(50000) }, -94, 46, -93, 47),
          eLocationCard, eCartridgeOverBudget, 0 },
        { "the built-in charts have no budget", root.filePath("seven"), eLocationChartlets,
          eCartridgeOk, 7 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager.AddCartridge(c.path, c.location, {}), c.expected);
        EXPECT_EQ(manager.GetMountedCharts().size(), 1 + c.mounted);
        // Removes the card after each case so the next starts with only "kept"; the result is
        // ignored because refused cards mounted nothing.
        manager.RemovedCartridge(c.path);
    }
}

TEST_F(CartridgeTest, ACancelledCardMountsNothingAndKeepsWhatWasMounted)
{
    ASSERT_EQ(manager.AddCartridge(good("kept"), eLocationChartlets, {}), eCartridgeOk);
    for (const char *name : { "card/a", "card/b" })
        good(QLatin1String(name));
    // Cancel is already set when reading starts, so the card is abandoned before anything from it
    // is mounted.
    std::atomic<bool> cancel { true }; // power-off came while it was read
    EXPECT_EQ(manager.AddCartridge(root.filePath("card"), eLocationCard, {}, &cancel),
              eCartridgeCancelled);
    ASSERT_EQ(manager.GetMountedCharts().size(), 1u);
    EXPECT_EQ(manager.GetMountedCharts()[0].id, QStringLiteral("kept"));
    // With the flag cleared the same card mounts a and b, giving three charts with "kept".
    cancel = false;
    EXPECT_EQ(manager.AddCartridge(root.filePath("card"), eLocationCard, {}, &cancel),
              eCartridgeOk);
    EXPECT_EQ(manager.GetMountedCharts().size(), 3u);
}
