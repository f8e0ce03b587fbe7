#include "platform/shellrunner.h"
#include "support/sandbox.h"

#include <benchmark/benchmark.h>

// GL benchmarks need a GUI application, widget benchmarks a widget one (both
// under xvfb-run), the others a core one.
#if defined(ORDO_BENCH_WIDGETS)
#include <QApplication>
using Application = QApplication;
#elif defined(ORDO_BENCH_GL)
#include <QGuiApplication>
using Application = QGuiApplication;
#else
#include <QCoreApplication>
using Application = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    // As in the test programs, in every build (the board's too): commands are
    // only recorded, and system paths and settings lie in a temporary
    // directory, so no benchmark reaches the machine running it.
    ShellRunner::recordOnly();
    Application app(argc, argv);
    Sandbox sandbox;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
