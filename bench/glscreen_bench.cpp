// The whole sonar screen with every sonar panel shown (both history charts,
// both bar flashers, the flasher and the gauge panel): the GUI thread's cost
// per frame, the node textures repainted per frame and the frame rate of
// the real window. Run under xvfb-run.
#include "display/gauges.h"
#include "display/layoutmanager.h"
#include "display/pingbuffertexture.h"
#include "display/sonarglwindow.h"
#include "display/sonarviews.h"
#include "sonar/pingbufferqueue.h"

#include "allocations.h"
#include "offscreengl.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <ctime>
#include <memory>

namespace {

constexpr unsigned everySonarPanel = LayoutManager::MainChart | LayoutManager::ZoomChart
    | LayoutManager::VerticalFlasher | LayoutManager::ZoomVerticalFlasher | LayoutManager::Flasher
    | LayoutManager::GaugePanel | LayoutManager::ConeAngle;

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The window's node trees drawing into an 800 x 480 framebuffer.
struct Screen
{
    Screen()
    {
        if (!gl.ok)
            return;
        const Layout layout = LayoutManager::compute(everySonarPanel, true, QSize(800, 480));
        window.setGeometry(0, 0, layout.sonarWidth, layout.screenHeight);
        views.reset(new SonarViews(&window, nullptr));
        gauges.reset(new Gauges(&window));
        views->setPingBufferQueue(&queue);
        views->setShaderProgram(&gl.program);
        views->initializeGL();
        gauges->setShaderProgram(&gl.program);
        gauges->initializeGL();
        SonarGLWindow::applyLayout(layout, views.get(), gauges.get());
        values.waterDepthMeters = 5.0f;
        for (int i = 0; i < 300; ++i) // the readouts settle
            frame();
    }

    void frame()
    {
        views->applyViewParams(values);
        gl.beginFrame();
        views->drawGL();
        gauges->drawGL();
    }

    unsigned long long repaints() const
    {
        return views->textureReplacements() + gauges->textureReplacements();
    }

    OffscreenGL gl;
    QWindow window;
    PingBufferQueue queue { 810 };
    std::unique_ptr<SonarViews> views;
    std::unique_ptr<Gauges> gauges;
    SonarFrameValues values;
    unsigned pings = 0;
};

void runFrames(benchmark::State &state, bool newPing)
{
    Screen screen;
    if (!screen.gl.ok) {
        state.SkipWithError("no OpenGL ES context (run under xvfb-run)");
        return;
    }
    const unsigned long long repaints = screen.repaints();
    long allocated = 0;
    long frames = 0;
    qint64 finishNs = 0;
    QElapsedTimer finish;
    for (auto _ : state) {
        if (newPing) {
            fillPing(screen.queue.nextPing(), screen.pings++, 1);
            screen.queue.written();
        }
        const long before = benchalloc::count.load(std::memory_order_relaxed);
        screen.frame();
        allocated += benchalloc::count.load(std::memory_order_relaxed) - before;
        ++frames;
        // The GPU side finishes outside the measured time.
        state.PauseTiming();
        finish.start();
        screen.gl.finish();
        finishNs += finish.nsecsElapsed();
        state.ResumeTiming();
    }
    state.counters["repaints/frame"] = double(screen.repaints() - repaints) / double(frames);
    state.counters["allocs/frame"] = double(allocated) / double(frames);
    // The rasteriser's share (llvmpipe under Xvfb), outside the GUI thread's work.
    state.counters["gl_finish_ms/frame"] = double(finishNs) / 1e6 / double(frames);
}

} // namespace

static void BM_ScreenFrameSteady(benchmark::State &state)
{
    runFrames(state, false);
}
BENCHMARK(BM_ScreenFrameSteady)->Unit(benchmark::kMillisecond);

static void BM_ScreenFrameWithNewPing(benchmark::State &state)
{
    runFrames(state, true);
}
BENCHMARK(BM_ScreenFrameWithNewPing)->Unit(benchmark::kMillisecond);

// The real window, repainting continuously: frames per second and the GUI
// thread's CPU time per frame (driver included). Argument: the panel flags
// (every sonar panel, and the flasher alone for comparison).
static void BM_WindowFrameRate(benchmark::State &state)
{
    const Layout layout = LayoutManager::compute(unsigned(state.range(0)), true, QSize(800, 480));
    SonarGLWindow window;
    window.setGeometry(0, 0, layout.sonarWidth, layout.screenHeight);
    window.show();
    QElapsedTimer timer;
    timer.start();
    while (window.framesPainted() < 5 && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (window.framesPainted() < 5) {
        state.SkipWithError("the window does not paint (run under xvfb-run)");
        return;
    }
    window.updateLayout(&layout);
    double frames = 0, seconds = 0, cpu = 0;
    for (auto _ : state) {
        const unsigned long long start = window.framesPainted();
        const double cpuStart = threadCpuSeconds();
        timer.restart();
        while (timer.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        seconds += timer.elapsed() / 1000.0;
        cpu += threadCpuSeconds() - cpuStart;
        frames += double(window.framesPainted() - start);
    }
    state.counters["fps"] = frames / seconds;
    state.counters["cpu_ms/frame"] = 1000.0 * cpu / frames;
}
BENCHMARK(BM_WindowFrameRate)
    ->Arg(everySonarPanel)
    ->Arg(LayoutManager::Flasher)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
