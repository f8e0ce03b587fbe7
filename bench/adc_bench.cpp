// CPU of one supply-monitor tick reading the converter's attribute directly,
// against the same read through a shell ("cat" in a pipe), counting the
// CPU of the shell and cat processes too.
#include "hardware/adc.h"
#include "platform/systempaths.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimerEvent>

#include <sys/resource.h>

#include <cstdio>

namespace {
double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The process's own CPU and that of the children it waited for.
double totalCpuSeconds()
{
    return cpuSeconds(RUSAGE_SELF) + cpuSeconds(RUSAGE_CHILDREN);
}

// A sandbox with the battery and temperature attributes.
struct Converter
{
    Converter()
    {
        SystemPaths::setRoot(dir.path());
        for (const auto &[channel, text] : { std::pair<unsigned, QByteArray> { 7, "2600\n" },
                                             std::pair<unsigned, QByteArray> { 3, "3000\n" } }) {
            const QString path = SystemPaths::resolve(Adc::attributePath(channel));
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(text);
        }
    }
    QTemporaryDir dir;
};

// The read as a shell command would do it: a pipe, lines of 128 bytes, a
// decimal parse of the whole text.
bool readThroughShell(unsigned channel, unsigned &value)
{
    const QByteArray command =
            "cat '" + QFile::encodeName(SystemPaths::resolve(Adc::attributePath(channel))) + "'";
    FILE *pipe = ::popen(command.constData(), "r");
    if (!pipe)
        return false;
    QByteArray text;
    char line[128];
    while (std::fgets(line, sizeof line, pipe))
        text += line;
    ::pclose(pipe);
    bool ok = false;
    const unsigned parsed = QString::fromLatin1(text).toUInt(&ok, 10);
    if (ok)
        value = parsed;
    return ok;
}

template<typename Tick> void measure(benchmark::State &state, Tick tick)
{
    const double before = totalCpuSeconds();
    for (auto _ : state)
        tick();
    state.counters["cpu_us_per_tick"] = benchmark::Counter(
            (totalCpuSeconds() - before) * 1e6 / double(state.iterations()));
}
} // namespace

static void BM_MonitorTickDirect(benchmark::State &state)
{
    Converter converter;
    Adc adc;
    adc.slotAppState(AppState::Initialize);
    QTimerEvent event(adc.timerId());
    measure(state, [&] { QCoreApplication::sendEvent(&adc, &event); });
}
BENCHMARK(BM_MonitorTickDirect)->UseRealTime();

static void BM_MonitorReadThroughShell(benchmark::State &state)
{
    Converter converter;
    unsigned value = 0;
    unsigned channel = 7;
    measure(state, [&] {
        channel = channel == 7 ? 3 : 7;
        benchmark::DoNotOptimize(readThroughShell(channel, value));
    });
}
BENCHMARK(BM_MonitorReadThroughShell)->UseRealTime()->Iterations(500);
