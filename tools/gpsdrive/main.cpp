// Writes the emulated receiver's drive as NMEA 0183, one second at a time: a
// day on the emulated lake (docs/lake.md). From the unit's default position
// across the ice by snowmobile to a rock reef, a line of holes along its edge
// on foot, on to a gravel bar and another reef, and back, standing a few
// minutes at every hole. The holes sit where the lake's fish hold; every leg
// stays on the ice. Every second has RMC, GGA, GSA, VTG and ZDA; every fifth
// also GSV (a sky of slowly moving satellites).
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr double metresPerDegree = 111320.0;
constexpr double startLat = 46.2377413;
constexpr double startLon = -93.7739347;
constexpr int standBefore = 30;
constexpr int satelliteEvery = 5; // seconds between sky reports
constexpr double snowmobileMps = 12.5; // 45 km/h
constexpr double walkingMps = 1.3;
constexpr double knotsPerMps = 1.0 / 0.514444;
// Start of the drive: 2026-01-17 13:00:00 UTC.
constexpr int year = 2026, month = 1, day = 17, startHour = 13;

struct Stop
{
    double lat, lon; // the hole
    double speed; // metres per second on the way there
    int standSeconds; // fishing it
};
const Stop stops[] = {
    { 46.229024, -93.742558, snowmobileMps, 180 }, // the reef's south-west edge
    { 46.229473, -93.742558, walkingMps, 150 },
    { 46.230012, -93.742558, walkingMps, 120 }, // a line of holes along the edge
    { 46.237198, -93.742558, snowmobileMps, 0 }, // round the reef's rocky top
    { 46.248012, -93.716942, snowmobileMps, 180 }, // a gravel bar's drop-off
    { 46.248012, -93.716293, walkingMps, 150 },
    { 46.244988, -93.688500, snowmobileMps, 180 }, // another reef
    { startLat, startLon, snowmobileMps, 30 }, // back where the day began
};

struct Satellite
{
    int nr;
    double elevation; // degrees
    double azimuth;
    double elevationRate; // degrees per second
    double azimuthRate;
};
const Satellite sky[] = {
    { 2, 64, 48, 0.004, 0.012 },    { 5, 41, 137, -0.006, 0.008 }, { 7, 23, 301, 0.005, -0.004 },
    { 9, 78, 210, -0.002, 0.020 },  { 13, 34, 262, 0.003, 0.006 }, { 15, 12, 18, 0.004, 0.002 },
    { 18, 52, 96, -0.004, 0.010 },  { 20, 8, 167, -0.003, 0.001 }, { 26, 29, 330, 0.006, 0.005 },
    { 29, 45, 238, 0.002, -0.008 }, { 46, 31, 200, 0.0, 0.0 },
};

uint32_t rng = 0x0D15EA5E;
double noise() // -1 .. 1
{
    rng = rng * 1664525u + 1013904223u;
    return double(rng >> 8) / double(1u << 23) - 1.0;
}

std::string format(const char *fmt, ...)
{
    char text[128];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

// "$" + body + "*" + checksum + CR LF.
std::string sentence(const std::string &body)
{
    uint8_t checksum = 0;
    for (char c : body)
        checksum ^= uint8_t(c);
    return format("$%s*%02X\r\n", body.c_str(), checksum);
}

std::string coordinate(double degrees, int degreeDigits, char positive, char negative)
{
    const double value = std::fabs(degrees);
    const int whole = int(value);
    const double minutes = (value - whole) * 60.0;
    return format("%0*d%08.5f,%c", degreeDigits, whole, minutes, degrees < 0 ? negative : positive);
}

// Speeds up over a few seconds and slows down over the last stretch, so
// each stop is gentle.
double speedAt(double cruise, int moving, double remaining)
{
    const double ramp = cruise > walkingMps ? 10.0 : 2.0;
    const double up = std::min(1.0, (moving + 1) / ramp);
    const double down = std::min(1.0, remaining / (cruise * ramp / 2.0));
    return cruise * std::max(0.08, std::min(up, down));
}

struct Fix
{
    double lat, lon, speed, course;
};

// The whole day, one fix a second.
std::vector<Fix> drive()
{
    std::vector<Fix> fixes;
    double lat = startLat, lon = startLon, course = 0.0;
    for (int t = 0; t < standBefore; ++t)
        fixes.push_back({ lat, lon, 0.0, course });
    for (const Stop &stop : stops) {
        const double east0 = (stop.lon - lon) * metresPerDegree * std::cos(lat * pi / 180.0);
        const double north0 = (stop.lat - lat) * metresPerDegree;
        const double total = std::hypot(east0, north0);
        course = std::fmod(std::atan2(east0, north0) * 180.0 / pi + 360.0, 360.0);
        const double fromLat = lat, fromLon = lon;
        double travelled = 0.0;
        for (int moving = 0; travelled < total; ++moving) {
            const double speed = speedAt(stop.speed, moving, total - travelled);
            travelled = std::min(total, travelled + speed);
            const double f = travelled / total;
            lat = fromLat + (stop.lat - fromLat) * f;
            lon = fromLon + (stop.lon - fromLon) * f;
            fixes.push_back({ lat, lon, speed, course });
        }
        for (int t = 0; t < stop.standSeconds; ++t)
            fixes.push_back({ lat, lon, 0.0, course });
    }
    return fixes;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    FILE *out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const std::vector<Fix> fixes = drive();
    for (int t = 0; t < int(fixes.size()); ++t) {
        const double lat = fixes[size_t(t)].lat, lon = fixes[size_t(t)].lon;
        const double speed = fixes[size_t(t)].speed, course = fixes[size_t(t)].course;
        const int seconds = startHour * 3600 + t;
        const std::string time
            = format("%02d%02d%02d.00", seconds / 3600, seconds / 60 % 60, seconds % 60);
        const std::string date = format("%02d%02d%02d", day, month, year % 100);
        const std::string latText = coordinate(lat, 2, 'N', 'S');
        const std::string lonText = coordinate(lon, 3, 'E', 'W');
        const double knots = speed * knotsPerMps;
        const std::string courseText = speed > 0.0 ? format("%.2f", course) : std::string();
        const double hdop = 0.9 + 0.05 * noise();
        const double vdop = 1.3 + 0.05 * noise();
        const double pdop = std::sqrt(hdop * hdop + vdop * vdop);

        std::string second;
        second += sentence(format("GPRMC,%s,A,%s,%s,%.2f,%s,%s,,,A", time.c_str(), latText.c_str(),
                                  lonText.c_str(), knots, courseText.c_str(), date.c_str()));
        std::vector<int> used;
        std::vector<std::string> inView;
        for (const Satellite &s : sky) {
            const double elevation = s.elevation + s.elevationRate * t;
            const double azimuth = std::fmod(s.azimuth + s.azimuthRate * t + 360.0, 360.0);
            const int snr = int(22.0 + elevation / 3.0 + 2.0 * noise());
            inView.push_back(
                format("%02d,%02d,%03d,%02d", s.nr, int(elevation), int(azimuth), snr));
            if (s.nr <= 32 && elevation >= 10.0)
                used.push_back(s.nr);
        }
        second += sentence(format("GPGGA,%s,%s,%s,1,%02d,%.2f,%.1f,M,-29.5,M,,", time.c_str(),
                                  latText.c_str(), lonText.c_str(), int(used.size()), hdop,
                                  381.2 + 0.3 * noise()));
        std::string gsa = "GPGSA,A,3";
        for (size_t i = 0; i < 12; ++i)
            gsa += i < used.size() ? format(",%02d", used[i]) : std::string(",");
        gsa += format(",%.2f,%.2f,%.2f", pdop, hdop, vdop);
        second += sentence(gsa);
        const int messages = t % satelliteEvery == 0 ? int(inView.size() + 3) / 4 : 0;
        for (int m = 0; m < messages; ++m) {
            std::string gsv = format("GPGSV,%d,%d,%02d", messages, m + 1, int(inView.size()));
            for (size_t i = size_t(m) * 4; i < std::min(inView.size(), size_t(m) * 4 + 4); ++i)
                gsv += "," + inView[i];
            second += sentence(gsv);
        }
        second += sentence(
            format("GPVTG,%s,T,,M,%.2f,N,%.2f,K,A", courseText.c_str(), knots, speed * 3.6));
        second += sentence(format("GPZDA,%s,%02d,%02d,%04d,00,00", time.c_str(), day, month, year));
        std::fputs(second.c_str(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
