// libFuzzer target for GPX import, the card's main input: the parser with a
// small import allowance (so that leaving things out is exercised too), then
// the checks every kept waypoint and track point must pass. Build with
// -DORDO_FUZZ=ON and clang++; the seeds are in corpus/gpx/.
#include "chart/gpxparser.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

namespace {
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_gpx: %s\n", what);
    std::abort();
}

bool onTheGlobe(int32_t lat, int32_t lon)
{
    return lat >= -900000000 && lat <= 900000000 && lon >= -1800000000 && lon <= 1800000000;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    GpxFile::Allowance allowance;
    allowance.tracks = 3;
    allowance.points = 40;
    allowance.waypoints = 5;
    const GpxFile::Allowance given = allowance;
    GpxFile::Contents contents;
    if (!GpxParser(&buffer, contents, allowance).parse())
        return 0;

    if (contents.waypoints.size() + allowance.waypoints != given.waypoints
        || contents.tracks.size() + allowance.tracks != given.tracks || allowance.points < 0)
        fail("allowance and contents disagree");
    for (const Waypoint &waypoint : contents.waypoints) {
        if (!onTheGlobe(waypoint.lat, waypoint.lon))
            fail("waypoint off the globe");
        if (waypoint.color >= BasicColors::count || waypoint.shape >= BasicShapes::count)
            fail("icon out of range");
        if (waypoint.getName().toLatin1().size() > Waypoint::textSize)
            fail("name longer than its field");
    }
    int points = 0;
    for (const GpxFile::Track &track : contents.tracks) {
        if (track.segments.isEmpty())
            fail("track kept without points");
        for (const GpxFile::TrackSegment &segment : track.segments) {
            if (segment.isEmpty())
                fail("empty segment kept");
            for (const GpxFile::TrackPoint &point : segment) {
                ++points;
                if (!onTheGlobe(point.data.lat, point.data.lon))
                    fail("track point off the globe");
            }
        }
    }
    if (points + allowance.points != given.points)
        fail("points counted wrong");
    return 0;
}
