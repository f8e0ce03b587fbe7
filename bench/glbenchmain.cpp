#include <benchmark/benchmark.h>

#include <QGuiApplication>

// For benchmarks that draw with OpenGL: run them under xvfb-run.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
