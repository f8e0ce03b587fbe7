// Real receiver captures (tests/gps/fixtures) against the decoded reference
// output that comes with them (*.chk: each sentence followed by the reports
// it produced).
#include "gps/gpsprocessor.h"
#include "gps/nmea.h"
#include "ptylink.h"
#include "support/nmeaparse.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimerEvent>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
const char *const captures[] = { "garmin-geko201",
                                 "gp-320fw-2019-04-06-overflow",
                                 "haicom-305N",
                                 "hemi",
                                 "mt3339",
                                 "nmea-rtk",
                                 "quectel-l76k-nmea",
                                 "sirfstarv-nmea",
                                 "telit-he910" };

QByteArray readFixture(const QString &name)
{
    QFile file(QStringLiteral(ORDO_TEST_DATA_DIR "/fixtures/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The receiver's bytes: the capture without its comment lines.
QByteArray receiverBytes(const QString &capture)
{
    QByteArray bytes;
    for (const QByteArray &line : readFixture(capture + QStringLiteral(".log")).split('\n')) {
        if (!line.startsWith('#'))
            bytes += line + '\n';
    }
    return bytes;
}

struct Reference
{
    QByteArray sentence; // with its line end
    std::vector<QJsonObject> reports;
};

std::vector<Reference> readReference(const QString &capture)
{
    std::vector<Reference> entries;
    for (const QByteArray &line : readFixture(capture + QStringLiteral(".log.chk")).split('\n')) {
        if (line.startsWith('$'))
            entries.push_back({ line + '\n', {} });
        else if (line.startsWith('{') && !entries.empty())
            entries.back().reports.push_back(QJsonDocument::fromJson(line).object());
    }
    return entries;
}

// Whole seconds since the epoch of a reference time such as
// "2015-04-13T20:26:40.000Z".
qint64 referenceSeconds(const QJsonObject &report)
{
    QDateTime t
        = QDateTime::fromString(report.value(QLatin1String("time")).toString(), Qt::ISODateWithMs);
    t.setTimeSpec(Qt::UTC);
    return t.toSecsSinceEpoch();
}

class Capture : public SandboxTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString name() const { return QString::fromLatin1(GetParam()); }
};

// Every byte through the real serial path: each sentence the reference
// decoded comes out of the line assembler, passes the check and parses.
TEST_P(Capture, EverySentencePassesTheLineAssemblerAndItsParser)
{
    PtyLink link;
    ASSERT_TRUE(link.isLinked());
    GpsSerialPort port;
    ASSERT_GT(port.openPort(), 0);
    const QByteArray bytes = receiverBytes(name());
    std::vector<QByteArray> lines;
    char buf[83];
    for (int at = 0; at < bytes.size(); at += 512) {
        ASSERT_TRUE(link.write(bytes.mid(at, 512)));
        while (port.readLine(buf, sizeof buf) > 0) {
            if (!port.lineOverflowed())
                lines.emplace_back(buf);
        }
    }
    const std::vector<Reference> reference = readReference(name());
    ASSERT_FALSE(reference.empty());
    size_t next = 0;
    for (const Reference &entry : reference) {
        const QByteArray &sentence = entry.sentence;
        // Some receivers exceed the standard's 82 characters; the assembler
        // cuts such lines short and they are not used.
        if (sentence.size() > int(Nmea::maxSentenceLength))
            continue;
        // Every sentence the reference decoded came out of the assembler, in order.
        while (next < lines.size() && lines[next] != sentence)
            ++next;
        ASSERT_LT(next, lines.size()) << "not assembled: " << sentence.constData();
        const Nmea::MsgId id = Nmea::getSentenceId(sentence.constData(), false);
        if (id <= Nmea::Other)
            continue;
        EXPECT_TRUE(parseWithItsParser(sentence.constData(), id)) << sentence.constData();
    }
}

// Positions and times straight from the parsers agree with the reports that
// the same sentence produced.
TEST_P(Capture, PositionsAndTimesAgreeWithTheReference)
{
    int compared = 0;
    int usable = 0;
    for (const Reference &entry : readReference(name())) {
        const char *s = entry.sentence.constData();
        // Over-long sentences fail the check (one capture has nothing else).
        if (entry.sentence.size() > int(Nmea::maxSentenceLength)) {
            EXPECT_EQ(Nmea::getSentenceId(s, false), Nmea::Invalid) << s;
            continue;
        }
        ++usable;
        Nmea::minmea_float lat, lon;
        bool hasPosition = false;
        bool hasTime = false;
        tm t {};
        switch (Nmea::getSentenceId(s, false)) {
        case Nmea::RMC: {
            Nmea::RMC_Data f;
            if (!Nmea::parseRMC(&f, s) || !f.valid)
                continue;
            lat = f.latitude;
            lon = f.longitude;
            hasPosition = true;
            hasTime = Nmea::toDateTime(f.date, f.time, t);
            break;
        }
        case Nmea::GGA: {
            Nmea::GGA_Data f;
            if (!Nmea::parseGGA(&f, s) || f.fixQuality == 0)
                continue;
            lat = f.latitude;
            lon = f.longitude;
            hasPosition = true;
            break;
        }
        case Nmea::GLL: {
            Nmea::GLL_Data f;
            if (!Nmea::parseGLL(&f, s) || !f.valid)
                continue;
            lat = f.latitude;
            lon = f.longitude;
            hasPosition = true;
            break;
        }
        case Nmea::ZDA: {
            Nmea::ZDA_Data f;
            hasTime = Nmea::parseZDA(&f, s)
                && Nmea::toDateTime(Nmea::Date { f.day, f.month, f.year }, f.time, t);
            break;
        }
        default:
            continue;
        }
        for (const QJsonObject &report : entry.reports) {
            if (report.value(QLatin1String("class")).toString() != QLatin1String("TPV"))
                continue;
            if (hasPosition && lat.scale != 0 && report.contains(QLatin1String("lat"))) {
                EXPECT_NEAR(Nmea::minmea_tocoord(&lat),
                            report.value(QLatin1String("lat")).toDouble(), 1e-6)
                    << s;
                EXPECT_NEAR(Nmea::minmea_tocoord(&lon),
                            report.value(QLatin1String("lon")).toDouble(), 1e-6)
                    << s;
                ++compared;
            }
            if (hasTime && report.contains(QLatin1String("time"))) {
                EXPECT_EQ(qint64(timegm(&t)), referenceSeconds(report)) << s;
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared > 0, usable > 0);
}

// The reference keeps the 3D mode it took from the GGA's altitude when this
// receiver's GSA says 2D; the processor shows what the GSA says.
bool isKnownModeDifference(const char *sentence)
{
    return std::strncmp(sentence, "$GPGSA,A,2,05,07,12,30,", 23) == 0;
}

// The satellites of a sky report against the processor's table: position
// in the sky and signal strength. Returns the number compared.
int compareSky(const GpsProcessor::SatelliteTable &table, const QJsonObject &report,
               const char *sentence)
{
    int compared = 0;
    for (const QJsonValue &value : report.value(QLatin1String("satellites")).toArray()) {
        const QJsonObject satellite = value.toObject();
        const int gnss = satellite.value(QLatin1String("gnssid")).toInt();
        const int svid = satellite.value(QLatin1String("svid")).toInt();
        // GPS 1..32 and GLONASS 65..96 in NMEA numbering.
        const int nr = gnss == 0 ? svid : gnss == 6 ? 64 + svid : 0;
        if (nr < 1 || nr > GpsProcessor::maxSatellites)
            continue;
        const GpsProcessor::Satellite &entry = table[size_t(nr - 1)];
        EXPECT_EQ(entry.nr, nr) << sentence;
        EXPECT_EQ(entry.elevation, satellite.value(QLatin1String("el")).toInt()) << nr << sentence;
        EXPECT_EQ(entry.azimuth, satellite.value(QLatin1String("az")).toInt()) << nr << sentence;
        EXPECT_EQ(entry.snr, satellite.value(QLatin1String("ss")).toInt()) << nr << sentence;
        ++compared;
    }
    return compared;
}

// The processor fed through the serial path, publishing after each
// sentence: after every GSA its fix type, DOPs and satellites in the fix
// are those of the report that sentence produced, and after every GGA with
// a fix its position is the report's.
TEST_P(Capture, ProcessorPublishesWhatTheReferenceReports)
{
    PtyLink link;
    ASSERT_TRUE(link.isLinked());
    GpsProcessor gps;
    gps.slotAppState(AppState::Initialize);
    GpsProcessor::GSA_FixType fixType = GpsProcessor::NoFix;
    float dop[3] = {};
    GeoPos2D position;
    QObject::connect(&gps, &GpsProcessor::signalGpsFix,
                     [&](GpsProcessor::RMC_FixMode, GpsProcessor::GSA_FixType type,
                         GpsProcessor::GGA_FixQuality) { fixType = type; });
    QObject::connect(&gps, &GpsProcessor::signalGpsFixQuality, [&](float p, float h, float v) {
        dop[0] = p;
        dop[1] = h;
        dop[2] = v;
    });
    QObject::connect(&gps, &GpsProcessor::signalPositionUpdated,
                     [&](const GeoPos2D &p) { position = p; });
    int compared = 0;
    const std::vector<Reference> reference = readReference(name());
    // BeiDou and Galileo numbers overlap GPS ones in the 96-slot table.
    bool sharesTheSatelliteTable = true;
    for (const Reference &entry : reference) {
        for (const char *talker : { "$BD", "$GB", "$GA", "$GQ" })
            sharesTheSatelliteTable = sharesTheSatelliteTable && !entry.sentence.startsWith(talker);
    }
    int usable = 0;
    for (const Reference &entry : reference) {
        if (entry.sentence.size() > int(Nmea::maxSentenceLength))
            continue;
        ++usable;
        ASSERT_TRUE(link.write(entry.sentence));
        for (int i = 0; i < GpsProcessor::ticksPerSecond; ++i) {
            QTimerEvent event(gps.timerId());
            QCoreApplication::sendEvent(&gps, &event);
        }
        const char *s = entry.sentence.constData();
        const Nmea::MsgId id = Nmea::getSentenceId(s, false);
        Nmea::GGA_Data gga;
        const bool ggaFix = id == Nmea::GGA && Nmea::parseGGA(&gga, s) && gga.fixQuality > 0;
        for (const QJsonObject &report : entry.reports) {
            const QString kind = report.value(QLatin1String("class")).toString();
            if (id == Nmea::GSA && kind == QLatin1String("TPV")
                && report.contains(QLatin1String("mode")) && !isKnownModeDifference(s)) {
                EXPECT_EQ(int(fixType), report.value(QLatin1String("mode")).toInt()) << s;
                ++compared;
            }
            if (id == Nmea::GSA && kind == QLatin1String("SKY")
                && report.contains(QLatin1String("pdop"))) {
                EXPECT_NEAR(dop[0], report.value(QLatin1String("pdop")).toDouble(), 1e-4) << s;
                EXPECT_NEAR(dop[1], report.value(QLatin1String("hdop")).toDouble(), 1e-4) << s;
                EXPECT_NEAR(dop[2], report.value(QLatin1String("vdop")).toDouble(), 1e-4) << s;
                ++compared;
            }
            // One GSA per second speaks for the whole fix; where each
            // constellation has its own, the reference counts only the last
            // while the processor keeps both.
            if (id == Nmea::GSA && entry.sentence.startsWith("$GP") && kind == QLatin1String("SKY")
                && report.contains(QLatin1String("uSat"))) {
                int inFix = 0;
                for (int flag : gps.satellitesInFix())
                    inFix += flag;
                EXPECT_EQ(inFix, report.value(QLatin1String("uSat")).toInt()) << s;
            }
            if (sharesTheSatelliteTable && kind == QLatin1String("SKY"))
                compared += compareSky(gps.satellites(), report, s);
            if (ggaFix && kind == QLatin1String("TPV") && report.contains(QLatin1String("lat"))) {
                EXPECT_NEAR(position.lat * 1e-7, report.value(QLatin1String("lat")).toDouble(),
                            1e-6)
                    << s;
                EXPECT_NEAR(position.lon * 1e-7, report.value(QLatin1String("lon")).toDouble(),
                            1e-6)
                    << s;
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared > 0, usable > 0);
}

INSTANTIATE_TEST_SUITE_P(Gps, Capture, ::testing::ValuesIn(captures), [](const auto &info) {
    std::string name = info.param;
    for (char &c : name) {
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
});
} // namespace
