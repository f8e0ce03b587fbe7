// Detection quality of the live sonar path over the scenes of
// detection_scenes.tsv (emulated front-end): pings to lock,
// median and worst depth error, pings with a false depth (second echo, fish
// or noise) while there is a bottom, pings to re-lock after a depth step and
// pings to report "no bottom" once the bottom vanishes (- when it never does
// within 200 pings). Printed as a table; keep the scenes in the file so
// that later changes can be compared. TRACE_SCENE=<name> also prints that
// scene ping by ping (true bottom, reported depth, both bottom threads).
#include "sonar/depthalgorithm.h"
#include "sonar/emulatedfrontend.h"
#include "sonar/pingbufferqueue.h"
#include "sonar/signalprocessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
struct SceneRow
{
    std::string name;
    float depth = 0, step = 0, hardness = 0, noise = 0;
    unsigned spikes = 0, rejection = 0;
    float texture = 0, fish = 0;
    unsigned pings = 0;
    float range = 0; // 0: automatic range; else the displayed range in metres
    float school = 0; // depth of a fish school that stays put; 0: none
};

struct Result
{
    int lock = -1; // pings until the first depth near the bottom
    int relock = -1; // pings after the step until the new depth
    int noBottom = -1; // pings after the bottom vanished until 0
    unsigned falseDepths = 0;
    unsigned reported = 0;
    float medianError = 0, worstError = 0;
};

constexpr unsigned vanishLimit = 200;

std::string sceneFile()
{
    return std::string(ORDO_SOURCE_DIR) + "/bench/detection_scenes.tsv";
}

std::vector<SceneRow> loadScenes()
{
    std::vector<SceneRow> rows;
    std::ifstream in(sceneFile());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("name", 0) == 0)
            continue;
        std::istringstream fields(line);
        SceneRow r;
        if (fields >> r.name >> r.depth >> r.step >> r.hardness >> r.noise >> r.spikes
            >> r.rejection >> r.texture >> r.fish >> r.pings >> r.range) {
            fields >> r.school; // optional column
            rows.push_back(r);
        }
    }
    return rows;
}

// A depth counts as the bottom when it lies within 0.5 m + 5 % of it.
bool near(float depth, float bottom)
{
    return bottom > 0.0f && std::abs(depth - bottom) <= 0.5f + 0.05f * bottom;
}

Result run(const SceneRow &row)
{
    EmulatedFrontEnd frontEnd;
    EmulatedFrontEnd::Scene scene;
    scene.hardness = row.hardness;
    scene.noiseFloor = row.noise;
    scene.spikesPerPing = row.spikes;
    scene.texture = row.texture;
    scene.fishChance = row.fish;
    // A school: strong targets a few decimetres apart.
    if (row.school > 0.0f) {
        for (unsigned f = 0; f < 3; ++f)
            scene.fish[f] = { row.school + 0.3f * float(f), 80.0f };
    }
    SignalProcessor link(&frontEnd);
    PingBufferQueue ring(810);
    SonarDepthAlgorithm detector;
    link.setPingBuffer(&ring);
    link.setRangeMode(row.range > 0.0f ? SignalProcessor::ManualRange
                                       : SignalProcessor::AutomaticRange);
    link.setCorrelationCount(uint8_t(row.rejection / 2));

    Result result;
    std::vector<float> errors;
    float waterDepth = 12.192f;
    float previousBottom = 0.0f;
    float lastBottom = 0.0f;
    const unsigned half = row.pings / 2;
    for (unsigned ping = 1; ping <= row.pings + vanishLimit; ++ping) {
        const bool vanished = ping > row.pings;
        scene.bottomDepth = vanished ? 0.0f : ping <= half ? row.depth : row.step;
        // Fish stop coming once the bottom is gone: the count is the bottom's.
        scene.fishChance = vanished ? 0.0f : row.fish;
        if (vanished)
            scene.fish = {};
        frontEnd.setScene(scene);
        link.ping(waterDepth, row.range);
        waterDepth = detector.get(link.correlatedBuffer(), link.correlationCountBuffer(),
                                  link.numSamples(), SignalProcessor::samplesPerMeter,
                                  uint8_t(row.rejection));
        ring.written();

        const float bottom = frontEnd.lastBottomCell() / SignalProcessor::samplesPerMeter;
        if (std::getenv("TRACE_SCENE") && row.name == std::getenv("TRACE_SCENE"))
            std::printf("%u n=%u bottom %.2f depth %.2f t0 %.2f/%u/%u t1 %.2f/%u/%u\n", ping,
                        link.numSamples(), bottom, waterDepth,
                        detector.thread(0).position / SignalProcessor::samplesPerMeter,
                        detector.thread(0).confidence, detector.thread(0).strength,
                        detector.thread(1).position / SignalProcessor::samplesPerMeter,
                        detector.thread(1).confidence, detector.thread(1).strength);
        if (vanished) {
            if (waterDepth == 0.0f) {
                result.noBottom = int(ping - row.pings);
                break;
            }
            continue;
        }
        if (ping == half + 1)
            previousBottom = lastBottom;
        lastBottom = bottom;
        if (waterDepth == 0.0f)
            continue;
        ++result.reported;
        const bool stepped = ping > half && row.step != row.depth;
        if (near(waterDepth, bottom)) {
            errors.push_back(std::abs(waterDepth - bottom));
            if (result.lock < 0)
                result.lock = int(ping);
            if (stepped && result.relock < 0)
                result.relock = int(ping - half);
        } else if (!(stepped && result.relock < 0 && near(waterDepth, previousBottom))) {
            // Neither the bottom nor, right after the step, the old bottom.
            ++result.falseDepths;
        }
    }
    if (!errors.empty()) {
        std::sort(errors.begin(), errors.end());
        result.medianError = errors[errors.size() / 2];
        result.worstError = errors.back();
    }
    return result;
}

std::string count(int value)
{
    return value < 0 ? "-" : std::to_string(value);
}
} // namespace

static void BM_DetectionQuality(benchmark::State &state)
{
    const std::vector<SceneRow> rows = loadScenes();
    for (auto _ : state) {
        std::printf("\n%-30s %6s %6s %5s %5s %3s %3s %5s | %5s %7s %7s %6s %6s %8s\n", "scene",
                    "depth", "step", "hard", "noise", "spk", "rej", "fish", "lock", "med cm",
                    "max cm", "false", "relock", "nobottom");
        unsigned falseTotal = 0;
        for (const SceneRow &row : rows) {
            const Result r = run(row);
            falseTotal += r.falseDepths;
            std::printf(
                "%-30s %6.1f %6.1f %5.2f %5.1f %3u %3u %5.3f | %5s %7.1f %7.1f %6u %6s %8s\n",
                row.name.c_str(), row.depth, row.step, row.hardness, row.noise, row.spikes,
                row.rejection, row.fish, count(r.lock).c_str(), r.medianError * 100.0f,
                r.worstError * 100.0f, r.falseDepths,
                row.step != row.depth ? count(r.relock).c_str() : "", count(r.noBottom).c_str());
        }
        std::printf("\n");
        state.counters["scenes"] = double(rows.size());
        state.counters["false_depths"] = falseTotal;
    }
}
BENCHMARK(BM_DetectionQuality)->Iterations(1)->Unit(benchmark::kMillisecond);
