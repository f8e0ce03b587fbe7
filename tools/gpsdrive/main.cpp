// Writes the emulated receiver's drive as NMEA 0183, one second at a time:
// standing at the unit's default lake position, across the ice at
// snowmobile speed to a fishing spot, then standing there. Every second has
// RMC, GGA, GSA, GSV (a sky of slowly moving satellites), VTG and ZDA.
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
constexpr int totalSeconds = 600;
constexpr int standBefore = 30;
constexpr int rampSeconds = 10;
constexpr double cruiseMps = 12.5; // 45 km/h
constexpr double knotsPerMps = 1.0 / 0.514444;
// Start of the drive: 2026-01-17 13:00:00 UTC.
constexpr int year = 2026, month = 1, day = 17, startHour = 13;

struct Leg
{
    double bearing; // degrees
    double metres;
};
const Leg legs[] = { { 68.0, 1900.0 }, { 96.0, 1500.0 }, { 41.0, 850.0 } };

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

double speedAt(int t, double remaining)
{
    if (t < standBefore || remaining <= 0.0)
        return 0.0;
    const double rampUp = std::min(1.0, double(t - standBefore + 1) / rampSeconds);
    // Slow down over the last stretch so the stop is gentle.
    const double rampDown = std::min(1.0, remaining / (cruiseMps * rampSeconds / 2.0));
    return cruiseMps * std::max(0.08, std::min(rampUp, rampDown));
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
    double lat = startLat, lon = startLon;
    size_t leg = 0;
    double legDone = 0.0;
    double course = legs[0].bearing;
    double total = 0.0;
    for (const Leg &l : legs)
        total += l.metres;
    double travelled = 0.0;

    for (int t = 0; t < totalSeconds; ++t) {
        const double speed = speedAt(t, total - travelled);
        double step = std::min(speed, total - travelled);
        travelled += step;
        while (step > 0.0 && leg < sizeof legs / sizeof legs[0]) {
            const double part = std::min(step, legs[leg].metres - legDone);
            const double h = legs[leg].bearing * pi / 180.0;
            lat += part * std::cos(h) / metresPerDegree;
            lon += part * std::sin(h) / (metresPerDegree * std::cos(lat * pi / 180.0));
            course = legs[leg].bearing;
            legDone += part;
            step -= part;
            if (legDone >= legs[leg].metres - 1e-9) {
                ++leg;
                legDone = 0.0;
            }
        }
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
        const int messages = int(inView.size() + 3) / 4;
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
