// libFuzzer target for an export's handling of a recording: the file played
// as "Export Track" plays it, within the export's bound on the work, every
// record other than a ping going to the track builder (fixes, settings,
// supply readings). Build with -DORDO_FUZZ=ON and clang++.
#include "recording/replayfrontend.h"
#include "recording/trackbuilder.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <stdlib.h>

namespace {
QString cardRoot()
{
    static char folder[] = "/tmp/export-fuzz-XXXXXX";
    static const char *made = mkdtemp(folder);
    if (!made)
        abort();
    return QString::fromLatin1(made);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString root = cardRoot();
    QFile file(root + QStringLiteral("/r.orec"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    ReplayFrontEnd replay;
    if (replay.load(root, QStringLiteral("r.orec")) != 0)
        return 0;
    TrackBuilder::Track track;
    float depth = 0.0f;
    TrackBuilder builder(
        track, [](const SonarPathSettings &) {}, [&depth] { return depth; });
    replay.setRecordListener([&builder](const RecordFormat::Record &record) { builder.add(record); });
    // A small bound, so that each input runs quickly; the export's is larger.
    // Each ping reads a record or passes maxChunksPerRead chunks without one,
    // so every file ends within that many pings.
    const uint64_t maxRecords = 20000;
    replay.setReadBudget(maxRecords, uint64_t(64) << 20, nullptr);
    uint8_t command[FrameRing::commandLength] = {};
    uint8_t answer[RecordFormat::maxEchoBytes + 2];
    for (uint64_t n = 0; n < maxRecords + size && !replay.finished(); ++n) {
        unsigned samples = 0;
        uint32_t periodUs = 0;
        if (!replay.nextPing(&samples, &periodUs))
            continue;
        replay.write(command, sizeof command);
        replay.read(answer, 2);
        replay.read(answer, samples % sizeof answer);
        depth = float(samples % 100) / 10.0f;
    }
    if (!replay.finished() || track.points.size() > TrackBuilder::maxPoints)
        abort();
    for (const TrackBuilder::Point &point : track.points) {
        if (point.lat < -900000000 || point.lat > 900000000 || point.lon < -1800000000
            || point.lon > 1800000000 || !(point.speedKmh >= 0.0f))
            abort();
    }
    return 0;
}
