// Marking holes: how long the hole key takes to a stored hole, and how well
// the position average does on receivers standing still (the GPS captures,
// the emulated drive's stops, and those stops with receiver-like noise).
#include "chart/holemarker.h"
#include "chart/holestore.h"
#include "chart/positionaverager.h"
#include "chart/waypointset.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double metresPerDegree = 111319.49;

// Key to stored hole: the waypoint set (with `waypoints` others) and the hole
// store each replace their file and sync it.
void BM_HoleKeyToStored(benchmark::State &state)
{
    WaypointSet waypoints;
    HoleStore holes;
    QVector<Waypoint> others;
    for (int i = 0; i < state.range(0); ++i) {
        Waypoint w;
        w.setName(QStringLiteral("W%1").arg(i));
        w.lon = i;
        others << w;
    }
    int added = 0;
    waypoints.addWaypoints(others, added);
    qint64 utc = 1797258000;
    HoleMarker marker(waypoints, holes);
    marker.setClocks([] { return qint64(0); }, [&utc] { return utc; });
    marker.slotDepthUpdated(8.4f);
    PositionAverager::Fix fix;
    fix.lat = 46.2377413;
    fix.lon = -93.7739347;
    fix.fix3D = true;
    fix.hdop = 0.9f;
    for (auto _ : state) {
        marker.mark();
        marker.takeFix(fix);
        state.PauseTiming();
        marker.finish();
        waypoints.deleteWaypoint(marker.currentName());
        waypoints.performDeletions();
        holes.remove(marker.currentName());
        utc += 60;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HoleKeyToStored)->Arg(0)->Arg(500)->UseRealTime()->Unit(benchmark::kMillisecond);

struct Reading
{
    PositionAverager::Fix fix;
    bool valid = false;
};

double field(const QStringList &f, int i)
{
    return i < f.size() ? f[i].toDouble() : 0.0;
}

double degrees(const QString &value, const QString &hemisphere, int degreeDigits)
{
    const double d = value.left(degreeDigits).toDouble() + value.mid(degreeDigits).toDouble() / 60.0;
    return hemisphere == QLatin1String("S") || hemisphere == QLatin1String("W") ? -d : d;
}

// One fix per GGA, with the fix type of the last GSA (3D when a capture has
// none and the GGA has a fix from four satellites) and the last RMC's speed.
std::vector<PositionAverager::Fix> readCapture(const QString &path)
{
    std::vector<PositionAverager::Fix> fixes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fixes;
    int gsaType = -1;
    float speedKmh = 0.0f;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed().section(QLatin1Char('*'), 0, 0);
        const QStringList f = line.split(QLatin1Char(','));
        if (f.isEmpty() || f[0].size() < 6 || !f[0].startsWith(QLatin1Char('$')))
            continue;
        const QString type = f[0].mid(3);
        if (type == QLatin1String("GSA") && f.size() > 2) {
            gsaType = f[2].toInt();
        } else if (type == QLatin1String("RMC") && f.size() > 7) {
            speedKmh = float(field(f, 7) * 1.852);
        } else if (type == QLatin1String("GGA") && f.size() > 8 && !f[2].isEmpty()
                   && f[6].toInt() > 0) {
            PositionAverager::Fix fix;
            fix.lat = degrees(f[2], f[3], 2);
            fix.lon = degrees(f[4], f[5], 3);
            fix.hdop = float(field(f, 8));
            fix.fix3D = gsaType < 0 ? f[7].toInt() >= 4 : gsaType == 3;
            fix.speedKmh = speedKmh;
            fixes.push_back(fix);
        }
    }
    return fixes;
}

struct Figures
{
    double singleRms = 0.0; // single fixes about the reference
    double markOffset = 0.0; // the averaged mark from the reference
    double statedError = 0.0;
    double seconds = 0.0;
};

// Marks from every 30th fix on, each averaged as the unit does, against the
// reference (the true spot, or the whole capture's mean).
Figures average(const std::vector<PositionAverager::Fix> &fixes, double refLat, double refLon)
{
    const double perLon = metresPerDegree * std::cos(refLat * M_PI / 180.0);
    auto off = [&](double lat, double lon) {
        return std::hypot((lat - refLat) * metresPerDegree, (lon - refLon) * perLon);
    };
    Figures f;
    double sum = 0.0;
    for (const auto &x : fixes)
        sum += off(x.lat, x.lon) * off(x.lat, x.lon);
    f.singleRms = std::sqrt(sum / double(fixes.size()));
    int marks = 0;
    double offsets = 0.0;
    for (size_t start = 0; start + 20 < fixes.size(); start += 30) {
        qint64 nowMs = 0;
        PositionAverager averager([&nowMs] { return nowMs; });
        averager.start();
        size_t i = start;
        for (; i < fixes.size() && averager.isRunning(); ++i) {
            averager.add(fixes[i]);
            nowMs += 1000;
        }
        if (!averager.hasPosition())
            continue;
        ++marks;
        const double o = off(averager.latitude(), averager.longitude());
        offsets += o * o;
        f.statedError += averager.errorMetres();
        f.seconds += double(i - start);
    }
    f.markOffset = std::sqrt(offsets / marks);
    f.statedError /= marks;
    f.seconds /= marks;
    return f;
}

void report(benchmark::State &state, const Figures &f)
{
    state.counters["single_rms_m"] = f.singleRms;
    state.counters["mark_rms_m"] = f.markOffset;
    state.counters["stated_error_m"] = f.statedError;
    state.counters["seconds"] = f.seconds;
}

const char *const standingCaptures[] = { "quectel-l76k-nmea", "sirfstarv-nmea", "telit-he910",
                                         "nmea-rtk", "mt3339" };

void BM_AverageStandingCapture(benchmark::State &state)
{
    const QString name = QString::fromLatin1(standingCaptures[state.range(0)]);
    const auto fixes = readCapture(QStringLiteral(ORDO_SOURCE_DIR "/tests/gps/fixtures/%1.log").arg(name));
    state.SetLabel(name.toStdString());
    double lat = 0.0;
    double lon = 0.0;
    for (const auto &x : fixes) {
        lat += x.lat / double(fixes.size());
        lon += x.lon / double(fixes.size());
    }
    Figures f;
    for (auto _ : state)
        f = average(fixes, lat, lon);
    report(state, f);
}
BENCHMARK(BM_AverageStandingCapture)->DenseRange(0, 4)->Iterations(1);

// The emulated drive's first stop (180 s), as sent, and with noise like a
// receiver's: 2.5 m of white noise per axis and a slow wander (a random walk
// of 0.1 m a second, pulled back to the spot).
void BM_AverageEmulatedStop(benchmark::State &state)
{
    auto fixes = readCapture(QStringLiteral(ORDO_SOURCE_DIR "/resources/gps/drive.nmea"));
    // The first run of standing fixes after the drive has moved.
    std::vector<PositionAverager::Fix> stop;
    bool moved = false;
    for (const auto &x : fixes) {
        moved = moved || x.speedKmh > 0.0f;
        if (moved && x.speedKmh == 0.0f)
            stop.push_back(x);
        else if (!stop.empty())
            break;
    }
    const double lat = stop.empty() ? 0.0 : stop.front().lat;
    const double lon = stop.empty() ? 0.0 : stop.front().lon;
    const bool noisy = state.range(0) == 1;
    state.SetLabel(noisy ? "drive stop, receiver-like noise" : "drive stop, as sent");
    if (noisy) {
        std::mt19937 random(11);
        std::normal_distribution<double> white(0.0, 2.5);
        std::normal_distribution<double> step(0.0, 0.1);
        double wanderEast = 0.0;
        double wanderNorth = 0.0;
        const double perLon = metresPerDegree * std::cos(lat * M_PI / 180.0);
        for (auto &x : stop) {
            wanderEast = 0.98 * wanderEast + step(random);
            wanderNorth = 0.98 * wanderNorth + step(random);
            x.lat = lat + (wanderNorth + white(random)) / metresPerDegree;
            x.lon = lon + (wanderEast + white(random)) / perLon;
        }
    }
    state.counters["fixes"] = double(stop.size());
    Figures f;
    for (auto _ : state)
        f = average(stop, lat, lon);
    report(state, f);
}
BENCHMARK(BM_AverageEmulatedStop)->Arg(0)->Arg(1)->Iterations(1);

} // namespace
