// The sonar picture's per-frame cost on the GUI thread: building a ping's
// texture columns, and a whole frame of the views (flasher and history
// chart visible) with and without a new ping, with the texture uploads and
// heap allocations per frame. Run under xvfb-run.
#include "display/chart.h"
#include "display/flasher.h"
#include "display/pingbuffertexture.h"
#include "display/sonarglwindow.h"
#include "display/sonarviews.h"
#include "sonar/pingbufferqueue.h"

#include "allocations.h"
#include "offscreengl.h"

#include <benchmark/benchmark.h>

#include <QWindow>

#include <memory>
#include <vector>

namespace {
// The window's views drawing into an 800 x 480 framebuffer.
struct Scene
{
    Scene()
    {
        if (!gl.ok)
            return;
        window.setGeometry(0, 0, 520, 480);
        views.reset(new SonarViews(&window, nullptr));
        views->setPingBufferQueue(&queue);
        views->setShaderProgram(&gl.program);
        views->initializeGL();
        // The usual panel: the flasher beside a history chart.
        views->mainChart()->setSize(QSizeF(0.25, 1.0));
        views->mainChart()->setLocation(QPointF(-0.75, 0));
        views->mainFlasher()->setLocation(QPointF(0.2, 0.16));
        values.waterDepthMeters = 5.0f;
        for (int i = 0; i < 3; ++i)
            frame();
    }

    void frame()
    {
        views->applyViewParams(values);
        gl.beginFrame();
        views->drawGL();
    }

    void ping()
    {
        // Alternate decimations, as a deep range does.
        fillPing(queue.nextPing(), pings, 1 + pings % 2);
        ++pings;
        queue.written();
    }

    OffscreenGL gl;
    QWindow window;
    PingBufferQueue queue { 810 };
    std::unique_ptr<SonarViews> views;
    SonarFrameValues values;
    unsigned pings = 0;
};

void runFrames(benchmark::State &state, bool newPing)
{
    Scene scene;
    if (!scene.gl.ok) {
        state.SkipWithError("no OpenGL ES context (run under xvfb-run)");
        return;
    }
    const unsigned long long uploads = scene.views->pingTexture()->columnUploads();
    long allocated = 0;
    long frames = 0;
    for (auto _ : state) {
        if (newPing)
            scene.ping();
        const long before = benchalloc::count.load(std::memory_order_relaxed);
        scene.frame();
        allocated += benchalloc::count.load(std::memory_order_relaxed) - before;
        ++frames;
        // Let the GPU side finish outside the measured time.
        state.PauseTiming();
        scene.gl.finish();
        state.ResumeTiming();
    }
    state.counters["uploads/frame"]
        = double(scene.views->pingTexture()->columnUploads() - uploads) / double(frames);
    state.counters["allocs/frame"] = double(allocated) / double(frames);
}
} // namespace

static void BM_PingColumns(benchmark::State &state)
{
    PingBufferTexture texture(QSize(800, 1536));
    texture.updateBackgroundColorColumn();
    texture.updateColorPalette();
    SonarPingBuffer ping;
    fillPing(ping, 1, 2);
    std::vector<uint8_t> levels(2048);
    std::vector<uint32_t> column(2048);
    for (auto _ : state) {
        texture.buildHistoryColumn(ping, levels.data());
        texture.buildSingleColumn(ping, column.data());
        benchmark::DoNotOptimize(levels.data());
        benchmark::DoNotOptimize(column.data());
    }
}
BENCHMARK(BM_PingColumns);

static void BM_FrameWithNewPing(benchmark::State &state)
{
    runFrames(state, true);
}
BENCHMARK(BM_FrameWithNewPing)->Unit(benchmark::kMillisecond);

static void BM_FrameWithoutPing(benchmark::State &state)
{
    runFrames(state, false);
}
BENCHMARK(BM_FrameWithoutPing)->Unit(benchmark::kMillisecond);
