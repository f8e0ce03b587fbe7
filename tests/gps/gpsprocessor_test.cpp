/*
 * Drives a GpsProcessor with NMEA sentences written to a pseudo-terminal, moving its injected
 * clock and sending its timer events by hand so each simulated second is exact. The tests check
 * which sentence each value is taken from, and the order and cadence of the once-a-second signals.
 * They also check the satellite tables, and when the system clock is set, seen through the shell
 * commands ShellRunner recorded. Replayed recordings, expiry after the receiver goes silent, and
 * the position and heading stored across a power cycle are covered too. Static helpers are checked
 * last, without a fixture.
 */
#include "gps/gpsprocessor.h"
#include "platform/shellrunner.h"
#include "ptylink.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTimerEvent>

#include <cmath>
#include <functional>

namespace {
// A processor reading a pseudo-terminal, its timer and clock moved by hand.
class ProcessorTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link.isLinked());
        // Sentence ages follow nowMs, which only tick moves, so no test depends on wall time.
        gps.setClock([this] { return nowMs; });
        // LoadData comes before Initialize, as in the power-cycle test where LoadData alone
        // restores the stored position. After Initialize the processor owns a timer, asserted
        // below.
        gps.slotAppState(AppState::LoadData);
        gps.slotAppState(AppState::Initialize);
        ASSERT_GE(gps.timerId(), 0);
    }

    void tick()
    {
        // The clock moves before the event, so each tick is seen one poll interval after the
        // previous one.
        nowMs += GpsProcessor::pollIntervalMs;
        QTimerEvent event(gps.timerId());
        QCoreApplication::sendEvent(&gps, &event);
    }
    // The receiver sends these sentences, then a second of ticks passes.
    void second(const QList<QByteArray> &bodies = {})
    {
        for (const QByteArray &body : bodies)
            ASSERT_TRUE(link.write(nmeaSentence(body)));
        // ticksPerSecond ticks make one second for the processor, at the end of which it
        // publishes.
        for (int i = 0; i < GpsProcessor::ticksPerSecond; ++i)
            tick();
    }
    // Parses what was written right away, with no tick and no time passing; the tests using it
    // read the getters.
    void feed(const QList<QByteArray> &bodies)
    {
        for (const QByteArray &body : bodies)
            ASSERT_TRUE(link.write(nmeaSentence(body)));
        gps.update();
    }

    qint64 nowMs = 1000000;
    PtyLink link;
    GpsProcessor gps;
};

// Status A, 5.0 knots, course 84.4. 4807.038,N and 01131.000,E are 48 + 7.038/60 = 48.1173 and 11
// + 31/60 = 11.5166… degrees, the values the position cases expect. Date 010324 gives 1 March
// 2024.
const QByteArray rmcValid = "GPRMC,123519,A,4807.038,N,01131.000,E,5.0,84.4,010324,,,A";
// Valid status but empty speed and course fields.
const QByteArray rmcNoSpeed = "GPRMC,123519,A,4807.038,N,01131.000,E,,,010324,,,A";
// Status V, so its position, speed and course must not be used.
const QByteArray rmcInvalid = "GPRMC,123519,V,4807.038,N,01131.000,E,5.0,84.4,010324,,,N";
// Fix quality 1 at 46 degrees north, 93 west, read as 46.0 and -93.0.
const QByteArray ggaFix = "GPGGA,123519,4600.000,N,09300.000,W,1,08,0.9,545.4,M,46.9,M,,";
// Quality 0, so this GGA gives no position.
const QByteArray ggaNoFix = "GPGGA,123519,4600.000,N,09300.000,W,0,00,,,M,,M,,";
// Quality 1 but empty position fields.
const QByteArray ggaFixNoPosition = "GPGGA,123519,,,,,1,08,0.9,545.4,M,46.9,M,,";
// 45 south, 170 east, read as -45.0 and 170.0.
const QByteArray gllValid = "GPGLL,4500.000,S,17000.000,E,123519,A,A";
// Course 270 true and 12.5 km/h.
const QByteArray vtg = "GPVTG,270.0,T,,M,6.7,N,12.5,K,A";

TEST_F(ProcessorTest, StartSendsTheRateCommandAndNoFix)
{
    // Starting writes the 29-byte rate command to the receiver before any sentence arrives.
    EXPECT_EQ(link.readAll(), QByteArray(GpsProcessor::rateCommand));
    EXPECT_EQ(QByteArray(GpsProcessor::rateCommand).size(), 29);
    GpsProcessor::RMC_FixMode mode;
    GpsProcessor::GSA_FixType type;
    GpsProcessor::GGA_FixQuality quality;
    // With nothing received, all three fix values report none.
    gps.getFixInfo(mode, type, quality);
    EXPECT_EQ(mode, GpsProcessor::NotValid);
    EXPECT_EQ(type, GpsProcessor::NoFix);
    EXPECT_EQ(quality, GpsProcessor::Invalid);
}

TEST_F(ProcessorTest, FirstStartPublishesTheLakePositionEachSecond)
{
    QSignalSpy position(&gps, &GpsProcessor::signalPositionUpdated);
    QSignalSpy course(&gps, &GpsProcessor::signalCourseUpdated);
    QSignalSpy speed(&gps, &GpsProcessor::signalSpeedUpdated);
    QSignalSpy fix(&gps, &GpsProcessor::signalGpsFix);
    QSignalSpy dop(&gps, &GpsProcessor::signalGpsFixQuality);
    QSignalSpy satellites(&gps, &GpsProcessor::signalSatellitesUpdated);
    // One tick short of a second publishes nothing. The last tick completes it, and two more
    // seconds follow, giving three publications.
    for (int i = 0; i < GpsProcessor::ticksPerSecond - 1; ++i)
        tick();
    EXPECT_EQ(position.count(), 0) << "published before a second had passed";
    tick();
    second();
    second();
    ASSERT_EQ(position.count(), 3);
    for (const auto &args : position) {
        const auto p = args.at(0).value<GeoPos2D>();
        // Positions travel as integers in 1e-7 degrees: 462377413 is 46.2377413, the same lake
        // start the simulator uses. Without a receiver this default is published each second.
        EXPECT_EQ(p.lat, 462377413);
        EXPECT_EQ(p.lon, -937739347);
    }
    // Course, fix and satellites are published each second even without data, course as 0. Speed
    // and DOP are published only when known.
    EXPECT_EQ(course.count(), 3);
    EXPECT_EQ(course.at(0).at(0).toFloat(), 0.0f);
    EXPECT_EQ(fix.count(), 3);
    EXPECT_EQ(satellites.count(), 3);
    EXPECT_EQ(speed.count(), 0);
    EXPECT_EQ(dop.count(), 0);
}

TEST_F(ProcessorTest, PublishesInItsFixedOrder)
{
    QStringList order;
    // Each connected slot appends its name, so order records the emission sequence within one
    // second.
    const auto note
        = [&order](const char *name) { return [&order, name]() { order << QLatin1String(name); }; };
    QObject::connect(&gps, &GpsProcessor::signalSpeedUpdated, note("speed"));
    QObject::connect(&gps, &GpsProcessor::signalDateTimeUpdated, note("time"));
    QObject::connect(&gps, &GpsProcessor::signalGpsFix, note("fix"));
    QObject::connect(&gps, &GpsProcessor::signalGpsFixQuality, note("dop"));
    QObject::connect(&gps, &GpsProcessor::signalSatellitesUpdated, note("satellites"));
    QObject::connect(&gps, &GpsProcessor::signalCourseUpdated, note("course"));
    QObject::connect(&gps, &GpsProcessor::signalPositionUpdated, note("position"));
    second({ rmcValid, ggaFix, "GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1" });
    EXPECT_EQ(order.join(QLatin1Char(' ')),
              QStringLiteral("speed time fix dop satellites course position"));
}

// One position scenario. available tells whether getPosition must succeed, and lat and lon are
// then the expected degrees.
struct PositionCase
{
    const char *name;
    QList<QByteArray> sentences;
    bool available;
    double lat, lon;
};

class Position : public ProcessorTest, public ::testing::WithParamInterface<PositionCase>
{
};

TEST_P(Position, ComesFromTheBestSentence)
{
    const PositionCase &c = GetParam();
    feed(c.sentences);
    // Preset to 99, so a getter that left them untouched would fail the comparison.
    double lat = 99.0, lon = 99.0;
    ASSERT_EQ(gps.getPosition(lat, lon), c.available);
    if (c.available) {
        EXPECT_NEAR(lat, c.lat, 1e-9);
        EXPECT_NEAR(lon, c.lon, 1e-9);
    }
}

// GGA with a fix wins; RMC is used when GGA has none, and GLL when neither is valid. A GGA with a
// fix but no position falls through to RMC. 9100.000,N is 91 degrees, past the pole, so that
// sentence is refused. In the last case the quality 1x breaks the second GGA, so the first one's
// 46, -93 stays.
INSTANTIATE_TEST_SUITE_P(
    Gps, Position,
    ::testing::Values(
        PositionCase {
            "RmcWhenGgaHasNoFix", { rmcValid, ggaNoFix }, true, 48.1173, 11.5166666666667 },
        PositionCase { "GgaWhenItHasAFix", { rmcValid, ggaFix }, true, 46.0, -93.0 },
        PositionCase { "GllLast", { rmcInvalid, ggaNoFix, gllValid }, true, -45.0, 170.0 },
        PositionCase { "EmptyGgaFallsThrough",
                       { rmcValid, ggaFixNoPosition },
                       true,
                       48.1173,
                       11.5166666666667 },
        PositionCase { "OutOfRangeIsRefused",
                       { "GPGGA,1,9100.000,N,00000.000,E,1,08,0.9,,M,,M,,", rmcInvalid },
                       false,
                       0,
                       0 },
        PositionCase { "NothingValid", { rmcInvalid, ggaNoFix }, false, 0, 0 },
        // A broken sentence is dropped whole, never half-used.
        PositionCase { "BadSentenceDropped",
                       { ggaFix, "GPGGA,123519,1000.000,N,01000.000,E,1x,08,0.9,545.4,M,46.9,M,," },
                       true,
                       46.0,
                       -93.0 }),
    [](const auto &info) { return std::string(info.param.name); });

// One speed scenario, with kmh checked even when no speed is available.
struct SpeedCase
{
    const char *name;
    QList<QByteArray> sentences;
    bool available;
    float kmh;
};

class SpeedSource : public ProcessorTest, public ::testing::WithParamInterface<SpeedCase>
{
};

TEST_P(SpeedSource, FollowsTheFixQuality)
{
    const SpeedCase &c = GetParam();
    feed(c.sentences);
    float kmh = -1.0f;
    ASSERT_EQ(gps.getSpeedKph(kmh), c.available);
    // Checked even when unavailable, so a failing getter must write 0.
    EXPECT_NEAR(kmh, c.kmh, 1e-4);
}

// Speed needs a valid RMC. With a GGA fix the VTG's 12.5 km/h is taken, even though RMC carries no
// speed. Without a GGA fix the RMC knots are converted, 5.0 * 1.852 = 9.26 km/h, and a missing RMC
// speed gives none.
INSTANTIATE_TEST_SUITE_P(
    Gps, SpeedSource,
    ::testing::Values(SpeedCase { "VtgWithGgaFix", { rmcNoSpeed, ggaFix, vtg }, true, 12.5f },
                      SpeedCase {
                          "RmcKnotsWithoutGgaFix", { rmcValid, ggaNoFix, vtg }, true, 9.26f },
                      SpeedCase { "NoRmcSpeed", { rmcNoSpeed, ggaNoFix, vtg }, false, 0.0f },
                      SpeedCase { "RmcNotValid", { rmcInvalid, ggaFix, vtg }, false, 0.0f }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProcessorTest, SpeedInEachUnit)
{
    // A valid RMC without a GGA fix, so its 5.0 knots are converted: about 5.7539 mph and 9.26
    // km/h.
    feed({ rmcValid, ggaNoFix });
    const struct
    {
        Speed::Units units;
        float expected;
    } cases[] = { { Speed::Knots, 5.0f },
                  { Speed::MilesPerHour, 5.7539f },
                  { Speed::KilometersPerHour, 9.26f } };
    for (const auto &c : cases) {
        float out = 0.0f;
        ASSERT_TRUE(gps.getSpeed(out, Speed(c.units)));
        EXPECT_NEAR(out, c.expected, 1e-3) << int(c.units);
    }
}

TEST_F(ProcessorTest, CourseSourcesAndTheLastKnownHeading)
{
    QSignalSpy course(&gps, &GpsProcessor::signalCourseUpdated);
    // A valid RMC gives its 84.4. With RMC invalid but a GGA fix, the VTG's 270 is used. With
    // neither, the signal repeats the last heading.
    second({ rmcValid, ggaFix, vtg });
    second({ rmcInvalid, ggaFix, vtg });
    second({ rmcInvalid, ggaNoFix, vtg });
    ASSERT_EQ(course.count(), 3);
    EXPECT_FLOAT_EQ(course.at(0).at(0).toFloat(), 84.4f); // RMC
    EXPECT_FLOAT_EQ(course.at(1).at(0).toFloat(), 270.0f); // VTG with a GGA fix
    EXPECT_FLOAT_EQ(course.at(2).at(0).toFloat(), 270.0f); // none: the last heading
    float degrees = 1.0f;
    // getCourse still fails in that last case and writes 0, although the signal carried 270.
    EXPECT_FALSE(gps.getCourse(degrees));
    EXPECT_EQ(degrees, 0.0f);
}

TEST_F(ProcessorTest, SatellitesInFixMergeAcrossConstellations)
{
    // Lists the satellite numbers flagged in use; entry i stands for number i + 1.
    const auto flagged = [this]() {
        QList<int> numbers;
        for (int i = 0; i < GpsProcessor::maxSatellites; ++i) {
            if (gps.satellitesInFix()[size_t(i)])
                numbers << i + 1;
        }
        return numbers;
    };
    // Two GSAs with numbers from different ranges are merged, rather than the second replacing the
    // first.
    feed({ "GNGSA,A,3,65,70,,,,,,,,,,,2.5,1.3,2.1", "GNGSA,A,3,03,07,,,,,,,,,,,2.5,1.3,2.1" });
    EXPECT_EQ(flagged(), (QList<int> { 3, 7, 65, 70 }));
    // A GSA listing 66 replaces 65 and 70 but leaves 3 and 7.
    feed({ "GNGSA,A,3,66,,,,,,,,,,,,2.5,1.3,2.1" });
    EXPECT_EQ(flagged(), (QList<int> { 3, 7, 66 }));
    // A GSA listing no satellites clears every flag.
    feed({ "GNGSA,A,3,,,,,,,,,,,,,2.5,1.3,2.1" });
    EXPECT_EQ(flagged(), QList<int> {});
    // Numbers beyond the table are ignored, not written past it.
    feed({ "GNGSA,A,3,97,-4,200,,,,,,,,,,2.5,1.3,2.1" });
    EXPECT_EQ(flagged(), QList<int> {});
}

TEST_F(ProcessorTest, SatelliteTableKeepsWhatGsvReported)
{
    // Entries start with nr -1, marking an empty slot.
    EXPECT_EQ(gps.satellites()[0].nr, -1);
    // Each satellite is stored at index nr - 1, so 65 lands at index 64. 97 and 00 in the first
    // sentence are dropped, leaving only 1, 2 and 65, the three counted below.
    feed({ "GPGSV,2,1,08,01,40,083,46,02,17,308,41,97,07,344,39,00,25,110,42",
           "GLGSV,1,1,01,65,33,120,30" });
    const auto &table = gps.satellites();
    EXPECT_EQ(table[0].nr, 1);
    EXPECT_EQ(table[0].elevation, 40);
    EXPECT_EQ(table[0].azimuth, 83);
    EXPECT_EQ(table[0].snr, 46);
    EXPECT_EQ(table[1].snr, 41);
    EXPECT_EQ(table[64].nr, 65);
    // actualSatelliteId maps 65 back to 1.
    EXPECT_EQ(GpsProcessor::actualSatelliteId(table[64].nr), 1);
    int seen = 0;
    for (const auto &s : table)
        seen += s.nr > 0;
    EXPECT_EQ(seen, 3);
}

TEST_F(ProcessorTest, ClockIsSetAtTheFirstValidSecondThenEvery300)
{
    // The recorded shell commands that set the system time.
    const auto clockCommands
        = []() { return ShellRunner::recorded().filter(QStringLiteral("timedatectl set-time")); };
    // An invalid RMC sets nothing.
    second({ rmcInvalid });
    EXPECT_TRUE(clockCommands().isEmpty());
    // The first valid time sets the clock at once, as UTC built from the RMC fields 123456 and
    // 010324.
    second({ "GPRMC,123456,A,4807.038,N,01131.000,E,5.0,84.4,010324,,,A" });
    ASSERT_EQ(clockCommands(), QStringList { QStringLiteral("timedatectl set-time \"2024-03-01 12:34:56 UTC\"") });
    // Seconds without a valid time do not count.
    second({ rmcInvalid });
    // The invalid second above did not count. These 299 valid seconds bring the count since the
    // last set to 299, one short.
    for (int i = 1; i < 300; ++i)
        second({ "GPRMC,123456,A,4807.038,N,01131.000,E,5.0,84.4,010324,,,A" });
    EXPECT_EQ(clockCommands().size(), 1);
    // The 300th valid second sets the clock again, to this sentence's own time.
    second({ "GPRMC,124000,A,4807.038,N,01131.000,E,5.0,84.4,010324,,,A" });
    EXPECT_EQ(clockCommands().size(), 2);
    EXPECT_EQ(clockCommands().last(), QStringLiteral("timedatectl set-time \"2024-03-01 12:40:00 UTC\""));
}

TEST_F(ProcessorTest, ImpossibleDatesNeverReachTheClock)
{
    QSignalSpy time(&gps, &GpsProcessor::signalDateTimeUpdated);
    // 31 February 2024, month 13, and day and month 99 are all impossible dates.
    for (const char *date : { "310224", "001324", "999999" })
        second({ QByteArray("GPRMC,123456,A,4807.038,N,01131.000,E,5.0,84.4,") + date + ",,,A" });
    // A ZDA whose time field reads 25:61:61, with month 13.
    second({ "GPZDA,256161,40,13,2024,00,00" });
    // No command containing date was run.
    EXPECT_TRUE(ShellRunner::recorded().filter(QStringLiteral("date")).isEmpty());
    tm february {};
    // tm_year counts from 1900 and tm_mon from 0, so this is 31 February 2024. clockCommand
    // refuses it with an empty string.
    february.tm_year = 124;
    february.tm_mon = 1;
    february.tm_mday = 31;
    EXPECT_TRUE(GpsProcessor::clockCommand(february).isEmpty());
}

// Only the time of a valid fix sets the clock: a receiver sends ZDA with its
// default date before it has any fix, and ZDA carries no validity flag.
struct ClockCase
{
    const char *name;
    QList<QByteArray> sentences;
    const char *command; // null: the clock is not set
};

class ClockSource : public ProcessorTest, public ::testing::WithParamInterface<ClockCase>
{
};

TEST_P(ClockSource, SetsTheClockOnlyFromAValidFix)
{
    // All of a case's sentences arrive within one second, then the recorded time commands are
    // compared.
    second(GetParam().sentences);
    const QStringList commands = ShellRunner::recorded().filter(QStringLiteral("timedatectl set-time"));
    if (GetParam().command)
        EXPECT_EQ(commands, QStringList { QString::fromLatin1(GetParam().command) });
    else
        EXPECT_TRUE(commands.isEmpty()) << commands.join(QLatin1Char('\n')).toStdString();
}

// ZDA alone, with an invalid RMC, or with a GGA without a fix never sets the clock. With a GGA
// fix, its 12:35:19 on 1 March 2024 does. A valid RMC alone gives the same time from 123519 and
// 010324.
INSTANTIATE_TEST_SUITE_P(
    Processor, ClockSource,
    ::testing::Values(
        ClockCase { "ZdaAlone", { "GPZDA,000012.00,06,01,2080,00,00" }, nullptr },
        ClockCase { "ZdaWithInvalidRmc",
                    { rmcInvalid, "GPZDA,000012.00,06,01,2080,00,00" },
                    nullptr },
        ClockCase { "ZdaWithGgaWithoutFix", { ggaNoFix, "GPZDA,000012.00,06,01,2080,00,00" },
                    nullptr },
        ClockCase { "ZdaWithGgaFix",
                    { ggaFix, "GPZDA,123519.00,01,03,2024,00,00" },
                    "timedatectl set-time \"2024-03-01 12:35:19 UTC\"" },
        ClockCase { "ValidRmc", { rmcValid }, "timedatectl set-time \"2024-03-01 12:35:19 UTC\"" }),
    [](const ::testing::TestParamInfo<ClockCase> &info) { return std::string(info.param.name); });

// A replayed recording is shown as the receiver's fix, but its time and place
// are not now: the clock and the stored last position and heading stay the
// live ones, and nothing of it is still fresh once it ends.
TEST_F(ProcessorTest, AReplayNeverSetsTheClockNorTheLastKnownPosition)
{
    // A valid RMC and a ZDA from another place and day, fed through replaySentence rather than the
    // link.
    const QList<QByteArray> replayed = { "GPRMC,101010,A,4500.000,S,17000.000,E,5.0,84.4,150619,,,A",
                                         "GPZDA,101010.00,15,06,2019,00,00" };
    QSignalSpy position(&gps, &GpsProcessor::signalPositionUpdated);
    gps.setReplaying(true);
    for (int i = 0; i < 3; ++i) {
        for (const QByteArray &body : replayed)
            gps.replaySentence(nmeaSentence(body).constData());
        second();
    }
    ASSERT_FALSE(position.isEmpty());
    // The replayed -45, 170 is published, in 1e-7 degrees.
    EXPECT_EQ(position.last().at(0).value<GeoPos2D>(), (GeoPos2D { -450000000, 1700000000 }));
    tm utc {};
    EXPECT_TRUE(gps.getUtcDateTime(utc));
    gps.setReplaying(false);
    // Ending the replay drops its time and position at once.
    EXPECT_FALSE(gps.getUtcDateTime(utc)) << "the replayed time outlived the replay";
    double lat, lon;
    EXPECT_FALSE(gps.getPosition(lat, lon));
    // The next second publishes the default position and heading 0 again, not the replayed ones.
    second();
    EXPECT_EQ(position.last().at(0).value<GeoPos2D>(),
              (GeoPos2D { GpsProcessor::defaultLat, GpsProcessor::defaultLon }));
    EXPECT_FLOAT_EQ(gps.lastKnownHeading(), 0.0f);
    EXPECT_TRUE(ShellRunner::recorded().filter(QStringLiteral("date")).isEmpty());
    // Saving writes the default latitude, not the replayed one.
    gps.savePositionAndHeading();
    QSettings stored { QStringLiteral("Fenwold"), QStringLiteral("Ordo_GPS_GPS") };
    EXPECT_EQ(stored.value(QStringLiteral("last_known_lat")).toInt(), GpsProcessor::defaultLat);

    // The live receiver's first fix sets the clock at once.
    second({ rmcValid });
    // The replay did not count as a first valid time, so the live one sets the clock immediately.
    EXPECT_EQ(ShellRunner::recorded().filter(QStringLiteral("timedatectl set-time")),
              QStringList { QStringLiteral("timedatectl set-time \"2024-03-01 12:35:19 UTC\"") });
}

TEST_F(ProcessorTest, ZdaTimeWinsAndLocalTimeFollowsTheOffset)
{
    QSignalSpy time(&gps, &GpsProcessor::signalDateTimeUpdated);
    // An offset of -6 * 60 minutes.
    gps.slotLocalTimeOffset(-6 * 60);
    // Both arrive in one second. The published UTC is ZDA's 03:15:00, not RMC's 12:34:56, and six
    // hours earlier is 21:15 on the previous day.
    second({ "GPRMC,123456,A,4807.038,N,01131.000,E,5.0,84.4,010324,,,A",
             "GPZDA,031500.00,01,03,2024,00,00" });
    ASSERT_EQ(time.count(), 1);
    // UTC and local time arrive as the first and second arguments of one signal.
    const tm utc = time.at(0).at(0).value<tm>();
    const tm local = time.at(0).at(1).value<tm>();
    EXPECT_EQ(GpsProcessor::utcDateTimeToString(utc), QStringLiteral("~ 2024-03-01 03:15:00 UTC"));
    EXPECT_EQ(local.tm_mday, 29); // the day before, a leap year
    EXPECT_EQ(local.tm_mon, 1);
    EXPECT_EQ(local.tm_hour, 21);
    EXPECT_EQ(local.tm_min, 15);
}

TEST_F(ProcessorTest, FixAndDopArePublishedFromTheLatestSentences)
{
    QSignalSpy fix(&gps, &GpsProcessor::signalGpsFix);
    QSignalSpy dop(&gps, &GpsProcessor::signalGpsFixQuality);
    // Mode D maps to Differential, GSA type 3 to Fix3D and GGA quality 1 to GpsFix. The three DOP
    // values are published in the order the GSA carries them.
    second({ "GPRMC,123519,A,4807.038,N,01131.000,E,5.0,84.4,010324,,,D", ggaFix,
             "GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1" });
    ASSERT_EQ(fix.count(), 1);
    EXPECT_EQ(fix.at(0).at(0).value<GpsProcessor::RMC_FixMode>(), GpsProcessor::Differential);
    EXPECT_EQ(fix.at(0).at(1).value<GpsProcessor::GSA_FixType>(), GpsProcessor::Fix3D);
    EXPECT_EQ(fix.at(0).at(2).value<GpsProcessor::GGA_FixQuality>(), GpsProcessor::GpsFix);
    ASSERT_EQ(dop.count(), 1);
    EXPECT_FLOAT_EQ(dop.at(0).at(0).toFloat(), 2.5f);
    EXPECT_FLOAT_EQ(dop.at(0).at(1).toFloat(), 1.3f);
    EXPECT_FLOAT_EQ(dop.at(0).at(2).toFloat(), 2.1f);
    // Losing the fix: the mode falls back to "N" with the invalid RMC.
    second({ rmcInvalid, "GPGSA,A,1,,,,,,,,,,,,,,," });
    EXPECT_EQ(fix.last().at(0).value<GpsProcessor::RMC_FixMode>(), GpsProcessor::NotValid);
    EXPECT_EQ(fix.last().at(1).value<GpsProcessor::GSA_FixType>(), GpsProcessor::NoFix);
    // The GSA with type 1 and empty DOP fields publishes no DOP, so the count stays at one.
    EXPECT_EQ(dop.count(), 1);
}

TEST_F(ProcessorTest, ATickArrivingWhileBusyIsDropped)
{
    QSignalSpy satellites(&gps, &GpsProcessor::signalSatellitesUpdated);
    // Counts handler calls; only the first one runs the nested ticks.
    int nested = 0;
    QObject::connect(&gps, &GpsProcessor::signalSatellitesUpdated, [&]() {
        // As if the event loop ran a tick from inside a signal handler.
        if (nested++ == 0) {
            for (int i = 0; i < GpsProcessor::ticksPerSecond; ++i)
                tick();
        }
    });
    // The first satellites signal runs a full second of nested ticks. These still move nowMs, but
    // the processor must drop them.
    second();
    EXPECT_EQ(satellites.count(), 1);
    second();
    EXPECT_EQ(satellites.count(), 2) << "the dropped ticks must not count towards a second";
}

TEST_F(ProcessorTest, OtherTimersAreIgnored)
{
    QSignalSpy position(&gps, &GpsProcessor::signalPositionUpdated);
    // An id that differs from the processor's own timer.
    QTimerEvent other(gps.timerId() + 1000);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::sendEvent(&gps, &other);
    EXPECT_EQ(position.count(), 0);
}

TEST_F(ProcessorTest, NoiseAndBrokenSentencesChangeNothing)
{
    second({ rmcValid, ggaFix });
    QByteArray noise;
    // 600 bytes of varied values, none of which forms a sentence.
    for (int i = 0; i < 600; ++i)
        noise += char((i * 37 + 11) % 256);
    // Then fragments that lack fields or a matching checksum, and a GSV with a 120-digit field.
    ASSERT_TRUE(link.write(noise + "\n$GPGGA,1,2,3\n$GPRMC,,,*00\r\n"
                           + nmeaSentence("GPGSV,3,1,12," + QByteArray(120, '9'))));
    // A GGA with an extra checksum *99, a latitude too long for its field, and a hemisphere
    // written +N. None of them may replace the 46, -93 from the first second.
    second({ "GPGGA,123519,4600.000,N,09300.000,W,1,08,0.9,545.4,M,46.9,M,,*99",
             "GPGGA,123519,12345678901234.5,N,09300.000,W,1,08,0.9,545.4,M,46.9,M,,",
             "GPGGA,123519,4600.000,+N,09300.000,W,1,08,0.9,545.4,M,46.9,M,," });
    double lat, lon;
    ASSERT_TRUE(gps.getPosition(lat, lon));
    EXPECT_DOUBLE_EQ(lat, 46.0);
    EXPECT_DOUBLE_EQ(lon, -93.0);
}

// The receiver goes silent mid-drive: what it said last expires.
TEST_F(ProcessorTest, SilenceLosesTheFixTheTimeAndTheSatellites)
{
    // One moving second: RMC at 24.3 knots on course 68, a GGA fix, VTG, GSA, GSV and ZDA.
    const QList<QByteArray> moving = { "GPRMC,123456,A,4807.038,N,01131.000,E,24.3,68.0,010324,,,A",
                                       ggaFix, vtg, "GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1",
                                       "GPGSV,1,1,02,04,40,083,46,05,30,120,41",
                                       "GPZDA,123456.00,01,03,2024,00,00" };
    for (int i = 0; i < 3; ++i)
        second(moving);
    QSignalSpy speed(&gps, &GpsProcessor::signalSpeedUpdated);
    QSignalSpy time(&gps, &GpsProcessor::signalDateTimeUpdated);
    QSignalSpy fix(&gps, &GpsProcessor::signalGpsFix);
    QSignalSpy position(&gps, &GpsProcessor::signalPositionUpdated);
    const int clockSets = ShellRunner::recorded().filter(QStringLiteral("timedatectl set-time")).size();
    // Three moving seconds set the clock once.
    ASSERT_EQ(clockSets, 1);

    // Within the silence allowed, everything holds.
    for (int i = 0; i < 2; ++i)
        second();
    // Speed went on being published in both silent seconds.
    EXPECT_EQ(speed.count(), 2);
    EXPECT_EQ(fix.last().at(1).value<GpsProcessor::GSA_FixType>(), GpsProcessor::Fix3D);
    // The age follows the hand-moved clock.
    EXPECT_EQ(gps.sentenceAgeMs(Nmea::RMC), 2900);

    // Then it is gone, and stays gone for good.
    for (int i = 0; i < 600; ++i)
        second();
    // After the long silence, speed and time stopped at the two from its start, and every getter
    // below fails.
    EXPECT_EQ(speed.count(), 2);
    EXPECT_EQ(time.count(), 2);
    EXPECT_EQ(fix.last().at(0).value<GpsProcessor::RMC_FixMode>(), GpsProcessor::NotValid);
    EXPECT_EQ(fix.last().at(1).value<GpsProcessor::GSA_FixType>(), GpsProcessor::NoFix);
    EXPECT_EQ(fix.last().at(2).value<GpsProcessor::GGA_FixQuality>(), GpsProcessor::Invalid);
    double lat, lon;
    float value;
    tm utc {};
    EXPECT_FALSE(gps.getPosition(lat, lon));
    EXPECT_FALSE(gps.getSpeedKph(value));
    EXPECT_FALSE(gps.getCourse(value));
    EXPECT_FALSE(gps.getUtcDateTime(utc));
    EXPECT_FALSE(gps.getFixDOP(value, value, value));
    for (const auto &satellite : gps.satellites())
        EXPECT_EQ(satellite.nr, -1);
    for (int flag : gps.satellitesInFix())
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(ShellRunner::recorded().filter(QStringLiteral("timedatectl set-time")).size(), clockSets)
        << "the clock was set from a stale time";
    // The map stays where the boat was last seen, heading included.
    EXPECT_EQ(position.last().at(0).value<GeoPos2D>(), (GeoPos2D { 460000000, -930000000 }));
    // 68 is the course of the last valid RMC, not the VTG's 270.
    EXPECT_FLOAT_EQ(gps.lastKnownHeading(), 68.0f);

    // A receiver plugged in again is believed again at once.
    second(moving);
    // One second of sentences after the silence brings the fix and speed back, with no waiting
    // period.
    EXPECT_EQ(fix.last().at(1).value<GpsProcessor::GSA_FixType>(), GpsProcessor::Fix3D);
    EXPECT_EQ(speed.count(), 3);
}

// Receivers that send some sentences only every few seconds keep their fix.
TEST_F(ProcessorTest, SlowSentencesOfATalkingReceiverStayValid)
{
    // GSA and GSV arrive only once, while RMC and GGA keep the receiver talking.
    second({ rmcValid, ggaFix, "GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1",
             "GPGSV,1,1,01,04,40,083,46" });
    QSignalSpy fix(&gps, &GpsProcessor::signalGpsFix);
    // Nine more seconds, ten in all since the GSA, and its Fix3D still holds.
    for (int i = 0; i < 9; ++i)
        second({ rmcValid, ggaFix });
    EXPECT_EQ(fix.last().at(1).value<GpsProcessor::GSA_FixType>(), GpsProcessor::Fix3D);
    // Satellite 4 sits at index 3.
    EXPECT_EQ(gps.satellites()[3].nr, 4);
    second({ rmcValid, ggaFix });
    second({ rmcValid, ggaFix });
    // Two seconds later both have expired, although RMC and GGA kept arriving.
    EXPECT_EQ(fix.last().at(1).value<GpsProcessor::GSA_FixType>(), GpsProcessor::NoFix);
    EXPECT_EQ(gps.satellites()[3].nr, -1);
}

TEST_F(ProcessorTest, APowerCycleRestoresTheLastPositionAndHeading)
{
    second({ rmcValid, ggaFix });
    // PoweringOff stores the position in 1e-7 degrees, and the heading, in the settings.
    gps.slotAppState(AppState::PoweringOff);
    QSettings stored(QStringLiteral("Fenwold"), QStringLiteral("Ordo_GPS_GPS"));
    EXPECT_EQ(stored.value(QStringLiteral("last_known_lat")).toInt(), 460000000);
    EXPECT_EQ(stored.value(QStringLiteral("last_known_lon")).toInt(), -930000000);
    // 84.4 is the RMC course.
    EXPECT_FLOAT_EQ(stored.value(QStringLiteral("last_known_heading")).toFloat(), 84.4f);

    GpsProcessor next;
    // A fresh processor restores both on LoadData alone, with no receiver and no Initialize.
    next.slotAppState(AppState::LoadData);
    double lat, lon;
    next.getLastKnownPosition(lat, lon);
    EXPECT_NEAR(lat, 46.0, 1e-7);
    EXPECT_NEAR(lon, -93.0, 1e-7);
    EXPECT_FLOAT_EQ(next.lastKnownHeading(), 84.4f);
}

TEST(GpsProcessorHelpers, HeadingsSatelliteIdsAndNames)
{
    // makeHeading wraps into the range from 0 up to but not including 360: -10 becomes 350, 365
    // becomes 5, 360 becomes 0.
    const struct
    {
        float in, out;
    } headings[] = {
        { -10.0f, 350.0f }, { 365.0f, 5.0f }, { 0.0f, 0.0f }, { 360.0f, 0.0f }, { 359.5f, 359.5f }
    };
    for (const auto &h : headings) {
        float degrees = h.in;
        GpsProcessor::makeHeading(degrees);
        EXPECT_FLOAT_EQ(degrees, h.out) << h.in;
    }
    // 1..32 stay as they are. 33..64 add 87, giving 120..151. 65..96 subtract 64, giving 1..32.
    const int ids[][2] = { { 1, 1 }, { 32, 32 }, { 33, 120 }, { 64, 151 }, { 65, 1 }, { 96, 32 } };
    for (const auto &id : ids)
        EXPECT_EQ(GpsProcessor::actualSatelliteId(id[0]), id[1]) << id[0];
    // Invalid and Other have their own names; known types are named by their sentence id.
    EXPECT_EQ(GpsProcessor::messageIdToString(Nmea::Invalid), QStringLiteral("Invalid"));
    EXPECT_EQ(GpsProcessor::messageIdToString(Nmea::Other), QStringLiteral("Unknown"));
    EXPECT_EQ(GpsProcessor::messageIdToString(Nmea::GSV), QStringLiteral("GSV"));
    EXPECT_EQ(GpsProcessor::messageIdToString(Nmea::ZDA), QStringLiteral("ZDA"));
}
} // namespace
