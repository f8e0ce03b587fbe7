// The desktop unit on its one lake: the emulated receiver's drive stays on
// the ice, the flasher reads the lake's depth under the boat all along it
// (through the receiver, the processor's fix, the wiring the application
// makes and the sonar's live path), and the first start inserts its card.
#ifndef ORDO_DEVICE_BUILD
#include "app/emulatedlake.h"
#include "gps/emulatedreceiver.h"
#include "gps/gpsprocessor.h"
#include "hardware/sdcard.h"
#include "sonar/depthalgorithm.h"
#include "sonar/emulatedfrontend.h"
#include "sonar/pingbufferqueue.h"
#include "sonar/signalprocessor.h"
#include "support/sandbox.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/depthinfocollection.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
double degrees(const QByteArray &value, const QByteArray &hemisphere, int degreeDigits)
{
    const double d = value.left(degreeDigits).toDouble() + value.mid(degreeDigits).toDouble() / 60.0;
    return hemisphere == "S" || hemisphere == "W" ? -d : d;
}

struct DriveFix
{
    double lat, lon, knots;
};

std::vector<DriveFix> driveFixes()
{
    QFile drive(QLatin1String(EmulatedReceiver::drivePath));
    std::vector<DriveFix> fixes;
    if (!drive.open(QIODevice::ReadOnly))
        return fixes;
    for (const QByteArray &line : drive.readAll().split('\n')) {
        if (!line.startsWith("$GPRMC"))
            continue;
        const QList<QByteArray> f = line.split(',');
        fixes.push_back({ degrees(f[3], f[4], 2), degrees(f[5], f[6], 3), f[7].toDouble() });
    }
    return fixes;
}
} // namespace

TEST(LakeDrive, StaysOnTheIceAtWalkingAndSnowmobileSpeedsWithStopsAtHoles)
{
    LakeModel lake;
    ASSERT_TRUE(lake.load());
    const std::vector<DriveFix> fixes = driveFixes();
    ASSERT_GT(fixes.size(), 1800u);
    int walking = 0, riding = 0, longestStop = 0, stops = 0;
    for (size_t i = 0, still = 0; i < fixes.size(); ++i) {
        const DriveFix &f = fixes[i];
        EXPECT_GT(lake.at(f.lat, f.lon).depth, 1.0f) << "second " << i << " is off the ice";
        walking += f.knots > 2.0 && f.knots < 3.0;
        riding += f.knots > 23.0;
        EXPECT_LT(f.knots, 25.0);
        still = f.knots == 0.0 ? still + 1 : 0;
        stops += still == 120;
        longestStop = std::max(longestStop, int(still));
    }
    EXPECT_GT(walking, 100);
    EXPECT_GT(riding, 600);
    EXPECT_GE(stops, 5);
    EXPECT_LE(longestStop, 300);
    // The holes are where fish hold: on structure, not the open basin.
    const DriveFix &hole = fixes[300];
    EXPECT_EQ(hole.knots, 0.0);
    EXPECT_GT(lake.at(hole.lat, hole.lon).fish, 0.5f);
}

class FlasherOnTheLake : public SandboxTest
{
protected:
    FlasherOnTheLake()
        : link(&frontEnd)
    {
        link.setPingBuffer(&ring);
        link.setRangeMode(SignalProcessor::AutomaticRange);
    }
    // One 100 ms step of the receiver, the processor and one ping.
    float step(GpsProcessor &gps)
    {
        receiver.tick();
        nowMs += EmulatedReceiver::tickMs;
        QTimerEvent event(gps.timerId());
        QCoreApplication::sendEvent(&gps, &event);
        link.ping(depth, 0.0f);
        depth = detector.get(link.correlatedBuffer(), link.correlationCountBuffer(),
                             link.numSamples(), SignalProcessor::samplesPerMeter, 0);
        ring.written();
        return depth;
    }

    EmulatedReceiver receiver;
    EmulatedFrontEnd frontEnd;
    SignalProcessor link;
    PingBufferQueue ring { 16 };
    SonarDepthAlgorithm detector;
    float depth = 12.192f;
    qint64 nowMs = 0;
};

TEST_F(FlasherOnTheLake, ReadsTheLakesDepthUnderTheBoatAlongTheWholeDrive)
{
    EmulatedLake lake;
    ASSERT_TRUE(lake.load());
    ASSERT_TRUE(receiver.start(false));
    GpsProcessor gps;
    gps.setClock([this] { return nowMs; });
    gps.slotAppState(AppState::LoadData);
    gps.slotAppState(AppState::Initialize);
    lake.follow(gps, frontEnd);
    QSignalSpy position(&gps, &GpsProcessor::signalPositionUpdated);

    // The detector takes a new depth on the ping after it first sees it, and
    // a fix moves the boat up to 12 m at once: the flasher has settled on
    // the new fix's depth from its third ping on.
    std::vector<float> errors, settled;
    int pingsOnFix = 0;
    const int ticks = receiver.seconds() * EmulatedReceiver::ticksPerSecond;
    for (int tick = 0; tick < ticks; ++tick) {
        const int fixes = position.count();
        const float flasher = step(gps);
        pingsOnFix = position.count() == fixes ? pingsOnFix + 1 : 0;
        if (position.isEmpty() || tick < 5 * EmulatedReceiver::ticksPerSecond)
            continue; // the first fix, then the bottom's lock
        const GeoPos2D boat = position.last().at(0).value<GeoPos2D>();
        const float lakeDepth = lake.model().at(boat.lat * 1e-7, boat.lon * 1e-7).depth;
        ASSERT_GT(flasher, 0.0f) << "no bottom at second " << tick / 10;
        errors.push_back(std::abs(flasher - lakeDepth));
        if (pingsOnFix >= 2) {
            settled.push_back(errors.back());
            EXPECT_LE(errors.back(), 0.3f) << "second " << tick / 10 << ": flasher " << flasher
                                           << " m over " << lakeDepth << " m";
        }
    }
    ASSERT_GT(settled.size(), size_t(ticks * 3 / 4));
    for (std::vector<float> *e : { &errors, &settled })
        std::sort(e->begin(), e->end());
    std::printf("flasher against the lake: every ping (%zu) median %.3f m, worst %.3f m; "
                "settled (%zu) median %.3f m, worst %.3f m\n",
                errors.size(), errors[errors.size() / 2], errors.back(), settled.size(),
                settled[settled.size() / 2], settled.back());
}

TEST_F(FlasherOnTheLake, TheFirstStartInsertsTheLakesCardAndAPulledCardStaysOut)
{
    QTemporaryDir built;
    const QString card = built.path();
    ASSERT_TRUE(QDir().mkpath(card + QLatin1String("/EmulatedLake")));
    ASSERT_TRUE(QDir().mkpath(card + QLatin1String("/DepthLogs")));
    for (const char *file : { "/EmulatedLake/manifest", "/DepthLogs/20260117-130000.csv" }) {
        QFile f(card + QLatin1String(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    const QString device = sandbox.path(QStringLiteral("/dev/mmcblk0"));
    const QString mount = sandbox.path(QStringLiteral("/run/media/mmcblk0p1"));

    EXPECT_FALSE(EmulatedLake::insertFirstCard(card + QLatin1String("/missing")));
    EXPECT_FALSE(QFileInfo::exists(device)) << "nothing to insert";

    ASSERT_TRUE(EmulatedLake::insertFirstCard(card));
    EXPECT_TRUE(QFileInfo::exists(device));
    QFile partition(device + QLatin1String("p1"));
    ASSERT_TRUE(partition.open(QIODevice::ReadOnly));
    EXPECT_EQ(SDCard::identify(partition.readAll()), SDCard::Fat)
        << "a card the monitor mounts, not one it refuses";
    QFile log(mount + QLatin1String("/DepthLogs/20260117-130000.csv"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "/DepthLogs/20260117-130000.csv");
    EXPECT_TRUE(QFileInfo::exists(mount + QLatin1String("/EmulatedLake/manifest")));

    // Pulled, it stays out at the next start; it is not inserted twice.
    QFile::remove(device);
    EXPECT_FALSE(EmulatedLake::insertFirstCard(card));
    EXPECT_FALSE(QFileInfo::exists(device));
}

TEST_F(FlasherOnTheLake, AFirstStartWithTheUsersOwnCardLeavesItAlone)
{
    sandbox.writeFile(QStringLiteral("/dev/mmcblk0"), QByteArray());
    QTemporaryDir built;
    QDir().mkpath(built.path() + QLatin1String("/EmulatedLake"));
    QFile manifest(built.path() + QLatin1String("/EmulatedLake/manifest"));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    manifest.close();
    EXPECT_FALSE(EmulatedLake::insertFirstCard(built.path()));
    EXPECT_FALSE(QFileInfo::exists(
        sandbox.path(QStringLiteral("/run/media/mmcblk0p1/EmulatedLake/manifest"))));
}

// The card the build writes for the first start: the engine mounts the
// lake's chart within the card's memory budget and reads every log of the
// season, every sounding on the lake at its depth.
TEST(LakeCard, TheEngineMountsTheLakesChartAndReadsTheWholeSeason)
{
    const QString card = QCoreApplication::applicationDirPath() + QLatin1String("/lakecard");
    ASSERT_TRUE(QFileInfo::exists(card + QLatin1String("/EmulatedLake/manifest")))
        << "the build writes the card beside the test programs";
    QTemporaryDir resources;
    navsdk::CartridgeManager manager;
    ASSERT_EQ(manager.InitResources(resources.path()), navsdk::eCartridgeOk);
    ASSERT_EQ(manager.AddCartridge(card, navsdk::eLocationCard, {}), navsdk::eCartridgeOk);
    ASSERT_EQ(manager.GetMountedCharts().size(), 1u);
    EXPECT_EQ(manager.GetMountedCharts()[0].name, QStringLiteral("Emulated lake (Mille Lacs)"));

    const auto history = navsdk::DepthInfoCollectionWidget::ReadLogHistory(
        card + QLatin1String("/DepthLogs"));
    ASSERT_EQ(history.logs.size(), 24u);
    for (const auto &log : history.logs)
        EXPECT_FALSE(log.refused || log.blocks.empty()) << qPrintable(log.path);
}
#endif
