#include <benchmark/benchmark.h>

#include <QApplication>

// For benchmarks of widgets and menus: run them under xvfb-run.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
