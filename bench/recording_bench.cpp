// Sonar recording figures: file size per hour and CPU of recording by ping
// rate, CPU of replay at 1x and 8x, the time to open a one-hour recording
// and to jump 30 s in it, and what a crafted recording costs an export. The sonar runs on a hand-moved clock against the
// emulated front-end, so a minute of pings takes a fraction of that.
//   build/bench/recording_bench --benchmark_counters_tabular=true
#include "app/appstate.h"
#include "platform/backgroundwork.h"
#include "platform/systempaths.h"
#include "recording/recordingexport.h"
#include "recording/recordwriter.h"
#include "recording/replayfrontend.h"
#include "recording/sonarrecorder.h"
#include "sonar/emulatedfrontend.h"
#include "sonar/sonarprocess.h"

#include "support/manualclock.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace {
constexpr uint64_t minuteUs = 60000000;

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The card the sandbox stands for: a temporary directory with the card's
// device files, so the recorder finds it inserted.
struct Card
{
    Card()
    {
        SystemPaths::setRoot(dir.path());
        QDir().mkpath(dir.path() + QStringLiteral("/dev"));
        for (const char *device : { "/dev/mmcblk0", "/dev/mmcblk0p1" }) {
            QFile file(dir.path() + QLatin1String(device));
            file.open(QIODevice::WriteOnly);
        }
        root = dir.path() + QStringLiteral("/card");
        QDir().mkpath(root);
    }
    QTemporaryDir dir;
    QString root;
};

struct Sonar
{
    explicit Sonar(int pingRate)
    {
        EmulatedFrontEnd::Scene scene;
        scene.fish[0] = { 3.0f, 60.0f };
        scene.fishChance = 0.02f;
        frontEnd.setScene(scene);
        sonar.setMode(SonarProcess::SimulatorOff);
        sonar.setPingRate(pingRate);
        sonar.setDesiredRangeMeters(12.192f);
        sonar.signalProcessor()->setTransport(&frontEnd);
        sonar.beginAcquisition();
    }
    void runFor(uint64_t us)
    {
        for (uint64_t t = 0; t < us; t += 1000) {
            clock.advanceUs(1000);
            sonar.acquire();
        }
    }
    // A recorder's writer wakes every 100 ms of real time: a second of pings
    // at a time, and a pause for it, keeps its ring from overflowing.
    void recordFor(uint64_t us, const SonarRecorder &recorder)
    {
        for (uint64_t t = 0; t < us; t += 1000000) {
            runFor(1000000);
            usleep(SonarRecorder::writerPeriodMs * 1200);
        }
        if (recorder.droppedFrames() != 0)
            abort();
    }
    ManualClock clock { 1000000 };
    EmulatedFrontEnd frontEnd;
    SonarProcess sonar { &clock };
};

const QDateTime start(QDate(2021, 1, 18), QTime(15, 0), Qt::UTC);

// A minute of 16 pings/s recorded on the card: the recording's path in it.
QString recordMinute(const Card &card)
{
    Sonar recorded(2);
    SonarRecorder recorder(&recorded.sonar, &recorded.clock);
    recorder.start(card.root, start);
    recorded.recordFor(minuteUs, recorder);
    recorder.stop();
    recorder.waitForFinished();
    return recorder.relativePath();
}

// A minute at the ping rate, with and without recording: the file's size per
// hour and the CPU the recording added, as a share of one core.
void BM_RecordMinute(benchmark::State &state)
{
    const int pingRate = int(state.range(0));
    double bytes = 0.0;
    double added = 0.0;
    for (auto _ : state) {
        Card card;
        double before = cpuSeconds();
        Sonar plain(pingRate);
        plain.runFor(minuteUs);
        const double without = cpuSeconds() - before;

        before = cpuSeconds();
        Sonar recorded(pingRate);
        SonarRecorder recorder(&recorded.sonar, &recorded.clock);
        recorder.start(card.root, start);
        recorded.recordFor(minuteUs, recorder);
        recorder.stop();
        recorder.waitForFinished();
        added = cpuSeconds() - before - without;
        bytes = double(QFileInfo(card.root + QLatin1Char('/') + recorder.relativePath()).size());
    }
    state.counters["pings_per_s"] = double(32 / (4 - pingRate));
    state.counters["MB_per_hour"] = bytes * 60.0 / 1e6;
    state.counters["record_cpu_pct"] = 100.0 * added / 60.0;
}
BENCHMARK(BM_RecordMinute)->Arg(0)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

// A minute of a 16 pings/s recording replayed through the sonar path: CPU
// share at 1x, and at 8x (eight times as many pings a second).
void BM_ReplayMinute(benchmark::State &state)
{
    Card card;
    const QString recording = recordMinute(card);
    double cpu = 0.0;
    for (auto _ : state) {
        ReplayFrontEnd replay;
        replay.load(card.root, recording);
        EmulatedFrontEnd unused;
        Sonar replaying(2);
        replaying.sonar.signalProcessor()->setTransport(&unused);
        replaying.sonar.setReplaySource(&replay);
        const double before = cpuSeconds();
        replaying.runFor(minuteUs + 1000000);
        cpu = cpuSeconds() - before;
    }
    // The loop polls its clock every millisecond; that polling is the test's,
    // not the unit's (which sleeps until the next ping), so it is measured
    // alone and taken off.
    Sonar idle(2);
    idle.sonar.setPause(true);
    const double before = cpuSeconds();
    idle.runFor(minuteUs + 1000000);
    cpu -= cpuSeconds() - before;
    state.counters["replay_1x_cpu_pct"] = 100.0 * cpu / 60.0;
    state.counters["replay_8x_cpu_pct"] = 8.0 * 100.0 * cpu / 60.0;
}
BENCHMARK(BM_ReplayMinute)->Iterations(1)->Unit(benchmark::kMillisecond);

// An hour at 16 pings/s, made of the frames of a recorded minute: opening it
// and jumping 30 s forward from its middle.
void BM_OpenHourAndJump(benchmark::State &state)
{
    Card card;
    const QString recording = recordMinute(card);
    // Sixty copies of the minute, one after another.
    ReplayFrontEnd source;
    source.load(card.root, recording);
    const QString hour = QStringLiteral("Recordings/hour.orec");
    {
        const int fd = ::open(QFile::encodeName(card.root + QLatin1Char('/') + hour).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0644);
        RecordWriter writer;
        writer.begin(fd, 0);
        RecordReader reader;
        const int in = ::open(QFile::encodeName(card.root + QLatin1Char('/') + recording).constData(), O_RDONLY);
        reader.open(in);
        for (uint64_t copy = 0; copy < 60; ++copy) {
            for (unsigned c = 0; c < reader.chunkCount(); ++c) {
                reader.readChunk(c);
                RecordFormat::Record r;
                while (reader.nextRecord(r)) {
                    const uint64_t t = r.timeUs + copy * minuteUs;
                    if (writer.chunkDue(t))
                        writer.flush();
                    writer.append(r.type, t, r.data, r.size);
                }
            }
        }
        writer.flush();
        ::close(in);
        ::close(fd);
    }
    double openMs = 0.0;
    double jumpMs = 0.0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        ReplayFrontEnd replay;
        replay.load(card.root, hour);
        openMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        unsigned samples = 0;
        uint32_t period = 0;
        replay.nextPing(&samples, &period);
        replay.jump(int64_t(30) * minuteUs);
        replay.nextPing(&samples, &period);
        begin = std::chrono::steady_clock::now();
        replay.jump(ReplayFrontEnd::jumpMicroseconds);
        replay.nextPing(&samples, &period);
        jumpMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        state.counters["file_MB"] = double(QFileInfo(card.root + QLatin1Char('/') + hour).size()) / 1e6;
    }
    state.counters["open_ms"] = openMs;
    state.counters["jump_30s_ms"] = jumpMs;
}
BENCHMARK(BM_OpenHourAndJump)->Iterations(3)->Unit(benchmark::kMillisecond);

// A recording made to be costly: `chunks` chunks of 512 KiB, each of the same
// frame over and over, which zstd packs into a few hundred bytes. 200 000 of
// them (the index's bound) fit in a few tens of MB and hold hundreds of
// millions of frames. Returns the frames written.
uint64_t writeCrafted(const QString &file, unsigned chunks)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    RecordWriter writer;
    writer.begin(fd, 0);
    const std::vector<uint8_t> frame(RecordFormat::frameHeaderSize + 200, 0);
    uint64_t perChunk = 0;
    while (writer.append(RecordFormat::SonarFrame, 0, frame.data(), unsigned(frame.size())))
        ++perChunk;
    writer.flush();
    const off_t size = ::lseek(fd, 0, SEEK_END);
    std::vector<uint8_t> chunk(size_t(size) - RecordFormat::fileHeaderSize);
    ::pread(fd, chunk.data(), chunk.size(), RecordFormat::fileHeaderSize);
    for (unsigned c = 1; c < chunks; ++c) {
        RecordFormat::putU64(chunk.data() + 12, uint64_t(c) * RecordFormat::chunkMicroseconds);
        uint32_t crc = RecordFormat::crc32(chunk.data(), 20);
        crc = RecordFormat::crc32(chunk.data() + RecordFormat::chunkHeaderSize,
                                  chunk.size() - RecordFormat::chunkHeaderSize, crc);
        RecordFormat::putU32(chunk.data() + 20, crc);
        ::write(fd, chunk.data(), chunk.size());
    }
    ::close(fd);
    return perChunk * chunks;
}

// "Export Track" of the crafted recording, on a card worker as the Sonar page
// runs it: 2 s of it, then PoweringOff. Counters: the file's size and
// frames; frames_per_s, how fast the export works through them (the whole
// file takes frames / frames_per_s, the export's bound maxRecords /
// frames_per_s); stop_ms, from PoweringOff until the worker is free.
void BM_PowerOffDuringExport(benchmark::State &state)
{
    Card card;
    QDir().mkpath(card.root + QStringLiteral("/Recordings"));
    const QString small = QStringLiteral("Recordings/small.orec");
    const uint64_t smallFrames = writeCrafted(card.root + QLatin1Char('/') + small, 10);
    const QString crafted = QStringLiteral("Recordings/crafted.orec");
    const uint64_t frames = writeCrafted(card.root + QLatin1Char('/') + crafted, 200000);
    for (auto _ : state) {
        RecordingExport::Track track;
        auto begin = std::chrono::steady_clock::now();
        RecordingExport::read(card.root, small, track);
        const double smallS
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

        BackgroundWork worker;
        worker.run(
            [&card, &crafted, &worker] {
                RecordingExport::Track whole;
                return RecordingExport::read(card.root, crafted, whole, worker.cancelFlag());
            },
            [](int) {});
        std::this_thread::sleep_for(std::chrono::seconds(2));
        begin = std::chrono::steady_clock::now();
        emit _AppState.signalAppState(AppState::PoweringOff);
        worker.waitForIdle();
        state.counters["stop_ms"]
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                  .count();
        state.counters["frames_per_s"] = double(smallFrames) / smallS;
    }
    state.counters["file_MB"]
        = double(QFileInfo(card.root + QLatin1Char('/') + crafted).size()) / 1e6;
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_PowerOffDuringExport)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
