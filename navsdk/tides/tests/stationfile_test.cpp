/*
 * Checks the station file and the database built from it: a small hand-made set must survive
 * writing, reading and loading; a one-term station must turn where its phase formula says under
 * three zone offsets; the packaged file must hold its known counts; and every damaged set or byte
 * stream must be refused with its own error. Each damaged-set case first loads the good set and
 * then confirms that the refused load left those three stations in place. The byte tests truncate
 * the good encoding at every length and overwrite fixed header offsets.
 */
#include "stationdata.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <functional>

using namespace navsdk;

namespace {

// Two constituents over two years; a reference tide station, one offset
// from it, and a reference current. Small enough to corrupt by hand.
StationSet smallSet()
{
    // Two years of rows: every constituent carries two equilibrium arguments and two node factors,
    // in that order after its speed.
    StationSet set;
    set.firstYear = 2024;
    set.yearCount = 2;
    set.constituents
        = { { QStringLiteral("M2"), 28.9841042, { 247.82f, 234.0f }, { 0.964f, 0.963f } },
            { QStringLiteral("S2"), 30.0, { 0.0f, 0.0f }, { 1.0f, 1.0f } } };
    StationRecord tide;
    tide.id = QStringLiteral("T:1");
    tide.name = QStringLiteral("Harbour");
    tide.timeZone = QStringLiteral("America/New_York");
    // Degrees times 1e7: 257000000 is 25.7 degrees, as the round trip checks.
    tide.latitudeE7 = 257000000;
    tide.longitudeE7 = -801000000;
    tide.datum = 1.3f;
    // Each term is the constituent index, the amplitude and the epoch in degrees.
    tide.terms = { { 0, 1.2f, 25.8f }, { 1, 0.2f, 40.0f } };
    // The subordinate station keeps the reference's zone, refers to index 0 and has no terms; its
    // high waters come 30 minutes later at 0.9 of the height.
    StationRecord offset = tide;
    offset.id = QStringLiteral("T:2");
    offset.name = QStringLiteral("Creek");
    offset.reference = 0;
    offset.terms.clear();
    offset.offsets.maxTimeAddMin = 30;
    offset.offsets.maxLevelMultiply = 0.9f;
    StationRecord current = tide;
    current.id = QStringLiteral("C:1");
    current.name = QStringLiteral("Channel Current");
    current.kind = eObjectCurrent;
    current.units = StationUnits::Knots;
    // A fixed zone offset of -300 minutes, while the copied named zone is kept as well.
    current.zoneOffsetMin = -300;
    current.floodDirectionDeg = 118;
    current.ebbDirectionDeg = 297;
    // Order matters: the reference index and the damaged-set edits name stations by position.
    set.stations = { tide, offset, current };
    return set;
}

void expectSameSet(const StationSet &a, const StationSet &b)
{
    // Counts are asserted before the loop indexes both sets.
    ASSERT_EQ(a.stations.size(), b.stations.size());
    EXPECT_EQ(a.firstYear, b.firstYear);
    EXPECT_EQ(a.constituents.size(), b.constituents.size());
    for (int i = 0; i < a.constituents.size(); ++i) {
        EXPECT_EQ(a.constituents[i].name, b.constituents[i].name);
        EXPECT_EQ(a.constituents[i].equilibriumDeg, b.constituents[i].equilibriumDeg);
        EXPECT_EQ(a.constituents[i].nodeFactor, b.constituents[i].nodeFactor);
    }
    for (int i = 0; i < a.stations.size(); ++i) {
        const StationRecord &x = a.stations[i], &y = b.stations[i];
        EXPECT_EQ(x.id, y.id);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.timeZone, y.timeZone);
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.units, y.units);
        EXPECT_EQ(x.latitudeE7, y.latitudeE7);
        EXPECT_EQ(x.zoneOffsetMin, y.zoneOffsetMin);
        EXPECT_EQ(x.floodDirectionDeg, y.floodDirectionDeg);
        EXPECT_EQ(x.reference, y.reference);
        EXPECT_EQ(x.terms.size(), y.terms.size());
        EXPECT_EQ(x.offsets.maxTimeAddMin, y.offsets.maxTimeAddMin);
        EXPECT_EQ(x.offsets.maxLevelMultiply, y.offsets.maxLevelMultiply);
    }
}

} // namespace

TEST(StationFile, RoundTripsThroughDiskAndIntoADatabase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stations.tdb"));
    ASSERT_TRUE(StationFile::Write(path, smallSet()));
    StationSet read;
    ASSERT_EQ(StationFile::Read(path, read), StationFile::Ok);
    expectSameSet(read, smallSet());

    TideDatabase db;
    ASSERT_EQ(db.Load(path), StationFile::Ok);
    ASSERT_EQ(db.stationCount(), 3);
    const TideStation *creek = db.FindById(QStringLiteral("T:2"));
    ASSERT_TRUE(creek);
    // Reference index 0 resolves to the very station object found by id.
    EXPECT_EQ(creek->referenceStation(), db.FindById(QStringLiteral("T:1")));
    EXPECT_EQ(creek->timeZone().id(), QByteArray("America/New_York"));
    EXPECT_NEAR(creek->latitude(), 25.7, 1e-9);
    const TideStation *current = db.FindByName(QStringLiteral("Channel Current"));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->kind(), eObjectCurrent);
    EXPECT_EQ(current->units(), TideStation::Knots);
    EXPECT_EQ(current->floodDirection(), 118);
    // All three lie at 25.7 N, 80.1 W, inside the first box; the second box starts at 26 N and
    // holds none.
    EXPECT_EQ(db.StationsIn(25.0, -81.0, 26.0, -80.0).size(), 3);
    EXPECT_TRUE(db.StationsIn(26.0, -81.0, 27.0, -80.0).isEmpty());
}

// A single-constituent station is a pure cosine: its high waters fall where
// the argument a·t + (V0+u) − epoch + a·zone is a whole number of turns.
TEST(StationFile, PureCosineStationTurnsWhereItsArgumentSaysIncludingItsTimeZone)
{
    StationSet set = smallSet();
    set.stations.resize(1);
    StationRecord &s = set.stations[0];
    s.terms = { { 0, 1.0f, 100.0f } };
    // Zones of 0, -300 and 330 minutes; 330 is not a whole number of hours.
    for (const int zoneMin : { 0, -300, 330 }) {
        SCOPED_TRACE(zoneMin);
        s.zoneOffsetMin = qint16(zoneMin);
        TideDatabase db;
        ASSERT_EQ(db.Load(StationFile::Encode(set)), StationFile::Ok);
        const double a = set.constituents[0].speedDegPerHour;
        const double v0 = set.constituents[0].equilibriumDeg[0];
        // First high water of 2024: a·t + v0 − (epoch − a·zone) = 360·k.
        double hours = (100.0 - a * zoneMin / 60.0 - v0) / a;
        while (hours < 0)
            hours += 360.0 / a;
        const qint64 expected = utcMs(2024, 1, 1, 0, 0) + qint64(std::llround(hours * 3600000));
        QVector<TideEvent> events;
        ASSERT_TRUE(
            db.station(0).GetEvents(utcMs(2024, 1, 1, 0, 0), utcMs(2024, 1, 2, 0, 0), events));
        // The period of about 12.42 hours puts some four turns in a day.
        ASSERT_GE(events.size(), 3);
        // The first event is the high itself or the low before it.
        const TideEvent &high = events[events[0].type == TideEvent::High ? 0 : 1];
        EXPECT_EQ(high.type, TideEvent::High);
        EXPECT_NEAR(high.timeMs, expected, 1000);
        // Datum 1.3 plus the 2024 node factor 0.964 times amplitude 1.0.
        EXPECT_NEAR(high.value, 1.3 + 0.964, 1e-6);
    }
}

TEST(StationFile, PackagedFileHoldsEveryStation)
{
    const TideDatabase &db = packagedStations();
    // Counts of the packaged file: any change in the converted harmonics shows here.
    EXPECT_EQ(db.stationCount(), 5407);
    int currents = 0;
    for (int i = 0; i < db.stationCount(); ++i)
        currents += db.station(i).kind() == eObjectCurrent;
    EXPECT_EQ(currents, 1837);
    EXPECT_EQ(db.FindById(QStringLiteral("NOS:8723178"))->name(),
              QStringLiteral("Government Cut, Miami Harbor entrance, Florida"));
}

// Every damaged file is refused with its reason, and a database that had
// stations keeps them.
TEST(StationFile, DamagedFilesAreRefusedWhole)
{
    using Edit = std::function<void(StationSet &)>;
    // Each case has a label, an edit to the small set and the error its encoding must give.
    const struct
    {
        const char *what;
        Edit edit;
        StationFile::Error error;
    } cases[] = {
        { "no stations", [](StationSet &s) { s.stations.clear(); }, StationFile::BadCount },
        { "no years",
          [](StationSet &s) {
              // Years and the per-year rows are cleared together, so only the count is wrong.
              s.yearCount = 0;
              for (auto &c : s.constituents)
                  c.equilibriumDeg.clear(), c.nodeFactor.clear();
          },
          StationFile::BadCount },
        { "term beyond the constituents",
          [](StationSet &s) { s.stations[0].terms[1].constituent = 2; }, StationFile::BadValue },
        { "more terms than constituents",
          [](StationSet &s) { s.stations[0].terms.append(s.stations[0].terms); },
          StationFile::BadCount },
        { "amplitude not a number", [](StationSet &s) { s.stations[0].terms[0].amplitude = NAN; },
          StationFile::BadValue },
        { "absurd amplitude", [](StationSet &s) { s.stations[0].terms[0].amplitude = 1e6f; },
          StationFile::BadValue },
        { "negative speed", [](StationSet &s) { s.constituents[1].speedDegPerHour = -30; },
          StationFile::BadValue },
        { "infinite node factor", [](StationSet &s) { s.constituents[0].nodeFactor[1] = INFINITY; },
          StationFile::BadValue },
        { "latitude beyond the pole", [](StationSet &s) { s.stations[2].latitudeE7 = 910000000; },
          StationFile::BadValue },
        { "latitude of the most negative integer",
          [](StationSet &s) { s.stations[2].latitudeE7 = INT32_MIN; }, StationFile::BadValue },
        { "longitude of the most negative integer",
          [](StationSet &s) { s.stations[0].longitudeE7 = INT32_MIN; }, StationFile::BadValue },
        { "zone offset of a day", [](StationSet &s) { s.stations[2].zoneOffsetMin = 1440; },
          StationFile::BadValue },
        { "current in feet", [](StationSet &s) { s.stations[2].units = StationUnits::Feet; },
          StationFile::BadValue },
        { "scaled by zero", [](StationSet &s) { s.stations[1].offsets.maxLevelMultiply = 0; },
          StationFile::BadValue },
        { "shifted by a week", [](StationSet &s) { s.stations[1].offsets.minTimeAddMin = 10080; },
          StationFile::BadValue },
        { "reference beyond the file", [](StationSet &s) { s.stations[1].reference = 3; },
          StationFile::BadReference },
        { "reference to an offset station",
          [](StationSet &s) {
              // The copy of Creek becomes index 3 and refers to Creek, which is itself
              // subordinate.
              s.stations.append(s.stations[1]);
              s.stations[3].reference = 1;
          },
          StationFile::BadReference },
        { "tide offset from a current", [](StationSet &s) { s.stations[1].reference = 2; },
          StationFile::BadReference },
        { "empty name", [](StationSet &s) { s.stations[0].name.clear(); }, StationFile::BadValue },
    };
    // Each case first loads the good set, then checks that the refused load kept its three
    // stations and the current at index 2.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StationSet set = smallSet();
        c.edit(set);
        TideDatabase db;
        ASSERT_EQ(db.Load(StationFile::Encode(smallSet())), StationFile::Ok);
        EXPECT_EQ(db.Load(StationFile::Encode(set)), c.error);
        EXPECT_EQ(db.stationCount(), 3);
        EXPECT_TRUE(db.FindById(QStringLiteral("C:1")));
    }
}

TEST(StationFile, DamagedBytesAreRefused)
{
    const QByteArray good = StationFile::Encode(smallSet());
    StationSet set;
    // Every proper prefix of the good encoding is refused, including the empty one.
    for (int length = 0; length < good.size(); ++length)
        ASSERT_NE(StationFile::Decode(good.left(length), set), StationFile::Ok) << length;
    // After all those refusals the output set holds no stations.
    EXPECT_EQ(set.stations.size(), 0);

    // A copy of the good encoding with size bytes overwritten at offset, in the machine's byte
    // order.
    auto patched = [&](int offset, const void *bytes, int size) {
        QByteArray copy = good;
        std::memcpy(copy.data() + offset, bytes, size);
        return copy;
    };
    const quint32 manyStations = 90000;
    const quint16 version2 = 2;
    // The test takes four magic bytes at offset 0, a two-byte version at 4 and a four-byte station
    // count at 12.
    EXPECT_EQ(StationFile::Decode(patched(0, "XTSF", 4), set), StationFile::BadMagic);
    EXPECT_EQ(StationFile::Decode(patched(4, &version2, 2), set), StationFile::BadVersion);
    // A count of 90000 stations runs past the end of the bytes.
    EXPECT_EQ(StationFile::Decode(patched(12, &manyStations, 4), set), StationFile::Truncated);
    // A single extra zero byte after a valid encoding is refused too.
    EXPECT_EQ(StationFile::Decode(good + QByteArray(1, '\0'), set), StationFile::TrailingData);
    EXPECT_EQ(set.stations.size(), 0);

    QTemporaryDir dir;
    EXPECT_EQ(StationFile::Read(dir.filePath(QStringLiteral("missing.tdb")), set),
              StationFile::CannotOpen);
}
