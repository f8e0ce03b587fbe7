/*
 * Tests GpsSerialPort against a PtyLink, whose writes arrive at the port and which reads back what
 * the port writes. readLine returns one NUL-terminated line per call and holds an incomplete line
 * until the rest arrives. It drops bytes before a "$", and it cuts a line that is too long for the
 * buffer and flags it through lineOverflowed. SetUp must confirm the link and open the port before
 * any fixture test reads. The last test runs with no link and checks that every call fails and
 * that errors are printed.
 */
#include "gps/gpsserialport.h"
#include "gps/nmea.h"
#include "ptylink.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>

namespace {
// A complete GGA sentence of 67 bytes, with its checksum and a CR LF line end, used as the
// well-formed line.
const QByteArray gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
// nmeaSentence adds the "$", a "*" checksum and the line end, six bytes in all, as the 82-byte
// assertion further down shows.
const QByteArray rmc = nmeaSentence("GPRMC,225446,A,4916.45,N,12311.12,W,0.5,54.7,191194,,,A");

class SerialPortTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link.isLinked());
        // openPort returns a positive value on success and -1 without a device, as the last test
        // shows.
        ASSERT_GT(port.openPort(), 0);
    }

    // The next line as a string, or "-" when none is complete.
    QByteArray nextLine()
    {
        // The 'x' fill makes a missing terminator fail the check below instead of leaving a NUL
        // from an earlier read.
        std::memset(buf, 'x', sizeof buf);
        // 83 is an 82-byte sentence plus its NUL. readLine counts that NUL, so the last counted
        // byte must be 0.
        const int n = port.readLine(buf, 83);
        if (n < 1)
            return "-";
        EXPECT_EQ(buf[n - 1], 0) << "line not terminated";
        return QByteArray(buf);
    }

    PtyLink link;
    GpsSerialPort port;
    char buf[90];
};

TEST_F(SerialPortTest, ReassemblesASentenceSplitAcrossPolls)
{
    // Thirty bytes hold no line end, so the port keeps them and reports no line until the rest
    // arrives.
    ASSERT_TRUE(link.write(gga.left(30)));
    EXPECT_EQ(nextLine(), "-");
    ASSERT_TRUE(link.write(gga.mid(30)));
    EXPECT_EQ(nextLine(), gga);
    // With the line taken and nothing pending, readLine returns -1.
    EXPECT_EQ(port.readLine(buf, 83), -1);
}

TEST_F(SerialPortTest, ReturnsEachLineOfABurstInTurn)
{
    // Two whole lines and the head of a third arrive in one write. Each poll yields one line, and
    // the fragment waits for its tail.
    ASSERT_TRUE(link.write(gga + rmc + gga.left(10)));
    EXPECT_EQ(nextLine(), gga);
    EXPECT_EQ(nextLine(), rmc);
    EXPECT_EQ(nextLine(), "-");
    ASSERT_TRUE(link.write(gga.mid(10)));
    EXPECT_EQ(nextLine(), gga);
}

TEST_F(SerialPortTest, CountsTheLineItsLineFeedAndNul)
{
    ASSERT_TRUE(link.write(gga));
    // gga is 67 bytes, so the count is 68: the line with its CR LF, plus the NUL.
    EXPECT_EQ(port.readLine(buf, 83), gga.size() + 1);
    EXPECT_EQ(Nmea::getSentenceId(buf, false), Nmea::GGA);
}

TEST_F(SerialPortTest, NoiseBeforeTheDollarIsDropped)
{
    // The explicit length keeps the embedded NUL among the 12 noise bytes.
    ASSERT_TRUE(link.write(QByteArray("\x01\xff\0garbage,*", 12) + gga));
    EXPECT_EQ(nextLine(), gga);
}

TEST_F(SerialPortTest, ALineOfNoiseBeforeAnySentenceReadsAsEmpty)
{
    ASSERT_TRUE(link.write("noise without a start\n"));
    EXPECT_EQ(port.readLine(buf, 83), 24);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(Nmea::getSentenceId(buf, false), Nmea::Invalid);
}

// What follows a line up to the next "$" is kept behind that line's NUL, so
// a line of it reads as the same sentence again: harmless, as storing the
// same sentence twice changes nothing.
TEST_F(SerialPortTest, BytesAfterALineRepeatThatLine)
{
    ASSERT_TRUE(link.write(gga + "junk\n" + rmc));
    EXPECT_EQ(nextLine(), gga);
    EXPECT_EQ(nextLine(), gga);
    EXPECT_EQ(nextLine(), rmc);
}

TEST_F(SerialPortTest, AnOverlongLineKeepsItsFirst81CharactersAndIsFlagged)
{
    // 7 + 150 + 5 = 162 bytes, far more than the 83-byte buffer holds.
    const QByteArray longLine = "$GPGGA," + QByteArray(150, '7') + "*00\r\n";
    ASSERT_TRUE(link.write(longLine + gga));
    // The whole buffer is used: 81 characters, a line feed put in at index 81, and the NUL at 82.
    EXPECT_EQ(port.readLine(buf, 83), 83);
    EXPECT_EQ(QByteArray(buf, 81), longLine.left(81));
    EXPECT_EQ(buf[81], '\n');
    EXPECT_EQ(buf[82], 0);
    // Cut short it may even pass the check (no checksum left): the port
    // says it overflowed so that it is not used.
    EXPECT_TRUE(port.lineOverflowed());
    // The rest of the long line is dropped, and the next sentence reads whole and clears the flag.
    EXPECT_EQ(nextLine(), gga);
    EXPECT_FALSE(port.lineOverflowed());
}

TEST_F(SerialPortTest, ALineOfTheLongestAllowedLengthIsWhole)
{
    const QByteArray longest = nmeaSentence("GPTXT," + QByteArray(70, 'a'));
    ASSERT_EQ(longest.size(), 82);
    ASSERT_TRUE(link.write(longest));
    EXPECT_EQ(nextLine(), longest);
    EXPECT_FALSE(port.lineOverflowed());
    EXPECT_EQ(Nmea::getSentenceId(buf, false), Nmea::Other);
}

TEST_F(SerialPortTest, NulBytesInsideASentenceMakeItInvalid)
{
    QByteArray broken = gga;
    // Index 20 lies inside the latitude field.
    broken[20] = '\0';
    ASSERT_TRUE(link.write(broken));
    ASSERT_GT(port.readLine(buf, 83), 0);
    EXPECT_EQ(Nmea::getSentenceId(buf, false), Nmea::Invalid);
}

TEST_F(SerialPortTest, AShortBufferStillGetsATerminatedLine)
{
    ASSERT_TRUE(link.write(gga));
    char small[16];
    // A 16-byte buffer gets a count of 16: the first 15 characters and the NUL.
    EXPECT_EQ(port.readLine(small, sizeof small), int(sizeof small));
    EXPECT_EQ(QByteArray(small), gga.left(15));
}

TEST_F(SerialPortTest, WritesReachTheReceiver)
{
    EXPECT_EQ(port.writePort("$PUBX\r\n", 7), 7);
    EXPECT_EQ(link.readAll(), "$PUBX\r\n");
}

// With no PtyLink, readLine fails before openPort, and after the open fails each call still
// returns -1. Standard output is captured so that the printed errors can be checked.
TEST(SerialPort, WithoutADeviceEveryCallFails)
{
    Sandbox sandbox;
    GpsSerialPort port;
    char buf[83];
    EXPECT_EQ(port.readLine(buf, sizeof buf), -1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(port.openPort(), -1);
    EXPECT_EQ(port.readLine(buf, sizeof buf), -1);
    EXPECT_EQ(port.writePort("x", 1), -1);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Error opening"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Error writing to GPS port"), std::string::npos) << printed;
}
} // namespace
