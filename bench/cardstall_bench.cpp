// The longest stall of the GUI thread while the largest card the unit takes
// is mounted (charts just within the memory budget, a sounding history) and
// the largest GPX import it allows runs: a 2 ms timer on the event loop
// measures how late it fires. "GuiThread" does the work where it used to
// run, "Worker" the way the unit does it now (the card monitor, the history
// reader and the import on their workers), "Idle" the watcher alone, to show
// what the machine's load adds. The same for a depth log and a recording
// started and stopped on a card whose every sync takes 150 ms, and for
// starting the replay of a 20-hour recording with its pages dropped from the
// cache. Counters: stall_ms, the longest
// gap beyond the timer's period (the machine's load adds to it); busy_ms, the
// most processor time the GUI thread spent between two timer ticks (what the
// work itself costs it); work_ms, until everything is done.
#include "chart/gpxfile.h"
#include "chart/lcartridgemanager.h"
#include "chart/waypointset.h"
#include "platform/backgroundwork.h"
#include "platform/shellrunner.h"
#include "platform/systempaths.h"
#include "recording/recordwriter.h"
#include "recording/replaycontrol.h"
#include "recording/replayfrontend.h"
#include "recording/sonarrecorder.h"
#include "sonar/sonarprocess.h"
#include "support/cardslot.h"
#include "support/manualclock.h"

#include "beneathfile.h"
#include "chartdata.h"
#include "soundinglog.h"
#include "tileformat.h"

#include <navsdk/depthinfocollection.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>

namespace {
// How long a sync of the card takes: 0 but in the slow-card benchmarks.
std::atomic<int> syncDelayMs { 0 };
} // namespace

// A slow card: every sync of the program waits first.
extern "C" int fdatasync(int fd)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(syncDelayMs.load()));
    return int(syscall(SYS_fdatasync, fd));
}
extern "C" int fsync(int fd)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(syncDelayMs.load()));
    return int(syscall(SYS_fsync, fd));
}

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int timerMs = 2;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Four cartridges whose contours take 90 % of the card budget once decoded.
void writeCharts(const QString &card)
{
    const qint64 points = navsdk::kCardMemoryBudget * 9 / 10 / 24;
    const int cartridges = 4;
    const int perFeature = 10000;
    for (int c = 0; c < cartridges; ++c) {
        std::vector<navsdk::RawFeature> features;
        for (qint64 n = 0; n < points / cartridges; n += perFeature) {
            navsdk::RawFeature f;
            f.kind = navsdk::eKindContour;
            f.value = int32_t(n % 3000);
            for (int i = 0; i < perFeature; ++i)
                f.points.push_back({ int32_t(-94000000 + (n + i) % 900000),
                                     int32_t(46000000 + c * 200000 + (i % 97) * 37) });
            features.push_back(std::move(f));
        }
        const QString dir = card + QStringLiteral("/Lake%1").arg(c);
        const navsdk::ManifestTile tile { navsdk::eLodDetail, -94, 46, -93, 47,
                                          QStringLiteral("tiles/t0.onct") };
        writeFile(dir + "/tiles/t0.onct", navsdk::encodeTile(features));
        writeFile(dir + "/manifest",
                  navsdk::writeManifest(QStringLiteral("Lake%1").arg(c),
                                        QStringLiteral("lake-%1").arg(c), 1, -94, 46, -93, 47,
                                        { tile }));
    }
}

// A season of soundings: 500 000 rows in five logs.
void writeDepthLogs(const QString &dir)
{
    for (int log = 0; log < 5; ++log) {
        QByteArray text = QByteArray(navsdk::kSoundingLogHeader) + '\n';
        for (int i = 0; i < 100000; ++i) {
            navsdk::Sounding s;
            s.utcMs = 1737100000000LL + (log * 100000 + i) * 1000LL;
            s.latitude = 46.2 + i * 1e-6;
            s.longitude = -93.6 - log * 1e-3;
            s.depthM = 3 + (i % 500) / 100.0;
            navsdk::sanitizeSounding(s);
            text += navsdk::formatSounding(s);
        }
        writeFile(dir + QStringLiteral("/2025010%1-000000.csv").arg(log), text);
    }
}

// The largest import: a full set of waypoints and three tracks that use up
// the points one import takes, with times and the unit's extension, one file
// each (a file holds at most 32 MiB).
void writeGpx(const QString &dir)
{
    const QByteArray start = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" "
                             "xmlns=\"http://www.topografix.com/GPX/1/1\" "
                             "xmlns:ordo=\"https://ordo-gps.example/gpx/extensions/1\">\n";
    QByteArray text = start;
    for (int i = 0; i < GpxFile::maxImportWaypoints; ++i)
        text += QStringLiteral("<wpt lat=\"%1\" lon=\"-93.5\"><name>Hole</name>"
                               "<extensions><ordo:colour>4</ordo:colour></extensions></wpt>\n")
                    .arg(46 + i * 1e-4, 0, 'f', 7)
                    .toUtf8();
    writeFile(dir + "/holes.gpx", text + "</gpx>\n");
    const int tracks = 3;
    for (int t = 0; t < tracks; ++t) {
        text = start + "<trk><name>Trip</name><trkseg>\n";
        for (int i = 0; i < GpxFile::maxImportPoints / tracks; ++i)
            text += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\"><time>2025-02-14T%3:%4:%5Z</time>"
                                   "<extensions><ordo:speed>3.2</ordo:speed>"
                                   "<ordo:depth>7.4</ordo:depth></extensions></trkpt>\n")
                        .arg(46 + i * 1e-6, 0, 'f', 7)
                        .arg(-93 - t * 1e-2, 0, 'f', 7)
                        .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
                        .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(i % 60, 2, 10, QLatin1Char('0'))
                        .toUtf8();
        writeFile(dir + QStringLiteral("/trip%1.gpx").arg(t), text + "</trkseg></trk></gpx>\n");
    }
}

// A sandbox with the card in the reader.
struct Unit
{
    Unit()
    {
        ShellRunner::recordOnly();
        SystemPaths::setRoot(root.path());
        CardSlot::insert(); // a FAT card, for the monitor to mount
        card = SystemPaths::resolve(QStringLiteral("/run/media/mmcblk0p1"));
        writeCharts(card);
        writeDepthLogs(card + QStringLiteral("/DepthLogs"));
        writeGpx(card + QStringLiteral("/GPX"));
        resources = root.path() + QStringLiteral("/resources");
        QDir().mkpath(resources);
    }
    void clearStores() const
    {
        QDir(SystemPaths::resolve(QStringLiteral("/route-usr"))).removeRecursively();
        QDir(SystemPaths::resolve(QStringLiteral("/waypoint-usr"))).removeRecursively();
    }
    QTemporaryDir root;
    QString card;
    QString resources;
};

// Runs the event loop until done() says so, with the lateness watcher.
struct Stall
{
    double stallMs = 0;
    double busyMs = 0;
    double workMs = 0;
};
qint64 threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
Stall watch(const std::function<void()> &start, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 lastCpu = threadCpuNs();
    qint64 longest = 0;
    qint64 busiest = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        longest = std::max(longest, now - last);
        busiest = std::max(busiest, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
        if (done())
            QCoreApplication::exit();
    });
    timer.start(timerMs);
    QTimer::singleShot(timerMs, start);
    QCoreApplication::exec();
    return { std::max(0.0, longest / 1e6 - timerMs), busiest / 1e6, clock.nsecsElapsed() / 1e6 };
}

void report(benchmark::State &state, const Stall &stall, size_t charts, int routes,
            int waypoints)
{
    state.counters["stall_ms"] = stall.stallMs;
    state.counters["busy_ms"] = stall.busyMs;
    state.counters["work_ms"] = stall.workMs;
    // What was done: all four cartridges, three routes, the full set.
    state.counters["charts"] = double(charts);
    state.counters["routes"] = routes;
    state.counters["waypoints"] = waypoints;
}

void BM_MountCardAndImport_GuiThread(benchmark::State &state)
{
    static Unit unit;
    for (auto _ : state) {
        unit.clearStores();
        navsdk::CartridgeManager manager;
        manager.InitResources(unit.resources);
        navsdk::DepthInfoCollectionWidget history(manager);
        WaypointSet set;
        bool finished = false;
        GpxFile::ImportSummary summary;
        const Stall stall = watch(
            [&] {
                manager.AddCartridge(unit.card, navsdk::eLocationCard, {});
                history.SetLogDirectory(unit.card + QStringLiteral("/DepthLogs"));
                GpxFile::importFolder(unit.card + QStringLiteral("/GPX"), set, 0, summary);
                finished = true;
            },
            [&] { return finished; });
        report(state, stall, manager.GetMountedCharts().size(), summary.routes.size(),
               set.waypointsCount());
    }
}

void BM_MountCardAndImport_Worker(benchmark::State &state)
{
    static Unit unit;
    for (auto _ : state) {
        unit.clearStores();
        LCartridgeManager manager;
        manager.InitResources(unit.resources);
        navsdk::DepthInfoCollectionWidget history(manager);
        WaypointSet set;
        BackgroundWork historyReader;
        BackgroundWork importer;
        bool imported = false;
        bool historyRead = false;
        GpxFile::ImportSummary summary;
        const QString logs = unit.card + QStringLiteral("/DepthLogs");
        const Stall stall = watch(
            [&] {
                history.SetLogDirectory(logs, {});
                historyReader.run(
                    [logs] { return navsdk::DepthInfoCollectionWidget::ReadLogHistory(logs); },
                    [&](const navsdk::DepthInfoCollectionWidget::LogHistory &h) {
                        history.AddLogHistory(h);
                        historyRead = true;
                    });
                struct Import
                {
                    QVector<Waypoint> waypoints;
                    GpxFile::ImportSummary summary;
                };
                const QString folder = unit.card + QStringLiteral("/GPX");
                importer.run(
                    [folder, &set] {
                        Import i;
                        GpxFile::importRoutes(folder, 0, i.waypoints, i.summary);
                        GpxFile::addWaypoints(set, i.waypoints, i.summary);
                        return i;
                    },
                    [&](const Import &i) {
                        summary = i.summary;
                        imported = true;
                    });
            },
            [&] {
                // The monitor's ticks, quicker than the unit's 1010 ms.
                manager.tick();
                return imported && historyRead
                    && (manager.mapStatus() == LCartridgeManager::ChartsMounted
                        || manager.isCardRefused());
            });
        report(state, stall, manager.GetMountedCharts().size(), summary.routes.size(),
               set.waypointsCount());
    }
}

// The machine's own lateness: the watcher alone for as long as the work takes.
void BM_Idle(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const Stall stall = watch([] {}, [&] { return clock.elapsed() > 8000; });
        report(state, stall, 0, 0, 0);
    }
}

constexpr int slowSyncMs = 150;
constexpr int outingSoundings = 60;

struct SlowCard
{
    SlowCard()
    {
        SystemPaths::setRoot(root.path());
        CardSlot::insert();
        CardSlot::mount();
        card = SystemPaths::resolve(QStringLiteral("/run/media/mmcblk0p1"));
        QDir().mkpath(card + QStringLiteral("/DepthLogs"));
        syncDelayMs = slowSyncMs;
    }
    ~SlowCard() { syncDelayMs = 0; }
    QTemporaryDir root;
    QString card;
};

const QDateTime outingStart(QDate(2025, 2, 14), QTime(9, 0), Qt::UTC);

void reportStores(benchmark::State &state, const Stall &stall, int soundings)
{
    state.counters["stall_ms"] = stall.stallMs;
    state.counters["busy_ms"] = stall.busyMs;
    state.counters["work_ms"] = stall.workMs;
    state.counters["soundings"] = soundings;
}

void BM_StoresOnASlowCard_GuiThread(benchmark::State &state)
{
    for (auto _ : state) {
        SlowCard card;
        int step = 0;
        int written = 0;
        RecordWriter writer;
        int fd = -1;
        const Stall stall = watch([] {},
                                  [&] {
                                      // One store's step per tick, as the unit took them.
                                      switch (step++) {
                                      case 0: { // a depth log created, its rows synced
                                          std::vector<navsdk::Sounding> soundings;
                                          for (int i = 0; i < outingSoundings; ++i) {
                                              navsdk::Sounding s;
                                              s.utcMs = outingStart.toMSecsSinceEpoch() + i * 1000;
                                              s.latitude = 46.2 + i * 1e-5;
                                              s.longitude = -93.6;
                                              s.depthM = 4;
                                              soundings.push_back(s);
                                          }
                                          navsdk::DepthInfoCollectionWidget::LogHistory::Log log;
                                          written = navsdk::DepthInfoCollectionWidget::WriteLog(
                                              card.card + QStringLiteral("/DepthLogs"), soundings,
                                              {}, log);
                                          return false;
                                      }
                                      case 1: // a recording's header
                                          BeneathFile::makeDirectories(card.card, QStringLiteral("Recordings"));
                                          fd = BeneathFile::open(card.card, QStringLiteral("Recordings/r.orec"),
                                                                 O_WRONLY | O_CREAT | O_EXCL);
                                          writer.begin(fd, outingStart.toMSecsSinceEpoch());
                                          return false;
                                      default: // and its last chunk
                                          writer.flush();
                                          writer.end();
                                          ::close(fd);
                                          return true;
                                      }
                                  });
        reportStores(state, stall, written);
    }
}

void BM_StoresOnASlowCard_Worker(benchmark::State &state)
{
    for (auto _ : state) {
        SlowCard card;
        ManualClock clock { 1000000 };
        SonarProcess sonar { &clock };
        SonarRecorder recorder(&sonar, &clock);
        navsdk::CartridgeManager manager;
        navsdk::DepthInfoCollectionWidget collection(manager);
        collection.SetLogDirectory(card.card + QStringLiteral("/DepthLogs"), {});
        int fixes = 0;
        bool stopped = false;
        QObject::connect(&recorder, &SonarRecorder::signalStopped, [&] { stopped = true; });
        const Stall stall = watch(
            [&] {
                collection.EnableRecording(true);
                recorder.start(card.card, outingStart);
            },
            [&] {
                // A fix a tick, a minute of them, then both stop.
                if (fixes < outingSoundings) {
                    manager.SetGPSPositionAndTime(
                        navsdk::GeographicPosition(46.2 + fixes * 1e-5, -93.6),
                        outingStart.addSecs(fixes), 0, 4);
                    if (++fixes == outingSoundings) {
                        collection.EnableRecording(false);
                        recorder.stop();
                    }
                    return false;
                }
                return stopped && collection.WaitForLogSync(0);
            });
        reportStores(state, stall, fixes);
    }
}

// A 20-hour recording as 16 pings a second write it: 36 000 chunks of about
// 14 KB (500 MB). The first chunk is a real one; the others have whole
// headers and filler, which indexing (headers only) cannot tell apart.
struct LongRecording
{
    LongRecording()
    {
        QDir().mkpath(card + QStringLiteral("/Recordings"));
        const QByteArray file = QFile::encodeName(card + QLatin1Char('/') + path);
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        RecordWriter writer;
        writer.begin(fd, 1737100000000);
        const std::vector<uint8_t> frame(RecordFormat::frameHeaderSize + 400, 9);
        writer.append(RecordFormat::SonarFrame, 0, frame.data(), unsigned(frame.size()));
        writer.flush();
        std::vector<uint8_t> chunk(RecordFormat::chunkHeaderSize + 14000, 0x5A);
        std::memcpy(chunk.data(), RecordFormat::chunkMagic, sizeof RecordFormat::chunkMagic);
        RecordFormat::putU32(chunk.data() + 4, 14000);
        RecordFormat::putU32(chunk.data() + 8, 100000);
        for (unsigned c = 1; c < chunks; ++c) {
            RecordFormat::putU64(chunk.data() + 12, uint64_t(c) * RecordFormat::chunkMicroseconds);
            if (::write(fd, chunk.data(), chunk.size()) != ssize_t(chunk.size()))
                break;
        }
        ::fsync(fd);
        ::close(fd);
    }
    // Drops the file's pages from the cache: the next open reads the disk.
    void coldCache() const
    {
        const int fd = ::open(QFile::encodeName(card + QLatin1Char('/') + path).constData(),
                              O_RDONLY);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
    static constexpr unsigned chunks = 20 * 1800;
    QTemporaryDir root;
    const QString card = root.path();
    const QString path = QStringLiteral("Recordings/2025-01-17_080000.orec");
};

LongRecording &longRecording()
{
    static LongRecording recording;
    return recording;
}

// Starting a replay of it: "GuiThread" opens and indexes it where a start
// used to, "Worker" starts it through ReplayControl as the unit does now.
void BM_StartLongReplay_GuiThread(benchmark::State &state)
{
    const LongRecording &recording = longRecording();
    for (auto _ : state) {
        recording.coldCache();
        ReplayFrontEnd replay;
        bool opened = false;
        const Stall stall = watch(
            [&] { opened = replay.load(recording.card, recording.path) == 0; },
            [&] { return opened; });
        report(state, stall, 0, 0, 0);
        state.counters["chunks"] = opened ? double(recording.chunks) : 0.0;
    }
}

void BM_StartLongReplay_Worker(benchmark::State &state)
{
    const LongRecording &recording = longRecording();
    for (auto _ : state) {
        recording.coldCache();
        SonarProcess sonar;
        QWidget window;
        ReplayControl control(&sonar, &window);
        bool started = false;
        const Stall stall = watch(
            [&] {
                control.start(recording.card, recording.path);
                started = true;
            },
            [&] { return started && !control.isOpening(); });
        report(state, stall, 0, 0, 0);
        state.counters["chunks"] = control.isReplaying() ? double(recording.chunks) : 0.0;
        control.end();
    }
}

} // namespace

// What power-off waits for, beyond its own delay, when it comes in the
// middle of card work: from the moment the job's cancel flag is set to the
// job's return. Arg 0: the GPX import, 1: the card's charts, 2: the depth
// history. Arg 1: 1 gives the job the flag, 0 does not (as before the jobs
// looked at it). job_ms: the whole job.
void BM_PowerOffDuringCardWork(benchmark::State &state)
{
    static Unit unit;
    constexpr int cancelAfterMs = 50;
    const int job = int(state.range(0));
    std::atomic<bool> cancel { false };
    const std::atomic<bool> *flag = state.range(1) != 0 ? &cancel : nullptr;
    for (auto _ : state) {
        unit.clearStores();
        navsdk::CartridgeManager manager;
        manager.InitResources(unit.resources);
        cancel = false;
        QElapsedTimer clock;
        clock.start();
        std::atomic<qint64> endNs { 0 };
        std::thread worker([&] {
            if (job == 0) {
                QVector<Waypoint> waypoints;
                GpxFile::ImportSummary summary;
                GpxFile::importRoutes(unit.card + QStringLiteral("/GPX"), 0, waypoints, summary,
                                      {}, flag);
            } else if (job == 1) {
                manager.AddCartridge(unit.card, navsdk::eLocationCard, {}, flag);
            } else {
                navsdk::DepthInfoCollectionWidget::ReadLogHistory(
                    unit.card + QStringLiteral("/DepthLogs"), flag);
            }
            endNs = clock.nsecsElapsed();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(cancelAfterMs));
        const qint64 cancelledNs = clock.nsecsElapsed();
        cancel = true;
        worker.join();
        state.counters["wait_ms"] = std::max<qint64>(0, endNs - cancelledNs) / 1e6;
        state.counters["job_ms"] = endNs / 1e6;
    }
}

BENCHMARK(BM_StoresOnASlowCard_GuiThread)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoresOnASlowCard_Worker)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartLongReplay_GuiThread)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartLongReplay_Worker)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Idle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PowerOffDuringCardWork)
    ->ArgsProduct({ { 0, 1, 2 }, { 0, 1 } })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MountCardAndImport_GuiThread)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MountCardAndImport_Worker)->Iterations(1)->Unit(benchmark::kMillisecond);
