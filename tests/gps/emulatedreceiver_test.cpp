/*
 * Tests for the emulated receiver, which plays a script of NMEA sentences grouped by second
 * through a pseudo-terminal linked at the sandbox's /dev/ttyS1, a bounded number of bytes per
 * tick. The fixture advances the receiver, a fake clock and the processor's timer together, so
 * every run sees the same timing. The tests cover script grouping and pacing, the scripted drive
 * as the processor reports it, fix loss and route logging when unplugged, replay of a recording,
 * replacement of a stale link, and cleanup on stop.
 */
#include "chart/routemanager.h"
#include "gps/emulatedreceiver.h"
#include "gps/gpsprocessor.h"
#include "platform/shellrunner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimerEvent>

#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace {
class EmulatedReceiverTest : public SandboxTest
{
protected:
    // One 100 ms step of the receiver (unless unplugged), of the processor's
    // timer and of its clock.
    void step(GpsProcessor &gps)
    {
        // Unplugged, the receiver sends nothing, but the clock and timer still advance, so the
        // processor can measure the silence.
        if (plugged)
            receiver.tick();
        // The clock moves before the timer event so that the processor sees this tick's time while
        // handling it.
        nowMs += EmulatedReceiver::tickMs;
        QTimerEvent event(gps.timerId());
        QCoreApplication::sendEvent(&gps, &event);
    }
    void seconds(GpsProcessor &gps, int n)
    {
        // The lambda reads nowMs through this at each call, so it always returns the current fake
        // time; the fixture outlives each test's local processor.
        gps.setClock([this] { return nowMs; });
        for (int i = 0; i < n * EmulatedReceiver::ticksPerSecond; ++i)
            step(gps);
    }

    EmulatedReceiver receiver;
    bool plugged = true;
    qint64 nowMs = 0;
};

// Counts points segment by segment until lockSegment returns null; each locked segment is unlocked
// before the next one is locked.
int pointsIn(Route &route)
{
    int points = 0;
    for (int i = 0; const RouteSegment *segment = route.lockSegment(i); ++i) {
        points += segment->pointCount();
        route.unlockSegment();
    }
    return points;
}

TEST_F(EmulatedReceiverTest, GroupsAScriptBySecond)
{
    // The comment, blank and noise lines add no second, so the sentences for seconds 1, 2 and 3
    // give three.
    receiver.setScript("# comment\n$GPRMC,1*00\r\n$GPGGA,1*00\r\n\n$GPRMC,2*00\r\n"
                       "\xff\xfe noise\r\n$GPRMC,3*00\r\n$GPZDA,3*00\r\n");
    EXPECT_EQ(receiver.seconds(), 3);
}

TEST_F(EmulatedReceiverTest, SendsEachSecondAtTheReceiversPace)
{
    // This second is 17 + 202 = 219 bytes, so at 96 bytes a tick it arrives as 96, 96 and 27 bytes
    // within the second's ticks.
    const QByteArray second = "$GPGGA,first*00\r\n" + QByteArray(200, 'x') + "\r\n";
    ASSERT_TRUE(receiver.start(false));
    receiver.setScript(second + "$GPGGA,second*00\r\n");
    EXPECT_EQ(QFileInfo(sandbox.path(QStringLiteral("/dev/ttyS1"))).symLinkTarget(),
              receiver.slavePath());
    const int port
        = ::open(QFile::encodeName(sandbox.path(QStringLiteral("/dev/ttyS1"))).constData(),
                 O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(port, 0);
    QByteArray received;
    const auto readWaiting = [port]() {
        char chunk[512];
        const ssize_t n = ::read(port, chunk, sizeof chunk);
        return n > 0 ? QByteArray(chunk, int(n)) : QByteArray();
    };
    // 9600 baud: 96 bytes a tick until the second is out, then nothing.
    for (int tick = 0; tick < EmulatedReceiver::ticksPerSecond; ++tick) {
        receiver.tick();
        const QByteArray chunk = readWaiting();
        EXPECT_LE(chunk.size(), EmulatedReceiver::bytesPerTick);
        received += chunk;
    }
    // The whole first second has arrived, and nothing of the next one, until the next second's
    // first tick.
    EXPECT_EQ(received, second);
    receiver.tick();
    EXPECT_EQ(readWaiting(), "$GPGGA,second*00\r\n");
    ::close(port);
}

TEST_F(EmulatedReceiverTest, TheProcessorFollowsTheDriveAcrossTheIce)
{
    ASSERT_TRUE(receiver.start(false));
    ASSERT_GT(receiver.seconds(), 300);
    GpsProcessor gps;
    gps.slotAppState(AppState::LoadData);
    gps.slotAppState(AppState::Initialize);
    QSignalSpy position(&gps, &GpsProcessor::signalPositionUpdated);
    QSignalSpy speed(&gps, &GpsProcessor::signalSpeedUpdated);
    QSignalSpy fix(&gps, &GpsProcessor::signalGpsFix);
    QSignalSpy dop(&gps, &GpsProcessor::signalGpsFixQuality);

    // Ten seconds with the fake clock starting at zero.
    seconds(gps, 10);
    // Standing at the lake's default position with a 3D fix.
    const GeoPos2D start = position.last().at(0).value<GeoPos2D>();
    // A tolerance of 2 in units of 1e-7 degree.
    EXPECT_NEAR(start.lat, 462377413, 2);
    EXPECT_NEAR(start.lon, -937739347, 2);
    EXPECT_FLOAT_EQ(speed.last().at(0).toFloat(), 0.0f);
    EXPECT_EQ(fix.last().at(0).value<GpsProcessor::RMC_FixMode>(), GpsProcessor::Autonomous);
    EXPECT_EQ(fix.last().at(1).value<GpsProcessor::GSA_FixType>(), GpsProcessor::Fix3D);
    EXPECT_EQ(fix.last().at(2).value<GpsProcessor::GGA_FixQuality>(), GpsProcessor::GpsFix);
    ASSERT_GT(dop.count(), 0);
    int inView = 0, inFix = 0;
    for (const auto &s : gps.satellites())
        inView += s.nr > 0;
    for (int flag : gps.satellitesInFix())
        inFix += flag;
    EXPECT_GE(inView, 8);
    EXPECT_GE(inFix, 6);

    // A minute later it crosses the ice at snowmobile speed.
    seconds(gps, 60);
    EXPECT_NEAR(speed.last().at(0).toFloat(), 45.0f, 0.5f);
    EXPECT_NEAR(gps.lastKnownHeading(), 111.88f, 0.01f);
    const GeoPos2D moving = position.last().at(0).value<GeoPos2D>();
    EXPECT_LT(moving.lat, start.lat);
    EXPECT_GT(moving.lon, start.lon);

    // Then it stands at a hole on a reef's edge, kilometres away.
    seconds(gps, 250);
    const GeoPos2D spot = position.last().at(0).value<GeoPos2D>();
    EXPECT_FLOAT_EQ(speed.last().at(0).toFloat(), 0.0f);
    // Flat-earth metres: 1e-7 degree units times about 111320 m per degree, with east scaled by
    // the cosine of 46.24° latitude.
    const double north = (spot.lat - start.lat) * 1e-7 * 111320.0;
    const double east = (spot.lon - start.lon) * 1e-7 * 111320.0 * std::cos(46.24 * M_PI / 180.0);
    EXPECT_GT(std::hypot(north, east), 2500.0);
    // Five more stationary seconds must leave the reported position exactly unchanged.
    seconds(gps, 5);
    EXPECT_EQ(position.last().at(0).value<GeoPos2D>(), spot);
    EXPECT_EQ(ShellRunner::recorded().filter(QStringLiteral("timedatectl set-time")).size(), 2);
}

TEST_F(EmulatedReceiverTest, UnpluggedMidDriveTheFixIsLostAndNothingIsLogged)
{
    ASSERT_TRUE(receiver.start(false));
    GpsProcessor gps;
    gps.slotAppState(AppState::LoadData);
    gps.slotAppState(AppState::Initialize);
    RouteManager routes;
    QObject::connect(&gps, &GpsProcessor::signalGpsFix, &routes, &RouteManager::slotGpsFix);
    QObject::connect(&gps, &GpsProcessor::signalDateTimeUpdated, &routes,
                     &RouteManager::slotDateTimeUpdated);
    QObject::connect(&gps, &GpsProcessor::signalSpeedUpdated, &routes,
                     &RouteManager::slotSpeedUpdated);
    QObject::connect(&gps, &GpsProcessor::signalPositionUpdated, &routes,
                     &RouteManager::slotPositionUpdated);
    routes.initialize();
    QSignalSpy fix(&gps, &GpsProcessor::signalGpsFix);

    // At about one logged point per second, seventy seconds should give at least sixty.
    seconds(gps, 70); // crossing the ice at speed
    const int logged = pointsIn(routes.liveRoute());
    ASSERT_GE(logged, 60);
    const int clockSets
        = ShellRunner::recorded().filter(QStringLiteral("timedatectl set-time")).size();

    plugged = false;
    // One second past maxSilenceMs, so the silence is longer than the processor allows.
    seconds(gps, GpsProcessor::maxSilenceMs / 1000 + 1);
    EXPECT_EQ(fix.last().at(1).value<GpsProcessor::GSA_FixType>(), GpsProcessor::NoFix);
    const int atLoss = pointsIn(routes.liveRoute());
    // At most one point per silent second can be logged before the fix is declared lost.
    EXPECT_LE(atLoss - logged, GpsProcessor::maxSilenceMs / 1000);
    seconds(gps, 600);
    // Ten more minutes without the receiver must add no points.
    EXPECT_EQ(pointsIn(routes.liveRoute()), atLoss) << "a frozen position was logged";
    EXPECT_EQ(ShellRunner::recorded().filter(QStringLiteral("timedatectl set-time")).size(),
              clockSets);

    // All that was logged is stored: the next start finds it.
    Route stored;
    // A fresh Route loaded from storage must hold exactly the points counted at the loss.
    ASSERT_EQ(stored.load(Route::LiveRoute, Route::LiveRouteName()), Route::Done);
    EXPECT_EQ(pointsIn(stored), atLoss);
}

TEST_F(EmulatedReceiverTest, ARecordingInTheSandboxReplaysInstead)
{
    QFile capture(QStringLiteral(ORDO_TEST_DATA_DIR "/fixtures/mt3339.log"));
    ASSERT_TRUE(capture.open(QIODevice::ReadOnly));
    // Written before start, so start plays the capture instead of the built-in script.
    sandbox.writeFile(QLatin1String(EmulatedReceiver::recordingPath), capture.readAll());
    ASSERT_TRUE(receiver.start(false));
    GpsProcessor gps;
    gps.slotAppState(AppState::Initialize);
    seconds(gps, 2);
    double lat, lon;
    ASSERT_TRUE(gps.getPosition(lat, lon));
    // After two seconds the first fix from the capture must be available.
    EXPECT_NEAR(lat, 44.0688, 1e-4);
    EXPECT_NEAR(lon, -121.3142, 1e-4);
}

// A run killed before it could stop its receiver leaves the link, which may
// name a terminal someone else has opened since: the next start replaces it.
TEST_F(EmulatedReceiverTest, ALinkLeftByAKilledRunIsReplaced)
{
    const QString link = sandbox.path(QStringLiteral("/dev/ttyS1"));
    const QString foreign = sandbox.path(QStringLiteral("/someone-elses-terminal"));
    sandbox.writeFile(QStringLiteral("/someone-elses-terminal"), QByteArray());
    sandbox.writeFile(QStringLiteral("/dev/ttyS1.emulated"), "2147483632"); // no such process
    ASSERT_TRUE(QFile::link(foreign, link));
    GpsProcessor gps;
    gps.slotAppState(AppState::Initialize);
    // Initializing the processor must re-point the link to a new pseudo-terminal.
    EXPECT_NE(QFileInfo(link).symLinkTarget(), foreign);
    EXPECT_TRUE(QFileInfo(link).symLinkTarget().startsWith(QStringLiteral("/dev/pts/")));
    EXPECT_EQ(QFileInfo(foreign).size(), 0) << "the rate command went to a foreign terminal";
    // Powering off lets the processor stop the receiver it started.
    gps.slotAppState(AppState::PoweringOff);
}

TEST_F(EmulatedReceiverTest, StoppingRemovesItsLink)
{
    ASSERT_TRUE(receiver.start(false));
    receiver.stop();
    // exists follows the link, so a dangling link would pass this check; the isSymLink check
    // catches that case.
    EXPECT_FALSE(QFileInfo::exists(sandbox.path(QStringLiteral("/dev/ttyS1"))));
    EXPECT_FALSE(QFileInfo(sandbox.path(QStringLiteral("/dev/ttyS1"))).isSymLink());
}
} // namespace
