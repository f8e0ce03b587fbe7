// Real receiver captures (tests/gps/fixtures) against the decoded reference
// output that comes with them (*.chk: each sentence followed by the reports
// it produced).
#include "gps/gpsprocessor.h"
#include "gps/nmea.h"
#include "ptylink.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <string>
#include <vector>

namespace {
const char *const captures[] = { "garmin-geko201",   "gp-320fw-2019-04-06-overflow",
                                 "haicom-305N",      "hemi",
                                 "mt3339",           "nmea-rtk",
                                 "quectel-l76k-nmea", "sirfstarv-nmea",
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
    QDateTime t = QDateTime::fromString(report.value(QLatin1String("time")).toString(),
                                        Qt::ISODateWithMs);
    t.setTimeSpec(Qt::UTC);
    return t.toSecsSinceEpoch();
}

bool parseById(const char *s, Nmea::MsgId id)
{
    switch (id) {
    case Nmea::RMC: {
        Nmea::RMC_Data f;
        return Nmea::parseRMC(&f, s);
    }
    case Nmea::GGA: {
        Nmea::GGA_Data f;
        return Nmea::parseGGA(&f, s);
    }
    case Nmea::GSA: {
        Nmea::GSA_Data f;
        return Nmea::parseGSA(&f, s);
    }
    case Nmea::GLL: {
        Nmea::GLL_Data f;
        return Nmea::parseGLL(&f, s);
    }
    case Nmea::GST: {
        Nmea::GST_Data f;
        return Nmea::parseGST(&f, s);
    }
    case Nmea::GSV: {
        Nmea::GSV_Data f;
        return Nmea::parseGSV(&f, s);
    }
    case Nmea::VTG: {
        Nmea::VTG_Data f;
        return Nmea::parseVTG(&f, s);
    }
    case Nmea::ZDA: {
        Nmea::ZDA_Data f;
        return Nmea::parseZDA(&f, s);
    }
    default:
        return true;
    }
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
        EXPECT_TRUE(parseById(sentence.constData(), id)) << sentence.constData();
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
                EXPECT_NEAR(Nmea::minmea_tocoord(&lat), report.value(QLatin1String("lat")).toDouble(),
                            1e-6)
                    << s;
                EXPECT_NEAR(Nmea::minmea_tocoord(&lon), report.value(QLatin1String("lon")).toDouble(),
                            1e-6)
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

INSTANTIATE_TEST_SUITE_P(Gps, Capture, ::testing::ValuesIn(captures),
                         [](const auto &info) {
                             std::string name = info.param;
                             for (char &c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });
} // namespace
