/*
 * Tests hole records from end to end: HoleStore saving, reloading and surviving cut or damaged
 * files; HoleText day summaries; HoleExchange GPX and CSV output, card export and folder import;
 * and HoleMarker turning one key press and later GPS fixes into a stored, averaged hole. Tests
 * built on SandboxTest run HoleStore against the file at HoleStore::filePath(), so a second store
 * made in the same test reads what the first one wrote. makeHole gives every hole fixed readings
 * and a position one step north of the last hole made. MetricUnits pins the units that the
 * expected text strings assume.
 */
#include "chart/holeexchange.h"
#include "chart/holemarker.h"
#include "chart/holestore.h"
#include "chart/holetext.h"
#include "chart/waypointset.h"
#include "chartfixture.h"
#include "platform/systempaths.h"
#include "settings/usersettings.h"
#include "support/cardslot.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <cmath>

namespace {

// Texts in metres and degrees Celsius while it lives.
class MetricUnits
{
public:
    // Saves the user's current units before overriding them, so the destructor can put back
    // exactly what was there and later tests see the settings unchanged.
    MetricUnits()
        : m_length(_userSettings.lengthUnits())
        , m_temperature(_userSettings.temperatureUnits())
    {
        _userSettings.setLengthUnits(Units::Meters);
        _userSettings.setTemperatureUnits(Temperature::Celsius);
    }
    ~MetricUnits()
    {
        _userSettings.setLengthUnits(m_length);
        _userSettings.setTemperatureUnits(m_temperature);
    }

private:
    // Length unit in force before construction, restored on destruction.
    Units::Length m_length;
    Temperature::Units m_temperature;
};

// 2026-12-14 14:20:00 UTC.
constexpr qint64 afternoon = 1797258000;

// Holes some metres apart, in the order made.
Hole makeHole(const QString &name, qint64 markedUtc, QVector<qint64> catches = {})
{
    // Static, so the count carries over every call in the process. Positions therefore depend on
    // how many holes were made earlier, and tests that need a position read it back from the hole
    // rather than hard-coding it.
    static int32_t made = 0;
    Hole h;
    h.name = name;
    // Positions are in 1e-7 degrees, so each step of 1000 moves a hole 0.0001° north, about 11 m
    // at 111319.49 m per degree.
    h.position = { 462377413 + 1000 * made++, -937739347 };
    h.markedUtc = markedUtc;
    h.depthMetres = 8.42f;
    h.depthQuality = Hole::Locked;
    h.temperatureC = 1.8f;
    h.errorMetres = 2.1f;
    h.catches = catches;
    return h;
}

using HoleStoreTest = SandboxTest;

TEST_F(HoleStoreTest, KeepsEveryFieldAcrossARestart)
{
    HoleStore store;
    QSignalSpy changed(&store, &HoleStore::changed);
    // Unlike makeHole's defaults, this hole has a searching depth, no temperature (NaN), a set
    // hardness and zero error, so each field is checked through the save with a second value.
    Hole searching = makeHole(QStringLiteral("Hole 2"), afternoon + 600);
    searching.depthQuality = Hole::Searching;
    searching.temperatureC = NAN;
    searching.hardness = Hole::Hard;
    searching.errorMetres = 0.0f;
    ASSERT_EQ(store.add(makeHole(QStringLiteral("Hole 1"), afternoon)), HoleStore::Done);
    ASSERT_EQ(store.add(searching), HoleStore::Done);
    // Adding the same name twice is refused, and the store keeps only one "Hole 2".
    EXPECT_EQ(store.add(searching), HoleStore::NameUsed);
    ASSERT_EQ(store.addCatch(QStringLiteral("Hole 1"), afternoon + 60), HoleStore::Done);
    ASSERT_EQ(store.addCatch(QStringLiteral("Hole 1"), afternoon + 120), HoleStore::Done);
    ASSERT_EQ(store.removeLastCatch(QStringLiteral("Hole 1")), HoleStore::Done);
    EXPECT_EQ(store.addCatch(QStringLiteral("nowhere"), afternoon), HoleStore::NotFound);
    // Five calls succeed (two adds, two catches, one removal). GE is used because the failing
    // calls are not pinned either way.
    EXPECT_GE(changed.count(), 5);

    HoleStore restarted;
    ASSERT_EQ(restarted.load(), HoleStore::Done);
    ASSERT_EQ(restarted.holes().size(), 2);
    // The reloaded list must match the first store's in-memory list field for field, in the same
    // order.
    EXPECT_EQ(restarted.holes(), store.holes());
    EXPECT_EQ(restarted.find(QStringLiteral("Hole 1"))->catches, QVector<qint64>({ afternoon + 60 }));
    // NaN is checked on its own with isnan because no two NaNs compare equal.
    EXPECT_TRUE(std::isnan(restarted.find(QStringLiteral("Hole 2"))->temperatureC));
}

// A power cut while the file is written, at every byte: a restart finds the
// holes as they were before the change, never a part of it.
TEST_F(HoleStoreTest, CutAtAnyByteKeepsTheHolesBefore)
{
    // Holds the one-hole state that every interrupted write below must leave intact.
    QVector<Hole> before;
    {
        HoleStore store;
        ASSERT_EQ(store.add(makeHole(QStringLiteral("Hole 1"), afternoon, { afternoon + 5 })),
                  HoleStore::Done);
        before = store.holes();
    }
    const QByteArray file = fileBytes(HoleStore::filePath());
    // Size of the file as it would be with both holes. Cutting at every third byte from 0 to just
    // below it stops the write at points spread over the whole new file.
    const int newSize = HoleStore::encode(before + QVector<Hole> { makeHole("Hole 2", afternoon) }).size();
    for (int cut = 0; cut < newSize; cut += 3) {
        SCOPED_TRACE(cut);
        HoleStore writer;
        // A fresh writer each round loads the untouched one-hole file, so no failed add from an
        // earlier round carries over in memory.
        ASSERT_EQ(writer.load(), HoleStore::Done);
        {
            // Caps the file size at `cut` bytes only for the scope of the add, so the write fails
            // part way and the limit is lifted before the checks.
            FileSizeLimit limit { rlim_t(cut) };
            EXPECT_NE(writer.add(makeHole(QStringLiteral("Hole 2"), afternoon)), HoleStore::Done);
        }
        // The store file must be byte for byte what it was, so the new contents cannot have been
        // written into it in place.
        EXPECT_EQ(fileBytes(HoleStore::filePath()), file);
        HoleStore restarted;
        EXPECT_EQ(restarted.load(), HoleStore::Done);
        EXPECT_EQ(restarted.holes(), before);
    }
    // Exactly one file is left in the store's folder after all cuts, so failed writes leave no
    // extra files behind.
    EXPECT_EQ(QDir(QFileInfo(HoleStore::filePath()).path()).entryList(QDir::Files).size(), 1);
}

TEST_F(HoleStoreTest, DamagedFileIsKeptAsideAndNeverHalfShown)
{
    {
        HoleStore store;
        ASSERT_EQ(store.add(makeHole(QStringLiteral("Hole 1"), afternoon)), HoleStore::Done);
        ASSERT_EQ(store.add(makeHole(QStringLiteral("Hole 2"), afternoon)), HoleStore::Done);
    }
    // Bytes of a good two-hole file from which each damaged variant is made.
    const QByteArray sound = fileBytes(HoleStore::filePath());
    const struct
    {
        const char *name;
        QByteArray contents;
    } damages[] = {
        { "Truncated", sound.left(sound.size() - 9) },
        { "FlippedByte", QByteArray(sound).replace(20, 1, "\x7f") },
        { "Zeros", QByteArray(sound.size(), '\0') },
        { "Empty", QByteArray() },
    };
    // Each case overwrites the store file. The kept-aside copy must equal this round's bytes, so a
    // later damaged load replaces the earlier copy.
    for (const auto &d : damages) {
        SCOPED_TRACE(d.name);
        QFile file(HoleStore::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(d.contents);
        file.close();
        HoleStore store;
        // The damaged file is reported rather than partly read: the hole list stays empty even
        // when most of the bytes are sound, as in the truncated case.
        EXPECT_EQ(store.load(), HoleStore::Damaged);
        EXPECT_TRUE(store.holes().isEmpty());
        EXPECT_EQ(fileBytes(HoleStore::filePath() + QLatin1String(HoleStore::damagedSuffix)),
                  d.contents);
    }
}

TEST(HoleText, DaySummaryNamesTheBestHoleAndItsHours)
{
    // daySummary prints depth in the user's units. This fixes them as metres so 8.42 reads "8.4
    // m".
    MetricUnits metric;
    const QVector<Hole> holes {
        makeHole(QStringLiteral("Hole 6"), afternoon, { afternoon + 300 }),
        makeHole(QStringLiteral("Hole 7"), afternoon,
                 { afternoon, afternoon + 1200, afternoon + 2700 }),
        makeHole(QStringLiteral("Hole 8"), afternoon),
        makeHole(QStringLiteral("yesterday"), afternoon - 86400, { afternoon - 86000 }),
    };
    const QDate day(2026, 12, 14);
    // At offset 0 the day holds Holes 6, 7 and 8 with 1 + 3 + 0 = 4 catches. Hole 7 has the most
    // catches, and its hours run from its first catch at 14:20 to its last, 2700 s (45 min) later,
    // at 15:05.
    EXPECT_EQ(HoleText::daySummary(holes, day, 0).toStdString(),
              "4 fish at 3 holes; best: Hole 7, 8.4 m, 14:20–15:05");
    // The unit's offset moves the hours and which day a hole belongs to.
    EXPECT_EQ(HoleText::daySummary(holes, day, -300).toStdString(),
              "4 fish at 3 holes; best: Hole 7, 8.4 m, 09:20–10:05");
    // At +600 minutes the three afternoon holes fall on the next local day. The hole marked a day
    // earlier shifts 10 hours into this day, and its catch 400 s after its 14:20 mark reads 00:26
    // local, so it is both first and last.
    EXPECT_EQ(HoleText::daySummary(holes, day, 600).toStdString(),
              "1 fish at 1 hole; best: yesterday, 8.4 m, 00:26–00:26");
    // Only Hole 8, which has no catches, so the summary counts the hole but no fish.
    EXPECT_EQ(HoleText::daySummary(holes.mid(2, 1), day, 0).toStdString(), "No fish yet at 1 hole.");
    EXPECT_EQ(HoleText::daySummary(holes, day.addDays(1), 0).toStdString(), "No holes today.");
}

// Round trip through GPX, with a name holding XML special characters, a hole with zero or missing
// readings, and a southern, eastern position whose seventh decimal must survive (-337000001 is
// -33.7000001°).
TEST(HoleExchange, GpxReadsBackTheHolesUnchanged)
{
    Hole bare = makeHole(QStringLiteral("Hole <2> & \"co\""), afternoon + 1);
    bare.depthMetres = 0.0f;
    bare.depthQuality = Hole::Searching;
    bare.temperatureC = NAN;
    bare.errorMetres = 0.0f;
    Hole south = makeHole(QStringLiteral("Hole 3"), afternoon + 2, { afternoon + 10, afternoon + 99 });
    south.position = { -337000001, 1512000009 };
    south.hardness = Hole::Soft;
    south.temperatureC = -0.4f;
    const QVector<Hole> holes { makeHole(QStringLiteral("Hole 1"), afternoon), bare, south };
    QVector<Hole> read;
    ASSERT_EQ(HoleExchange::fromGpx(HoleExchange::toGpx(holes), read), HoleExchange::Done);
    EXPECT_EQ(read, holes);
}

TEST(HoleExchange, RefusesBrokenFilesWhole)
{
    const QByteArray head = "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" "
                            "xmlns:ordo=\"https://ordo-gps.example/gpx/extensions/1\">";
    // Builds a full GPX document with one waypoint named H that carries the hole extension with a
    // valid depth, so each case breaks only the attributes or the element passed in.
    auto wpt = [&](const char *attributes, const char *inside) {
        return head + "<wpt " + attributes + "><name>H</name>" + inside
            + "<extensions><ordo:hole><ordo:depth>3</ordo:depth></ordo:hole></extensions></wpt></gpx>";
    };
    const struct
    {
        const char *name;
        QByteArray gpx;
    } broken[] = {
        { "NotXml", "<gpx><wpt" },
        { "NotGpx", "<kml/>" },
        { "LatitudeOutOfRange", wpt("lat=\"91\" lon=\"0\"", "") },
        { "LongitudeNotANumber", wpt("lat=\"1\" lon=\"east\"", "") },
        { "BadTime", wpt("lat=\"1\" lon=\"2\"", "<time>yesterday</time>") },
        { "BadDepth", head + "<wpt lat=\"1\" lon=\"2\"><name>H</name><extensions><ordo:hole>"
                             "<ordo:depth>deep</ordo:depth></ordo:hole></extensions></wpt></gpx>" },
    };
    for (const auto &b : broken) {
        SCOPED_TRACE(b.name);
        // A hole is already in the output vector. A refused file must leave it as it was, neither
        // cleared nor partly filled.
        QVector<Hole> read { makeHole(QStringLiteral("kept"), afternoon) };
        EXPECT_EQ(HoleExchange::fromGpx(b.gpx, read), HoleExchange::Malformed);
        EXPECT_EQ(read.size(), 1);
    }
    // Plain waypoints are no holes; a hole's name is plain text of a waypoint's length.
    QVector<Hole> read;
    // The first waypoint has no hole extension and is skipped. The second has an empty hole
    // element and is still read as a hole.
    const QByteArray mixed = head + "<wpt lat=\"1\" lon=\"2\"><name>plain</name></wpt>"
        + "<wpt lat=\"1\" lon=\"2\"><name>Hole\tone\n with a name far too long to keep</name>"
          "<extensions><ordo:hole/></extensions></wpt></gpx>";
    ASSERT_EQ(HoleExchange::fromGpx(mixed, read), HoleExchange::Done);
    ASSERT_EQ(read.size(), 1);
    // The tab, and the newline with the space after it, each become one space. The name is then
    // cut to 28 characters.
    EXPECT_EQ(read[0].name, QStringLiteral("Hole one with a name far too"));
}

TEST(HoleExchange, CsvQuotesNamesAndDefusesFormulas)
{
    // A name starting with '=' would be taken as a formula by a spreadsheet. The expected row
    // shows it written with a leading apostrophe, inside quotes.
    QVector<Hole> holes { makeHole(QStringLiteral("=cmd|' /C calc'!A0"), afternoon,
                                   { afternoon + 60 }) };
    holes[0].name += QStringLiteral(" \"x\"");
    // Header, one data row, and the empty piece after the final newline make three. Each row ends
    // in "\r", so lines end in CRLF.
    const QList<QByteArray> rows = HoleExchange::toCsv(holes).split('\n');
    ASSERT_EQ(rows.size(), 3);
    // Columns run: name with inner quotes doubled, mark time, latitude and longitude to 7
    // decimals, error, depth, quality, temperature, hardness, catch count, then catch times.
    // Latitude is computed from the hole because makeHole's counter makes it vary.
    EXPECT_EQ(rows[1].toStdString(),
              "\"'=cmd|' /C calc'!A0 \"\"x\"\"\",2026-12-14T14:20:00Z,"
              + QString::number(holes[0].position.lat / 1e7, 'f', 7).toStdString()
              + ",-93.7739347,2.1,"
              "8.42,locked,1.8,unknown,1,2026-12-14T14:21:00Z\r");
}

using HoleCardTest = SandboxTest;

TEST_F(HoleCardTest, ADayGoesToTheCardAndComesBackOnce)
{
    WaypointSet waypoints;
    HoleStore store;
    const QVector<Hole> day { makeHole(QStringLiteral("Hole 1"), afternoon, { afternoon + 60 }),
                              makeHole(QStringLiteral("Hole 2"), afternoon + 900) };
    // An older hole from the day before is added too, so exports by day have something to leave
    // out.
    for (const Hole &h : day + QVector<Hole> { makeHole(QStringLiteral("old"), afternoon - 86400) }) {
        Waypoint w = h.waypoint();
        ASSERT_EQ(waypoints.addWaypoint(w), WaypointSet::Done);
        ASSERT_EQ(store.add(h), HoleStore::Done);
    }
    // Before a card is mounted, exporting to cardRoot() is refused with NoCard.
    EXPECT_EQ(HoleExchange::exportDay(HoleExchange::cardRoot(), store.holes(), QDate(2026, 12, 14), 0),
              HoleExchange::NoCard);
    const QString card = CardSlot::insertAndMount();
    ASSERT_EQ(HoleExchange::cardRoot(), card);
    // The day before holds only the "old" hole, so the card ends up with two days' exports.
    EXPECT_EQ(HoleExchange::exportDay(card, store.holes(), QDate(2026, 12, 13), 0), HoleExchange::Done);
    EXPECT_EQ(HoleExchange::exportDay(card, store.holes(), QDate(2026, 12, 10), 0),
              HoleExchange::NoHoles);
    ASSERT_EQ(HoleExchange::exportDay(card, store.holes(), QDate(2026, 12, 14), 0), HoleExchange::Done);
    EXPECT_TRUE(QFile::exists(card + QStringLiteral("/Holes/holes-2026-12-14.csv")));

    // Home: another unit (here, the same one emptied) reads them back as they were.
    WaypointSet homeWaypoints;
    HoleStore home;
    QVector<Hole> read;
    // Three holes come back: two from one day's export and one from the other's.
    ASSERT_EQ(HoleExchange::importFolder(card, read), HoleExchange::Done);
    ASSERT_EQ(read.size(), 3);
    int added = 0;
    // Fills both a waypoint set and a hole store, and counts in `added` how many holes were new.
    ASSERT_EQ(HoleExchange::addToStores(read, homeWaypoints, home, added), HoleExchange::Done);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(home.find(QStringLiteral("Hole 1"))->catches, day[0].catches);
    EXPECT_EQ(*home.find(QStringLiteral("Hole 2")), day[1]);
    Waypoint w;
    ASSERT_EQ(homeWaypoints.getWaypoint(QStringLiteral("Hole 2"), w), WaypointSet::Done);
    EXPECT_EQ(w.position(), day[1].position);

    // Importing again changes nothing; a different hole of a taken name is kept under a new one.
    ASSERT_EQ(HoleExchange::addToStores(read, homeWaypoints, home, added), HoleExchange::Done);
    EXPECT_EQ(added, 0);
    // Same name as an existing hole but a different mark time, so it is added under the name with
    // " 2" appended instead of being dropped as a repeat.
    ASSERT_EQ(HoleExchange::addToStores({ makeHole(QStringLiteral("Hole 1"), afternoon + 86400) },
                                        homeWaypoints, home, added),
              HoleExchange::Done);
    EXPECT_EQ(added, 1);
    EXPECT_NE(home.find(QStringLiteral("Hole 1 2")), nullptr);
    EXPECT_EQ(homeWaypoints.getIndexByName(QStringLiteral("Hole 1 2")) >= 0, true);

    // A link on the card never leads the import elsewhere.
    QDir().mkpath(SystemPaths::resolve(QStringLiteral("/elsewhere")));
    QFile::copy(card + QStringLiteral("/Holes/holes-2026-12-14.gpx"),
                SystemPaths::resolve(QStringLiteral("/elsewhere/x.gpx")));
    QFile::link(SystemPaths::resolve(QStringLiteral("/elsewhere/x.gpx")),
                card + QStringLiteral("/Holes/link.gpx"));
    read.clear();
    EXPECT_EQ(HoleExchange::importFolder(card, read), HoleExchange::CannotOpen);
}

// Drives HoleMarker with clocks and fixes the test sets itself. Messages are collected in order,
// and depth and water temperature are given before each test marks anything.
class HoleMarkerTest : public SandboxTest
{
protected:
    MetricUnits metric;
    WaypointSet waypoints;
    HoleStore store;
    HoleMarker marker { waypoints, store };
    // Monotonic time in ms, moved by fix(). utc is the wall clock in seconds and tests assign it
    // to change the day of a mark.
    qint64 nowMs = 0;
    qint64 utc = afternoon;
    QStringList messages;

    void SetUp() override
    {
        // The lambdas read the fields at each call, so later changes to nowMs and utc reach the
        // marker.
        marker.setClocks([this] { return nowMs; }, [this] { return utc; });
        QObject::connect(&marker, &HoleMarker::signalMessage,
                         [this](const QString &text, int) { messages << text; });
        // Raw readings: the stored hole shows them rounded, depth to 8.42 m and temperature to 1.8
        // °C.
        marker.slotDepthUpdated(8.4213f);
        marker.slotWaterTemperature(1.84f, true);
    }

    // A second of standing still, `north` metres off the first fix.
    void fix(double north, bool fix3D = true, float speedKmh = 0.0f)
    {
        nowMs += 1000;
        PositionAverager::Fix f;
        // Turns metres north into degrees at 111319.49 m per degree. Longitude stays fixed, so
        // only latitude varies.
        f.lat = 46.2377413 + north / 111319.49;
        f.lon = -93.7739347;
        f.fix3D = fix3D;
        f.hdop = 0.9f;
        f.speedKmh = speedKmh;
        marker.takeFix(f);
    }
};

TEST_F(HoleMarkerTest, OneKeyStoresTheHoleThenItsAveragedPosition)
{
    marker.mark();
    // Marking waits for a fix, so nothing is stored yet.
    EXPECT_FALSE(store.find(QStringLiteral("Hole 1"))); // no fix yet
    fix(0.0);
    // Stored at the first fix: a waypoint and the hole beside it.
    const Hole *hole = store.find(QStringLiteral("Hole 1"));
    ASSERT_TRUE(hole);
    EXPECT_FLOAT_EQ(hole->depthMetres, 8.42f);
    EXPECT_EQ(hole->depthQuality, Hole::Locked);
    EXPECT_FLOAT_EQ(hole->temperatureC, 1.8f);
    EXPECT_EQ(hole->markedUtc, afternoon);
    // Error recorded from the single first fix at hdop 0.9, before any averaging.
    EXPECT_FLOAT_EQ(hole->errorMetres, 2.7f);
    EXPECT_EQ(waypoints.getIndexByName(QStringLiteral("Hole 1")), 0);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].toStdString(),
              ("Hole 1 marked: 8.4 m, 1.8 °C, ± 2.7 m\nAveraging: stand still, any key ends."));
    // Five fixes alternating 1 m south and north. With or without the first fix, their mean is
    // within 0.2 m of the start, well inside the 20 units (about 22 cm) checked below.
    for (int s = 0; s < 5; ++s)
        fix(s % 2 ? 1.0 : -1.0);
    // Any key ends it: the average and its error are stored.
    marker.mark();
    EXPECT_FALSE(marker.isAveraging());
    hole = store.find(QStringLiteral("Hole 1"));
    EXPECT_LT(hole->errorMetres, 2.7f);
    Waypoint w;
    ASSERT_EQ(waypoints.getWaypoint(QStringLiteral("Hole 1"), w), WaypointSet::Done);
    EXPECT_EQ(w.position(), hole->position);
    EXPECT_NEAR(hole->position.lat, 462377413, 20); // the mean of the fixes
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Hole 1 stored: ± ")));
    EXPECT_EQ(store.holes().size(), 1);

    // The next key is the next hole; a sonar still searching keeps its last depth, so marked.
    marker.slotDepthUpdated(0.0f);
    marker.mark();
    fix(20.0);
    ASSERT_TRUE(store.find(QStringLiteral("Hole 2")));
    EXPECT_EQ(store.find(QStringLiteral("Hole 2"))->depthQuality, Hole::Searching);
    EXPECT_FLOAT_EQ(store.find(QStringLiteral("Hole 2"))->depthMetres, 8.42f);
    // Fixes at 5 km/h end averaging on their own, with a message that says why.
    fix(21.0, true, 5.0f);
    fix(22.0, true, 5.0f);
    EXPECT_FALSE(marker.isAveraging());
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("(the unit moved)")));
}

TEST_F(HoleMarkerTest, NamesNumberThemselvesPerDay)
{
    const struct
    {
        qint64 utc;
        const char *name;
    } marks[] = {
        { afternoon - 86400, "Hole 1" },
        { afternoon - 86000, "Hole 2" },
        { afternoon, "Hole 1 12-14" }, // yesterday's Hole 1 keeps its name
        { afternoon + 60, "Hole 2 12-14" },
        { afternoon + 120, "Hole 3" },
    };
    // Each mark is stored at its first fix and ended with finish(). Numbering restarts each day,
    // and a name already used on an earlier day gets a month-day suffix; Hole 3 is free and has
    // none.
    for (const auto &m : marks) {
        utc = m.utc;
        marker.mark();
        fix(0.0);
        marker.finish();
        EXPECT_TRUE(store.find(QString::fromLatin1(m.name))) << m.name;
    }
}

TEST_F(HoleMarkerTest, NoThreeDimensionalFixNoHole)
{
    marker.mark();
    // Only 2D fixes are given, and the loop allows at most 70 one-second fixes. The marker must
    // give up before then, leaving no hole, no waypoint and the message below.
    for (int s = 0; s < 70 && marker.isAveraging(); ++s)
        fix(0.0, false);
    EXPECT_FALSE(marker.isAveraging());
    EXPECT_TRUE(store.holes().isEmpty());
    EXPECT_EQ(waypoints.waypointsCount(), 0);
    EXPECT_EQ(messages.last().toStdString(), "No 3D fix: Hole 1 not marked.");
}

} // namespace
