/*
 * Tests RecordWriter and RecordReader, which write and read a recording of a file header followed
 * by chunks of timestamped records. write() feeds records to a writer, flushing whenever
 * chunkDue() says so and once at the end. readAll() reads the chunks in index order and collects
 * records until a chunk fails. Files are then cut, bit-flipped or patched at header offsets to
 * check that the reader keeps whole chunks before damage and refuses headers it can't trust.
 * Writer-only tests cover chunk timing, oversized records and a full device.
 */
#include "recording/recordreader.h"
#include "recording/recordwriter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

using namespace RecordFormat;

namespace {
// One record as handed to the writer and as read back, compared field by field by same().
struct Written
{
    RecordType type;
    uint64_t timeUs;
    std::vector<uint8_t> payload;
};

// A recording of `chunks` chunks, each 2 s of a frame every 62.5 ms with an
// NMEA sentence and a supply reading each second.
std::vector<Written> outing(unsigned chunks)
{
    std::vector<Written> records;
    // 5,000,000,000 µs is above 2^32 = 4,294,967,296 µs, so times only come back equal if they are
    // kept wider than 32 bits.
    const uint64_t start = 5000000000ull; // past the 32-bit wrap of the ping clock
    // One frame every 62,500 µs is 16 a second. With 2 s chunks, outing(3) gives 96 frames plus 6
    // sentences and 6 readings, at t = 0, 1, …, 5 s.
    for (uint64_t t = 0; t < chunks * chunkMicroseconds; t += 62500) {
        std::vector<uint8_t> frame(commandLength + 400);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = uint8_t((i * 7 + t / 62500) % 23);
        records.push_back({ SonarFrame, start + t, frame });
        if (t % 1000000 == 0) {
            const char sentence[] = "$GPRMC,150000,A,4614.2644,N,09345.4360,W,0.0,0.0,180121,,*3A";
            // The sentence is stamped 30 ms after its frame and the supply reading 10 ms after,
            // yet the sentence comes first. Records must therefore come back in append order, not
            // sorted by time.
            records.push_back({ NmeaSentence, start + t + 30000,
                                std::vector<uint8_t>(sentence, sentence + sizeof sentence - 1) });
            SupplyReading supply { 12.5f, 3.25f, true };
            std::vector<uint8_t> stored(SupplyReading::storedSize);
            supply.store(stored.data());
            records.push_back({ Supply, start + t + 10000, stored });
        }
    }
    return records;
}

class RecordFileTest : public ::testing::Test
{
protected:
    QString path() const { return dir.filePath(QStringLiteral("outing.orec")); }

    // Writes the records, closing a chunk whenever one is due.
    void write(const std::vector<Written> &records)
    {
        // O_TRUNC makes every write() start a fresh file.
        const int fd = ::open(path().toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        RecordWriter writer;
        // The second argument is the recording's start in UTC milliseconds, which startUtcMs()
        // returns on reading.
        ASSERT_EQ(writer.begin(fd, 1611000000000), 0);
        for (const Written &r : records) {
            // Flushing before the append makes the record that finds a chunk due open the next
            // chunk.
            if (writer.chunkDue(r.timeUs)) {
                ASSERT_EQ(writer.flush(), 0);
            }
            ASSERT_TRUE(writer.append(r.type, r.timeUs, r.payload.data(), unsigned(r.payload.size())));
        }
        // Writes the last, partly filled chunk. Without it, the records since the last flush would
        // be lost.
        ASSERT_EQ(writer.flush(), 0);
        ::close(fd);
    }

    // Every record of every readable chunk, and how reading ended.
    std::vector<Written> readAll(int *lastResult = nullptr)
    {
        std::vector<Written> records;
        const int fd = ::open(path().toLocal8Bit().constData(), O_RDONLY);
        EXPECT_GE(fd, 0);
        RecordReader reader;
        int result = reader.open(fd);
        // Stops at the first result other than Ok, so chunks after a damaged one are never read.
        // That result is what lastResult reports.
        for (unsigned c = 0; result == RecordReader::Ok && c < reader.chunkCount(); ++c) {
            result = reader.readChunk(c);
            Record r;
            // Copies each record's bytes into its own vector.
            while (result == RecordReader::Ok && reader.nextRecord(r))
                records.push_back({ r.type, r.timeUs, std::vector<uint8_t>(r.data, r.data + r.size) });
        }
        if (lastResult)
            *lastResult = result;
        ::close(fd);
        return records;
    }

    QByteArray contents() const
    {
        QFile file(path());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    void setContents(const QByteArray &bytes) const
    {
        QFile file(path());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }

    QTemporaryDir dir;
};

bool same(const Written &a, const Written &b)
{
    return a.type == b.type && a.timeUs == b.timeUs && a.payload == b.payload;
}
} // namespace

TEST_F(RecordFileTest, RecordsComeBackInOrderWithTheirTimesAcrossChunks)
{
    const std::vector<Written> records = outing(3);
    write(records);
    int result = -99;
    const std::vector<Written> read = readAll(&result);
    EXPECT_EQ(result, RecordReader::Ok);
    ASSERT_EQ(read.size(), records.size());
    for (size_t i = 0; i < read.size(); ++i)
        ASSERT_TRUE(same(read[i], records[i])) << "record " << i;

    const int fd = ::open(path().toLocal8Bit().constData(), O_RDONLY);
    RecordReader reader;
    ASSERT_EQ(reader.open(fd), RecordReader::Ok);
    EXPECT_EQ(reader.chunkCount(), 3u);
    EXPECT_FALSE(reader.endsInDamage());
    EXPECT_EQ(reader.startUtcMs(), 1611000000000);
    // Seeking: the chunk holding a time, clamped to the first and last.
    EXPECT_EQ(reader.chunkAt(0), 0u);
    EXPECT_EQ(reader.chunkAt(records.front().timeUs + 2500000), 1u);
    EXPECT_EQ(reader.chunkAt(records.back().timeUs + 60000000), 2u);
    ::close(fd);
}

// A long recording on a slow card takes seconds to index: the worker doing
// it hears how far it got and can be told to stop.
TEST_F(RecordFileTest, IndexingReportsProgressAndStopsWhenAsked)
{
    write(outing(1));
    const QByteArray one = contents();
    // outing(1) writes exactly one chunk, so every byte after the file header is that chunk.
    // Repeating it gives chunks of identical content and times.
    const QByteArray chunk = one.mid(fileHeaderSize);
    // With 2 × indexStepChunks + 10 chunks, the checks below expect two progress reports: the
    // first near half way and both below 1.
    const unsigned chunks = RecordReader::indexStepChunks * 2 + 10;
    QByteArray many = one.left(fileHeaderSize);
    for (unsigned c = 0; c < chunks; ++c)
        many += chunk; // equal times are in order
    setContents(many);

    const int fd = ::open(path().toLocal8Bit().constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::vector<float> progress;
    std::atomic<bool> stop { false };
    RecordReader reader;
    ASSERT_EQ(reader.open(fd, &stop, [&](float fraction) { progress.push_back(fraction); }),
              RecordReader::Ok);
    EXPECT_EQ(reader.chunkCount(), chunks);
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_NEAR(progress[0], 0.5, 0.01);
    EXPECT_LT(progress[0], progress[1]);
    EXPECT_LT(progress[1], 1.0f);

    stop = true;
    // stop is already set, but open without a flag indexes in full. With the flag, it returns
    // Cancelled and keeps no chunks.
    EXPECT_EQ(reader.open(fd), RecordReader::Ok) << "no flag, no stop";
    EXPECT_EQ(reader.open(fd, &stop), RecordReader::Cancelled);
    EXPECT_EQ(reader.chunkCount(), 0u);
    ::close(fd);
}

TEST_F(RecordFileTest, ACutFileReplaysItsWholeChunks)
{
    write(outing(3));
    const QByteArray whole = contents();
    // Cut inside the last chunk's header, inside its payload, one byte short.
    for (int cut : { 10, 400, 1 }) {
        setContents(whole.left(whole.size() - cut));
        const int fd = ::open(path().toLocal8Bit().constData(), O_RDONLY);
        RecordReader reader;
        ASSERT_EQ(reader.open(fd), RecordReader::Ok);
        EXPECT_EQ(reader.chunkCount(), 2u) << "cut " << cut;
        EXPECT_TRUE(reader.endsInDamage());
        ::close(fd);
        // Only the first two whole chunks are read, and they hold exactly the records outing(2)
        // produces.
        EXPECT_EQ(readAll().size(), outing(2).size());
    }
}

TEST_F(RecordFileTest, ADamagedChunkStopsTheReplayThere)
{
    write(outing(3));
    QByteArray bytes = contents();
    // A flipped bit in the middle of the second chunk's payload.
    const int fd = ::open(path().toLocal8Bit().constData(), O_RDONLY);
    RecordReader reader;
    ASSERT_EQ(reader.open(fd), RecordReader::Ok);
    // The midpoint of the second and third chunks' offsets lies inside the second chunk, so the
    // flip leaves the first intact.
    const uint64_t second = reader.chunkOffset(1);
    const uint64_t third = reader.chunkOffset(2);
    ::close(fd);
    // XOR with 0x10 flips a single bit.
    bytes[int((second + third) / 2)] = char(bytes[int((second + third) / 2)] ^ 0x10);
    setContents(bytes);
    int result = 0;
    // Only the first chunk's records come back, and reading ends with Damaged rather than skipping
    // the bad chunk.
    EXPECT_EQ(readAll(&result).size(), outing(1).size());
    EXPECT_EQ(result, RecordReader::Damaged);
}

TEST_F(RecordFileTest, HeadersOutOfBoundsAreRefusedWithoutReadingOn)
{
    write(outing(2));
    const QByteArray whole = contents();
    struct Case
    {
        const char *what;
        int offset; // into the file
        QByteArray bytes;
        int openResult;
        unsigned chunks;
    };
    const QByteArray huge("\xff\xff\xff\x7f", 4);
    // Each case patches a good two-chunk file. A bad file header fails open, while a bad first
    // chunk header still opens Ok but indexes no chunks.
    const Case cases[] = {
        { "not a recording", 0, "PNG", RecordReader::NotARecording, 0 },
        { "newer version", 8, QByteArray("\x02\x00", 2), RecordReader::NewerVersion, 0 },
        { "header larger than the file", 10, QByteArray("\xff\xff", 2), RecordReader::NotARecording, 0 },
        { "chunk's compressed size huge", fileHeaderSize + 4, huge, RecordReader::Ok, 0 },
        { "chunk's raw size huge", fileHeaderSize + 8, huge, RecordReader::Ok, 0 },
        { "chunk magic wrong", fileHeaderSize, "JUNK", RecordReader::Ok, 0 },
    };
    for (const Case &c : cases) {
        QByteArray bytes = whole;
        bytes.replace(c.offset, c.bytes.size(), c.bytes);
        setContents(bytes);
        const int fd = ::open(path().toLocal8Bit().constData(), O_RDONLY);
        RecordReader reader;
        EXPECT_EQ(reader.open(fd), c.openResult) << c.what;
        EXPECT_EQ(reader.chunkCount(), c.chunks) << c.what;
        ::close(fd);
    }
    // Time running backwards between chunks ends the recording at the second.
    QByteArray bytes = whole;
    // The second chunk starts after the file header, the first chunk header and the first chunk's
    // compressed size, which is read from 4 bytes into the chunk header, the same field the
    // compressed-size case patches.
    const int second = int(fileHeaderSize + chunkHeaderSize + getU32(reinterpret_cast<const uint8_t *>(whole.constData()) + fileHeaderSize + 4));
    // Zeroes the 8 bytes at 12 into the second chunk's header, which must make the reader see time
    // run backwards there.
    bytes.replace(second + 12, 8, QByteArray(8, '\0'));
    setContents(bytes);
    const int fd = ::open(path().toLocal8Bit().constData(), O_RDONLY);
    RecordReader reader;
    ASSERT_EQ(reader.open(fd), RecordReader::Ok);
    EXPECT_EQ(reader.chunkCount(), 1u);
    EXPECT_TRUE(reader.endsInDamage());
    ::close(fd);
}

TEST(RecordWriterTest, ChunksCloseEveryTwoSecondsAndOversizedRecordsAreRefused)
{
    RecordWriter writer;
    const std::vector<uint8_t> big(maxRecordPayload + 1);
    // One byte over maxRecordPayload is refused, and the refused record starts no chunk, so
    // nothing is due even at 10 s.
    EXPECT_FALSE(writer.append(NmeaSentence, 0, big.data(), unsigned(big.size())));
    EXPECT_FALSE(writer.chunkDue(10000000));
    // The first accepted record, at 1 s, starts the chunk. A chunk is due at exactly 3,000,000 µs
    // and not 1 µs before.
    ASSERT_TRUE(writer.append(NmeaSentence, 1000000, big.data(), 10));
    EXPECT_FALSE(writer.chunkDue(2999999));
    EXPECT_TRUE(writer.chunkDue(3000000));
}

TEST(RecordWriterTest, AFullCardIsReportedAsSuch)
{
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    RecordWriter writer;
    // Writes to /dev/full fail with ENOSPC, returned negated by begin() and flush(). append()
    // still succeeds.
    EXPECT_EQ(writer.begin(fd, 0), -ENOSPC);
    const uint8_t sentence[] = "$GPGGA";
    ASSERT_TRUE(writer.append(NmeaSentence, 0, sentence, 6));
    EXPECT_EQ(writer.flush(), -ENOSPC);
    ::close(fd);
}

TEST_F(RecordFileTest, RecordsALittleOutOfOrderKeepTheirTimesAndTheChunksTheirOrder)
{
    // Another thread's record stamped before the frames already written.
    const uint8_t byte = 1;
    // Chunks follow each record's own time: 1.0 s opens one, 3.1 s finds a chunk due and opens the
    // second, and 3.05 s and 2.9 s join it. 5.2 s is 2.1 s later and opens the third. All five
    // come back in write order, with no damage reported.
    std::vector<Written> records = { { SonarFrame, 1000000, { byte } },
                                     { SonarFrame, 3100000, { byte } },
                                     { NmeaSentence, 3050000, { byte } },
                                     { NmeaSentence, 2900000, { byte } },
                                     { SonarFrame, 5200000, { byte } } };
    write(records);
    const std::vector<Written> read = readAll();
    ASSERT_EQ(read.size(), records.size());
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_TRUE(same(read[i], records[i])) << "record " << i;
    const int fd = ::open(path().toLocal8Bit().constData(), O_RDONLY);
    RecordReader reader;
    ASSERT_EQ(reader.open(fd), RecordReader::Ok);
    EXPECT_EQ(reader.chunkCount(), 3u);
    EXPECT_FALSE(reader.endsInDamage());
    ::close(fd);
}
