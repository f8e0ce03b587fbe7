/*
 * Tests the Nmea module at four levels. getSentenceId classifies whole lines, and its strict flag
 * demands a checksum. parseSentence scans fields by a format string in which each letter names a
 * field kind. The typed parsers turn sentences into frames, and the conversions turn minmea_float
 * values, coordinates, dates and times into numbers. Parameterised suites pair each input with its
 * expected result, and the name lambda gives each instance the case's name. Most sentences come
 * from nmeaSentence, so their checksums are right and each case fails only on the fault it
 * carries.
 */
#include "gps/nmea.h"
#include "ptylink.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <climits>
#include <cstring>
#include <string>

namespace {
// The same 67-byte GGA line as the serial-port tests use, with its checksum and CR LF.
const char gga[] = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

struct IdCase
{
    // Becomes the test instance's name through the lambda at the end of the suite.
    const char *name;
    QByteArray text;
    // Passed straight to getSentenceId; when true, a line without a checksum is refused.
    bool strict;
    Nmea::MsgId id;
};

class SentenceId : public ::testing::TestWithParam<IdCase>
{
};

TEST_P(SentenceId, IsRecognisedOrRefused)
{
    const IdCase &c = GetParam();
    EXPECT_EQ(Nmea::getSentenceId(c.text.constData(), c.strict), c.id) << c.text.constData();
}

// Cuts the line from "*" onward and restores CR LF, turning gga into "...,M,,\r\n".
QByteArray withoutChecksum(const char *sentence)
{
    QByteArray s(sentence);
    return s.left(s.indexOf('*')) + "\r\n";
}

// A lower-case checksum is accepted, but a single hex digit is not. A bare LF ends a line, while a
// bare CR, a missing end or bytes after the end are refused. A body of 86 bytes plus six makes 92,
// past the 82-byte limit. The two talker letters are not checked here, since "XXGSV" still reads
// as GSV, but the type must be five letters after the "$".
INSTANTIATE_TEST_SUITE_P(
    Nmea, SentenceId,
    ::testing::Values(
        IdCase { "Example", gga, false, Nmea::GGA }, IdCase { "Strict", gga, true, Nmea::GGA },
        IdCase { "LineFeedOnly", QByteArray(gga).replace("\r\n", "\n"), false, Nmea::GGA },
        IdCase { "WrongChecksum", QByteArray(gga).replace("*47", "*48"), false, Nmea::Invalid },
        IdCase { "LowerCaseChecksum", nmeaSentence("GPXTE,A,A,,,N,,").replace("*3C", "*3c"), false,
                 Nmea::Other },
        IdCase { "OneHexDigit", QByteArray(gga).replace("*47", "*4"), false, Nmea::Invalid },
        IdCase { "NoChecksumLenient", withoutChecksum(gga), false, Nmea::GGA },
        IdCase { "NoChecksumStrict", withoutChecksum(gga), true, Nmea::Invalid },
        IdCase { "NoLineEnd", QByteArray(gga).replace("\r\n", ""), false, Nmea::Invalid },
        IdCase { "CarriageReturnOnly", QByteArray(gga).replace("\r\n", "\r"), false,
                 Nmea::Invalid },
        IdCase { "BytesAfterLineEnd", QByteArray(gga) + "X", false, Nmea::Invalid },
        IdCase { "ControlCharacterInside", QByteArray(gga).replace(",N,", ",\x01,"), false,
                 Nmea::Invalid },
        IdCase { "NoDollar", QByteArray(gga).mid(1), false, Nmea::Invalid },
        IdCase { "Empty", "", false, Nmea::Invalid },
        IdCase { "TooLong", nmeaSentence("GPGGA," + QByteArray(80, '1')), false, Nmea::Invalid },
        IdCase { "GNRMC",
                 nmeaSentence("GNRMC,081836,A,3751.65,S,14507.36,E,000.0,360.0,130998,011.3,E"),
                 false, Nmea::RMC },
        IdCase { "AnyTalker", nmeaSentence("XXGSV,1,1,00"), false, Nmea::GSV },
        IdCase { "OtherType", nmeaSentence("GPTXT,01,01,02,ANTSTATUS=OK"), false, Nmea::Other },
        IdCase { "Proprietary", nmeaSentence("PUBX,00,1"), false, Nmea::Invalid },
        IdCase { "LongTypeField", nmeaSentence("GPGGAX,1"), false, Nmea::Invalid }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Nmea, ParsesTheExampleGga)
{
    Nmea::GGA_Data frame;
    // 123519 splits into 12:35:19, and 4807.038 is kept as 4807038 over 1000.
    ASSERT_TRUE(Nmea::parseGGA(&frame, gga));
    EXPECT_EQ(frame.time.hours, 12);
    EXPECT_EQ(frame.time.minutes, 35);
    EXPECT_EQ(frame.time.seconds, 19);
    EXPECT_EQ(frame.latitude.value, 4807038);
    EXPECT_EQ(frame.latitude.scale, 1000);
    EXPECT_EQ(frame.longitude.value, 1131000);
    EXPECT_EQ(frame.longitude.scale, 1000);
    // 4807.038 is degrees and minutes: 48 + 7.038 / 60 = 48.1173.
    EXPECT_NEAR(Nmea::minmea_tocoord(&frame.latitude), 48.1173, 1e-9);
    EXPECT_NEAR(Nmea::minmea_tocoord(&frame.longitude), 11.516667, 1e-6);
    EXPECT_EQ(frame.fixQuality, 1);
    EXPECT_EQ(frame.satellitesTracked, 8);
    EXPECT_EQ(frame.altitudeUnits, 'M');
    // The empty DGPS age field leaves scale 0, which marks a float as absent.
    EXPECT_EQ(frame.dgpsAge.scale, 0);
    // Two talker letters and the NUL that getTalkerId writes after them.
    char talker[3];
    Nmea::getTalkerId(talker, gga);
    EXPECT_STREQ(talker, "GP");
}

// One field after the type field, scanned as a float.
struct FloatCase
{
    const char *field;
    bool ok;
    int32_t value;
    int32_t scale;
};

class FloatField : public ::testing::TestWithParam<FloatCase>
{
};

TEST_P(FloatField, ScansOrFails)
{
    const FloatCase &c = GetParam();
    // 77 in both members exposes a parse that reports success without writing the value.
    Nmea::minmea_float f { 77, 77 };
    // "_" skips the type field and "f" reads one float. The "*00" checksum is wrong, yet parsing
    // succeeds, so parseSentence does not verify it.
    const QByteArray s = QByteArray("$GPXXX,") + c.field + "*00\r\n";
    ASSERT_EQ(Nmea::parseSentence(s.constData(), "_f", &f), c.ok) << c.field;
    if (c.ok) {
        EXPECT_EQ(f.value, c.value) << c.field;
        EXPECT_EQ(f.scale, c.scale) << c.field;
    }
}

// The value holds all the digits and the scale is ten to the number of fraction digits. An empty
// or blank field gives 0 over 0. In "4807.0381234" the digits stop at 480703812 over 100000,
// because one more digit would exceed 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Nmea, FloatField,
    ::testing::Values(FloatCase { "4807.038", true, 4807038, 1000 }, FloatCase { "", true, 0, 0 },
                      FloatCase { "   ", true, 0, 0 }, FloatCase { "12", true, 12, 1 },
                      FloatCase { "-1.5", true, -15, 10 }, FloatCase { "+2", true, 2, 1 },
                      FloatCase { "  3.25", true, 325, 100 }, FloatCase { ".5", true, 5, 10 },
                      FloatCase { "7.", true, 7, 1 },
                      FloatCase { "2147483647", true, 2147483647, 1 },
                      // Fraction digits that would overflow are dropped.
                      FloatCase { "1.23456789012", true, 1234567890, 1000000000 },
                      FloatCase { "4807.0381234", true, 480703812, 100000 },
                      // An overflow before the point fails: 12-digit coordinates.
                      FloatCase { "2147483648", false, 0, 0 },
                      FloatCase { "480703812345.6", false, 0, 0 }, FloatCase { "-", false, 0, 0 },
                      FloatCase { ".", false, 0, 0 }, FloatCase { "-.", false, 0, 0 },
                      FloatCase { "1.2.3", false, 0, 0 }, FloatCase { "1-2", false, 0, 0 },
                      FloatCase { "--1", false, 0, 0 }, FloatCase { "1 ", false, 0, 0 },
                      FloatCase { "1e5", false, 0, 0 }));

TEST(NmeaScanner, ScansEachKindOfField)
{
    // Letters in order: t type, c character, d direction (S gives -1), i integer, T time, D date,
    // s text, and "_" to skip the last field.
    const char s[] = "$GPXXX,A,S,-42,123519.25,010180,text here,skip*00\r\n";
    char type[6], c;
    int direction, number;
    Nmea::Time time;
    Nmea::Date date;
    // The text field can be as long as a whole sentence, plus its NUL.
    char text[Nmea::maxSentenceLength + 1];
    ASSERT_TRUE(
        Nmea::parseSentence(s, "tcdiTDs_", type, &c, &direction, &number, &time, &date, text));
    EXPECT_STREQ(type, "GPXXX");
    EXPECT_EQ(c, 'A');
    EXPECT_EQ(direction, -1);
    EXPECT_EQ(number, -42);
    EXPECT_EQ(time.hours, 12);
    EXPECT_EQ(time.seconds, 19);
    // The fraction .25 becomes 250000 microseconds.
    EXPECT_EQ(time.microseconds, 250000);
    EXPECT_EQ(date.day, 1);
    EXPECT_EQ(date.month, 1);
    // A two-digit year stays as written; toDateTime chooses the century later.
    EXPECT_EQ(date.year, 80);
    EXPECT_STREQ(text, "text here");
}

struct ScanCase
{
    const char *sentence;
    const char *format;
    bool ok;
};

class Scanner : public ::testing::TestWithParam<ScanCase>
{
};

// Arguments for any format of up to four letters of one kind.
TEST_P(Scanner, AcceptsOrRefuses)
{
    const ScanCase &c = GetParam();
    // One type big enough for any output kind, so the same four pointers serve whatever letters
    // the format holds.
    union Slot {
        char type[6];
        int number;
        Nmea::Time time;
        Nmea::Date date;
        Nmea::minmea_float f;
    } a {}, b {}, d {}, e {};
    EXPECT_EQ(Nmea::parseSentence(c.sentence, c.format, &a, &b, &d, &e), c.ok)
        << c.sentence << " with " << c.format;
}

// "t" needs the "$", a five-letter type and no control character. "d" takes N but not X, and "i"
// refuses trailing letters, overflow and a lone "-". "T" and "D" need six digits. Fields after ";"
// may be missing, so "_i;ii" accepts a single field.
INSTANTIATE_TEST_SUITE_P(
    Nmea, Scanner,
    ::testing::Values(
        ScanCase { "$GPGGA,1", "t", true }, ScanCase { "$GPGG,1", "t", false },
        ScanCase { "GPGGA,1", "t", false }, ScanCase { "", "t", false },
        ScanCase { "$GP\x01GA,1", "t", false }, ScanCase { "$GPXXX,N", "_d", true },
        ScanCase { "$GPXXX,X", "_d", false }, ScanCase { "$GPXXX,12", "_i", true },
        ScanCase { "$GPXXX,12a", "_i", false }, ScanCase { "$GPXXX,99999999999", "_i", false },
        ScanCase { "$GPXXX,-", "_i", false }, ScanCase { "$GPXXX,12351", "_T", false },
        ScanCase { "$GPXXX,12a519", "_T", false }, ScanCase { "$GPXXX,01018", "_D", false },
        ScanCase { "$GPXXX,0101a0", "_D", false },
        // Missing fields fail unless they are optional.
        ScanCase { "$GPXXX,1", "_ii", false }, ScanCase { "$GPXXX,1", "_i;ii", true },
        ScanCase { "$GPXXX", "_i", false },
        // A letter outside the table fails.
        ScanCase { "$GPXXX,1", "_x", false }));

// Integer fields read as strtol reads a decimal number, limited to an int.
TEST(NmeaScanner, IntegerFieldsAndTheirLimits)
{
    struct Case
    {
        const char *field;
        bool ok;
        int value;
    };
    // Empty gives 0 and leading blanks are allowed, but a sign or a blank with no digit fails, and
    // so does anything beyond INT_MIN to INT_MAX.
    const Case cases[] = {
        { "12", true, 12 },          { "", true, 0 },
        { " 7", true, 7 },           { "+5", true, 5 },
        { "-0", true, 0 },           { "007", true, 7 },
        { "2147483647", true, INT_MAX }, { "-2147483648", true, INT_MIN },
        { "2147483648", false, 0 },  { "-2147483649", false, 0 },
        { "+", false, 0 },           { " ", false, 0 },
        { "1 2", false, 0 },         { "--1", false, 0 },
    };
    for (const Case &c : cases) {
        // ",9" follows the field, so the scanner must stop at the comma rather than the string's
        // end.
        const QByteArray s = QByteArray("$GPXXX,") + c.field + ",9";
        int value = -1;
        ASSERT_EQ(Nmea::parseSentence(s.constData(), "_i", &value), c.ok) << c.field;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.field;
        }
    }
}

TEST(NmeaScanner, TimeFractionGivesMicroseconds)
{
    const struct
    {
        const char *field;
        int microseconds;
    } cases[] = { { "123519", 0 },
                  { "123519.5", 500000 },
                  { "123519.000001", 1 },
                  { "123519.1234567", 123456 } };
    for (const auto &c : cases) {
        Nmea::Time time;
        const QByteArray s = QByteArray("$GPXXX,") + c.field;
        ASSERT_TRUE(Nmea::parseSentence(s.constData(), "_T", &time)) << c.field;
        EXPECT_EQ(time.microseconds, c.microseconds) << c.field;
    }
    // Nonzero members reveal that an empty time field overwrites the struct with -1.
    Nmea::Time empty { 1, 2, 3, 4 };
    ASSERT_TRUE(Nmea::parseSentence("$GPXXX,,", "_T", &empty));
    EXPECT_EQ(empty.hours, -1);
    EXPECT_EQ(empty.microseconds, -1);
}

// Each parser against a sound sentence and against what must be refused.
struct ParserCase
{
    const char *name;
    QByteArray sentence;
    bool ok;
};

// Builds a throwaway frame and returns only whether Parse accepted the sentence.
template<typename Frame, bool (*Parse)(Frame *, const char *)> bool parses(const QByteArray &s)
{
    Frame frame;
    return Parse(&frame, s.constData());
}

class RmcParser : public ::testing::TestWithParam<ParserCase>
{
};
TEST_P(RmcParser, AcceptsOrRefuses)
{
    // The extra parentheses keep the template argument comma from splitting the macro arguments.
    EXPECT_EQ((parses<Nmea::RMC_Data, Nmea::parseRMC>(GetParam().sentence)), GetParam().ok);
}
// A void fix with empty fields is accepted. A coordinate with an empty or wrong hemisphere, a
// five-digit date, missing fields or a GGA line is refused.
INSTANTIATE_TEST_SUITE_P(
    Nmea, RmcParser,
    ::testing::Values(
        ParserCase {
            "Valid",
            nmeaSentence("GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E,A"),
            true },
        ParserCase { "NoFix", nmeaSentence("GPRMC,,V,,,,,,,,,,N"), true },
        // A coordinate without its hemisphere cannot be placed.
        ParserCase { "LatitudeWithoutDirection",
                     nmeaSentence("GPRMC,225446,A,4916.45,,12311.12,W,0.5,54.7,191194,,,A"),
                     false },
        ParserCase { "BadDirection",
                     nmeaSentence("GPRMC,225446,A,4916.45,Q,12311.12,W,0.5,54.7,191194,,,A"),
                     false },
        ParserCase { "BadDate",
                     nmeaSentence("GPRMC,225446,A,4916.45,N,12311.12,W,0.5,54.7,19119,,,A"),
                     false },
        ParserCase { "TooFewFields", nmeaSentence("GPRMC,225446,A,4916.45,N"), false },
        ParserCase { "OtherType", QByteArray(gga), false }),
    [](const auto &info) { return std::string(info.param.name); });

class VtgParser : public ::testing::TestWithParam<ParserCase>
{
};
TEST_P(VtgParser, AcceptsOrRefuses)
{
    EXPECT_EQ((parses<Nmea::VTG_Data, Nmea::parseVTG>(GetParam().sentence)), GetParam().ok);
}
// The magnetic track may be empty together with its unit, and the FAA mode may be absent. A value
// without its unit letter, a wrong letter, swapped units or the format without unit letters is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Nmea, VtgParser,
    ::testing::Values(
        ParserCase { "Full", nmeaSentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"), true },
        ParserCase { "NoFaaMode", nmeaSentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"), true },
        ParserCase { "Empty", nmeaSentence("GPVTG,,T,,M,0.0,N,0.0,K,N"), true },
        ParserCase { "NoK", nmeaSentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,,A"), false },
        ParserCase { "NoMagneticTrack", nmeaSentence("GPVTG,054.7,T,,,005.5,N,010.2,K,A"), true },
        ParserCase { "MagneticTrackWithoutM",
                     nmeaSentence("GPVTG,054.7,T,034.4,,005.5,N,010.2,K,A"), false },
        ParserCase { "WrongLetter", nmeaSentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,X,A"),
                     false },
        ParserCase { "UnitsSwapped", nmeaSentence("GPVTG,054.7,M,034.4,T,005.5,N,010.2,K,A"),
                     false },
        ParserCase { "OldFormat", nmeaSentence("GPVTG,054.7,034.4,005.5,010.2"), false }),
    [](const auto &info) { return std::string(info.param.name); });

class ZdaParser : public ::testing::TestWithParam<ParserCase>
{
};
TEST_P(ZdaParser, AcceptsOrRefuses)
{
    EXPECT_EQ((parses<Nmea::ZDA_Data, Nmea::parseZDA>(GetParam().sentence)), GetParam().ok);
}
// The hour offset is accepted from -13 to 13 and the minute offset up to 59. A sentence with all
// fields empty passes, as a receiver sends before a fix.
INSTANTIATE_TEST_SUITE_P(
    Nmea, ZdaParser,
    ::testing::Values(
        ParserCase { "Utc", nmeaSentence("GPZDA,160012.71,11,03,2004,00,00"), true },
        ParserCase { "Minus13", nmeaSentence("GPZDA,160012.71,11,03,2004,-13,00"), true },
        ParserCase { "Minus14", nmeaSentence("GPZDA,160012.71,11,03,2004,-14,00"), false },
        ParserCase { "Plus13", nmeaSentence("GPZDA,160012.71,11,03,2004,13,00"), true },
        ParserCase { "Plus14", nmeaSentence("GPZDA,160012.71,11,03,2004,14,00"), false },
        ParserCase { "Minutes59", nmeaSentence("GPZDA,160012.71,11,03,2004,05,59"), true },
        ParserCase { "Minutes60", nmeaSentence("GPZDA,160012.71,11,03,2004,05,60"), false },
        ParserCase { "EmptyBeforeFix", nmeaSentence("GPZDA,,,,,,"), true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Nmea, ParsesTheOtherSentenceTypes)
{
    Nmea::RMC_Data rmc;
    ASSERT_TRUE(Nmea::parseRMC(
        &rmc,
        nmeaSentence("GNRMC,081836,A,3751.65,S,14507.36,E,000.0,360.0,130998,011.3,W,D")
            .constData()));
    EXPECT_TRUE(rmc.valid);
    // The southern hemisphere negates the value: 3751.65 S becomes -375165 over 100.
    EXPECT_EQ(rmc.latitude.value, -375165);
    EXPECT_EQ(rmc.longitude.value, 1450736);
    // A westerly variation of 11.3 is stored as -113 over 10.
    EXPECT_EQ(rmc.variation.value, -113);
    EXPECT_EQ(rmc.date.day, 13);
    EXPECT_EQ(rmc.date.year, 98);
    EXPECT_EQ(rmc.mode, 'D');
    ASSERT_TRUE(Nmea::parseRMC(&rmc, nmeaSentence("GPRMC,081836,V,,,,,,,130998,,,N").constData()));
    EXPECT_FALSE(rmc.valid);
    // The empty latitude of a void fix leaves scale 0.
    EXPECT_EQ(rmc.latitude.scale, 0);

    Nmea::GSA_Data gsa;
    ASSERT_TRUE(Nmea::parseGSA(
        &gsa, nmeaSentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1").constData()));
    EXPECT_EQ(gsa.mode, 'A');
    EXPECT_EQ(gsa.fixType, 3);
    // GSA has twelve satellite slots, and an empty slot reads as 0.
    const int expected[12] = { 4, 5, 0, 9, 12, 0, 0, 24, 0, 0, 0, 0 };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(gsa.satellites[i], expected[i]) << i;
    EXPECT_EQ(gsa.vdop.value, 21);

    Nmea::GLL_Data gll;
    ASSERT_TRUE(
        Nmea::parseGLL(&gll, nmeaSentence("GPGLL,3751.65,S,14507.36,E,225444,A").constData()));
    EXPECT_TRUE(gll.valid);
    EXPECT_EQ(gll.latitude.value, -375165);
    // Without a trailing mode field, mode stays 0; the next sentence sets it to 'N'.
    EXPECT_EQ(gll.mode, 0);
    ASSERT_TRUE(
        Nmea::parseGLL(&gll, nmeaSentence("GPGLL,4916.45,N,12311.12,W,225444,V,N").constData()));
    EXPECT_FALSE(gll.valid);
    EXPECT_EQ(gll.mode, 'N');

    Nmea::GST_Data gst;
    ASSERT_TRUE(Nmea::parseGST(
        &gst, nmeaSentence("GPGST,024603.00,3.2,6.6,4.7,47.3,5.8,5.6,22.0").constData()));
    // With one fraction digit the scale is 10, so 3.2 is 32 and 22.0 is 220.
    EXPECT_EQ(gst.rmsDeviation.value, 32);
    EXPECT_EQ(gst.altitudeErrorDeviation.value, 220);

    Nmea::GSV_Data gsv;
    ASSERT_TRUE(
        Nmea::parseGSV(&gsv, nmeaSentence("GPGSV,3,3,11,22,42,067,42,24,14,311,43").constData()));
    EXPECT_EQ(gsv.totalMessages, 3);
    EXPECT_EQ(gsv.totalSatellites, 11);
    EXPECT_EQ(gsv.satellites[1].nr, 24);
    EXPECT_EQ(gsv.satellites[1].snr, 43);
    // The sentence lists two satellites, so slots 2 and 3 read as 0.
    EXPECT_EQ(gsv.satellites[2].nr, 0);
    EXPECT_EQ(gsv.satellites[3].snr, 0);

    Nmea::ZDA_Data zda;
    ASSERT_TRUE(Nmea::parseZDA(&zda, nmeaSentence("GPZDA,160012.71,11,03,2004,-1,30").constData()));
    // The fraction .71 becomes 710000 microseconds.
    EXPECT_EQ(zda.time.microseconds, 710000);
    EXPECT_EQ(zda.year, 2004);
    EXPECT_EQ(zda.hourOffset, -1);
    EXPECT_EQ(zda.minuteOffset, 30);
}

TEST(NmeaConversion, RescaleRoundsHalfAwayFromZero)
{
    const struct
    {
        int32_t value, scale;
        int newScale, expected;
    } cases[] = {
        { 4807038, 1000, 100, 480704 },
        { 4807035, 1000, 100, 480704 },
        { -4807035, 1000, 100, -480704 },
        { 4807034, 1000, 100, 480703 },
        { 15, 10, 1, 2 },
        { -15, 10, 1, -2 },
        { 14, 10, 1, 1 },
        { -14, 10, 1, -1 },
        { 5, 1, 1000, 5000 },
        { -5, 10, 1000, -500 },
        { 123, 100, 100, 123 },
        { 99, 0, 10, 0 },
        // Growing past 32 bits saturates instead of wrapping.
        { 2000000000, 1, 10, 2147483647 },
    };
    for (const auto &c : cases) {
        const Nmea::minmea_float f { c.value, c.scale };
        EXPECT_EQ(Nmea::minmea_rescale(&f, c.newScale), c.expected)
            << c.value << "/" << c.scale << " -> " << c.newScale;
    }
}

TEST(NmeaConversion, CoordinatesAndFloats)
{
    const Nmea::minmea_float empty;
    // An absent value gives the sentinel -1000.0, and minmea_tofloat reports failure for it.
    EXPECT_EQ(Nmea::minmea_tocoord(&empty), -1000.0);
    float out = 5.0f;
    EXPECT_FALSE(Nmea::minmea_tofloat(empty, out));
    const Nmea::minmea_float south { -4807038, 1000 };
    EXPECT_NEAR(Nmea::minmea_tocoord(&south), -48.1173, 1e-9);
    // Nine fraction digits: the scale times 100 does not fit 32 bits.
    const Nmea::minmea_float fine { 480703812, 100000 };
    EXPECT_NEAR(Nmea::minmea_tocoord(&fine), 48.0 + 7.03812 / 60.0, 1e-12);
    ASSERT_TRUE(Nmea::minmea_tofloat(Nmea::minmea_float { -125, 10 }, out));
    EXPECT_FLOAT_EQ(out, -12.5f);
}

TEST(NmeaConversion, DatesAndTimes)
{
    const struct
    {
        Nmea::Date date;
        Nmea::Time time;
        bool ok;
        int year, month, day;
    } cases[] = {
        { { 1, 1, 80 }, { 0, 0, 0, 0 }, true, 1980, 1, 1 },
        { { 1, 1, 79 }, { 0, 0, 0, 0 }, true, 2079, 1, 1 },
        { { 31, 12, 99 }, { 23, 59, 59, 0 }, true, 1999, 12, 31 },
        { { 1, 3, 24 }, { 12, 34, 56, 0 }, true, 2024, 3, 1 },
        { { 11, 3, 2004 }, { 16, 0, 12, 0 }, true, 2004, 3, 11 },
        { { 1, 0, 24 }, { 12, 0, 0, 0 }, false, 0, 0, 0 },
        { { 1, 1, 24 }, { -1, -1, -1, -1 }, false, 0, 0, 0 },
        { { -1, -1, -1 }, { 12, 0, 0, 0 }, false, 0, 0, 0 },
        // Impossible fields from a confused receiver never reach the clock.
        { { 1, 13, 24 }, { 12, 0, 0, 0 }, false, 0, 0, 0 },
        { { 0, 1, 24 }, { 12, 0, 0, 0 }, false, 0, 0, 0 },
        { { 1, 1, 24 }, { 24, 0, 0, 0 }, false, 0, 0, 0 },
        { { 1, 1, 24 }, { 12, 60, 0, 0 }, false, 0, 0, 0 },
    };
    for (const auto &c : cases) {
        tm t;
        ASSERT_EQ(Nmea::toDateTime(c.date, c.time, t), c.ok)
            << c.date.day << "." << c.date.month << "." << c.date.year << " " << c.time.hours;
        if (c.ok) {
            // tm counts years from 1900 and months from 0.
            EXPECT_EQ(t.tm_year + 1900, c.year);
            EXPECT_EQ(t.tm_mon + 1, c.month);
            EXPECT_EQ(t.tm_mday, c.day);
        }
    }
    timespec ts;
    ASSERT_TRUE(Nmea::toDateTime(Nmea::Date { 1, 3, 24 }, Nmea::Time { 12, 34, 56, 250000 }, ts));
    EXPECT_EQ(ts.tv_sec, 1709296496);
    // The 250000 microseconds become 250000000 nanoseconds.
    EXPECT_EQ(ts.tv_nsec, 250000000);
}
} // namespace
