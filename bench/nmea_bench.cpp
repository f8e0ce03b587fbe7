// The GPS receiver's path: parsing the real captures sentence by sentence,
// and one 100 ms poll of the processor with a whole second of sentences
// waiting on a pseudo-terminal. Neither may allocate.
#include "allocations.h"
#include "gps/gpsprocessor.h"
#include "gps/nmea.h"
#include "platform/systempaths.h"
#include "support/nmeaparse.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {
using Line = std::array<char, Nmea::maxSentenceLength + 1>;

// Every sentence of every capture that fits a line, NUL-terminated.
std::vector<Line> captureSentences()
{
    std::vector<Line> lines;
    const QDir dir(QStringLiteral(ORDO_SOURCE_DIR "/tests/gps/fixtures"));
    for (const QString &name : dir.entryList({ QStringLiteral("*.log") })) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &text : file.readAll().split('\n')) {
            const QByteArray sentence = text + '\n';
            if (!sentence.startsWith('$') || sentence.size() > int(Nmea::maxSentenceLength))
                continue;
            Line line {};
            std::memcpy(line.data(), sentence.constData(), size_t(sentence.size()));
            lines.push_back(line);
        }
    }
    return lines;
}

void BM_ParseCaptures(benchmark::State &state)
{
    const std::vector<Line> lines = captureSentences();
    long parsed = 0;
    const long before = benchalloc::count.load();
    for (auto _ : state) {
        for (const Line &line : lines)
            parsed += parseWithItsParser(line.data(), Nmea::getSentenceId(line.data(), false));
    }
    const double sentences = double(state.iterations()) * double(lines.size());
    state.counters["allocs/sentence"] = double(benchalloc::count.load() - before) / sentences;
    state.counters["sentences"] = double(lines.size());
    state.counters["sentences/s"] = benchmark::Counter(sentences, benchmark::Counter::kIsRate);
    state.counters["ns/sentence"] = benchmark::Counter(
        sentences / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(parsed);
}
BENCHMARK(BM_ParseCaptures)->Unit(benchmark::kMicrosecond);

// One second of the emulated receiver's drive, written to the terminal
// before each poll (outside the timing), drained and parsed by one poll.
void BM_PollWithASecondWaiting(benchmark::State &state)
{
    QTemporaryDir root;
    SystemPaths::setRoot(root.path());
    QDir().mkpath(root.path() + QStringLiteral("/dev"));
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    QFile::link(QString::fromLocal8Bit(::ptsname(master)),
                SystemPaths::resolve(QStringLiteral("/dev/ttyS1")));
    QFile drive(QStringLiteral(ORDO_SOURCE_DIR "/resources/gps/drive.nmea"));
    drive.open(QIODevice::ReadOnly);
    const QByteArray all = drive.readAll();
    // The second at the middle of the drive: moving, full sky.
    const int start = all.indexOf("$GPRMC", all.size() / 3);
    const QByteArray second = all.mid(start, all.indexOf("$GPRMC", start + 1) - start);

    GpsProcessor gps;
    gps.slotAppState(AppState::Initialize);
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (::write(master, second.constData(), size_t(second.size())) != second.size())
            state.SkipWithError("short write");
        const long before = benchalloc::count.load();
        state.ResumeTiming();
        gps.update();
        allocations += benchalloc::count.load() - before;
    }
    state.counters["bytes"] = double(second.size());
    state.counters["allocs/poll"] = double(allocations) / double(state.iterations());
    ::close(master);
}
BENCHMARK(BM_PollWithASecondWaiting)->Unit(benchmark::kMicrosecond);
} // namespace
