// libFuzzer target for everything that reads the GPS receiver: the line
// assembler on a real pseudo-terminal, the sentence check and every parser
// and conversion, fed with arbitrary bytes. Build with -DORDO_FUZZ=ON and
// clang++; seed it with the receiver captures.
#include "gps/gpsserialport.h"
#include "gps/nmea.h"
#include "platform/systempaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_nmea: %s\n", what);
    std::abort();
}

// One terminal for the whole run, linked where the port looks for it.
struct Terminal
{
    Terminal()
    {
        SystemPaths::setRoot(root.path());
        QDir().mkpath(root.path() + QStringLiteral("/dev"));
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            fail("no pseudo-terminal");
        QFile::link(QString::fromLocal8Bit(::ptsname(master)),
                    SystemPaths::resolve(QLatin1String(GpsSerialPort::devicePath)));
    }
    QTemporaryDir root;
    int master = -1;
};

void checkCoordinate(const Nmea::minmea_float &f)
{
    const double degrees = Nmea::minmea_tocoord(&f);
    if (!std::isfinite(degrees) || (f.scale != 0 && std::fabs(degrees) > 3.6e7))
        fail("coordinate out of every range");
    float out;
    if (Nmea::minmea_tofloat(f, out) != (f.scale != 0))
        fail("tofloat disagrees with the scale");
    for (int scale : { 1, 10, 1000, 100000, 1000000000 })
        Nmea::minmea_rescale(&f, scale);
}

void checkDate(const Nmea::Date &date, const Nmea::Time &time)
{
    tm t;
    timespec ts;
    if (Nmea::toDateTime(date, time, t)
        && (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_hour > 23 || t.tm_min > 59))
        fail("impossible date accepted");
    Nmea::toDateTime(date, time, ts);
}

// Every parser on one NUL-terminated text; whatever a parser accepts must
// convert without fault.
void parseAll(const char *s)
{
    Nmea::checkSentence(s, true);
    char talker[3];
    Nmea::getTalkerId(talker, s);
    const Nmea::MsgId id = Nmea::getSentenceId(s, false);
    if (id < Nmea::Invalid || id > Nmea::ZDA)
        fail("sentence id out of range");
    Nmea::RMC_Data rmc;
    if (Nmea::parseRMC(&rmc, s)) {
        checkCoordinate(rmc.latitude);
        checkCoordinate(rmc.longitude);
        checkDate(rmc.date, rmc.time);
    }
    Nmea::GGA_Data gga;
    if (Nmea::parseGGA(&gga, s)) {
        checkCoordinate(gga.latitude);
        checkCoordinate(gga.longitude);
    }
    Nmea::GSA_Data gsa;
    Nmea::parseGSA(&gsa, s);
    Nmea::GLL_Data gll;
    if (Nmea::parseGLL(&gll, s))
        checkCoordinate(gll.latitude);
    Nmea::GST_Data gst;
    Nmea::parseGST(&gst, s);
    Nmea::GSV_Data gsv;
    Nmea::parseGSV(&gsv, s);
    Nmea::VTG_Data vtg;
    if (Nmea::parseVTG(&vtg, s))
        checkCoordinate(vtg.speedKph);
    Nmea::ZDA_Data zda;
    if (Nmea::parseZDA(&zda, s)) {
        if (std::abs(zda.hourOffset) > 13)
            fail("zone offset beyond 13 hours accepted");
        checkDate(Nmea::Date { zda.day, zda.month, zda.year }, zda.time);
    }
    char text[Nmea::maxSentenceLength + 1];
    Nmea::parseSentence(s, "s", text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Terminal terminal;
    // Straight to the parsers, line by line, without the assembler's limits.
    char *text = static_cast<char *>(std::malloc(size + 1));
    std::memcpy(text, data, size);
    text[size] = 0;
    for (char *line = text; line < text + size;) {
        char *end = static_cast<char *>(std::memchr(line, '\n', size_t(text + size - line)));
        char saved = 0;
        if (end) {
            saved = end[1];
            end[1] = 0;
        }
        parseAll(line);
        if (!end)
            break;
        end[1] = saved;
        line = end + 1;
    }
    std::free(text);

    // Through the serial port, as the processor reads it.
    GpsSerialPort port;
    if (port.openPort() < 1)
        fail("port did not open");
    const ssize_t written = ::write(terminal.master, data, std::min<size_t>(size, 2048));
    (void)written;
    char line[83];
    int n;
    while ((n = port.readLine(line, sizeof line)) != -1) {
        if (n < 1 || n > int(sizeof line) || line[n - 1] != 0)
            fail("line not terminated within its buffer");
        parseAll(line);
    }
    return 0;
}
