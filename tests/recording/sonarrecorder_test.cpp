/*
 * Checks the sonar recorder against the live sonar loop it records. SetUp configures a
 * SonarProcess on a manual clock with an emulated front-end and keeps every depth it announces.
 * runFor advances that clock in 1 ms acquire steps, and records reads the finished file back chunk
 * by chunk through RecordReader. The first test replays the recorded frames through a fresh
 * SignalProcessor and depth detector and compares their depths with the live ones. The others
 * cover a card pulled mid-recording, two recordings in a row and a symbolic link in place of the
 * recordings folder.
 */
#include "recording/recordreader.h"
#include "recording/sonarrecorder.h"
#include "sonar/depthalgorithm.h"
#include "sonar/emulatedfrontend.h"
#include "sonar/signalprocessor.h"
#include "sonar/sonarprocess.h"

#include "cardtest.h"
#include "support/manualclock.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace RecordFormat;

namespace {
// The recording start time; the recorder builds the file name from it, as the first test checks.
const QDateTime startUtc = QDateTime(QDate(2021, 1, 18), QTime(15, 0, 0), Qt::UTC);

// The live sonar loop on a hand-moved clock with an emulated front-end, a
// card in the sandbox and a recorder on the same clock.
class SonarRecorderTest : public CardTest
{
protected:
    void SetUp() override
    {
        sonar.setMode(SonarProcess::SimulatorOff);
        sonar.setPingRate(2); // 16 pings a second
        sonar.setDesiredRangeMeters(12.0f);
        sonar.signalProcessor()->setTransport(&frontEnd);
        // Every announced depth is kept in order, so it can be matched by index with the depths
        // replayed from the file.
        QObject::connect(&sonar, &SonarProcess::signalDepthUpdated,
                         [this](float meters) { liveDepths.push_back(meters); });
        sonar.beginAcquisition();
    }

    // One acquire per simulated millisecond, so runFor(500000) makes 500 calls; a failed acquire
    // ends the loop and marks the test failed.
    void runFor(uint64_t us)
    {
        for (uint64_t t = 0; t < us; t += 1000) {
            clock.advanceUs(1000);
            ASSERT_TRUE(sonar.acquire());
        }
    }

    // Each record's bytes are copied into storage and the record is pointed at the copy, so the
    // returned records stay usable after the reader is gone and the file is closed.
    std::vector<Record> records(std::vector<std::vector<uint8_t>> &storage)
    {
        std::vector<Record> out;
        // The path is the card root plus the recorder's relative path; encodeName gives the local
        // 8-bit form that open takes.
        const int fd = ::open(QFile::encodeName(card + QLatin1Char('/') + recorder.relativePath()).constData(), O_RDONLY);
        EXPECT_GE(fd, 0);
        RecordReader reader;
        EXPECT_EQ(reader.open(fd), RecordReader::Ok);
        // Records are read chunk by chunk; nextRecord returns false at the end of the chunk just
        // read.
        for (unsigned c = 0; c < reader.chunkCount(); ++c) {
            EXPECT_EQ(reader.readChunk(c), RecordReader::Ok);
            Record r;
            while (reader.nextRecord(r)) {
                storage.emplace_back(r.data, r.data + r.size);
                r.data = storage.back().data();
                out.push_back(r);
            }
        }
        ::close(fd);
        return out;
    }

    ManualClock clock { 3'000'000 };
    SonarProcess sonar { &clock };
    EmulatedFrontEnd frontEnd;
    SonarRecorder recorder { &sonar, &clock };
    std::vector<float> liveDepths;
};
} // namespace

TEST_F(SonarRecorderTest, FramesReplayedThroughTheFilterAndDetectorGiveTheLiveDepths)
{
    runFor(500000); // the sonar settles before the recording
    liveDepths.clear();
    ASSERT_EQ(recorder.start(card, startUtc), 0);
    EXPECT_TRUE(recorder.relativePath().startsWith(QStringLiteral("Recordings/2021-01-18_150000")));
    // One sentence, one temperature and one battery reading before any ping; the file must hold
    // exactly one NMEA record and one Supply record that carries both the temperature and the
    // voltage.
    recorder.slotSentence("$GPRMC,150000,A,4614.2644,N,09345.4360,W,0.0,0.0,180121,,*3A\r\n");
    recorder.slotWaterTemperature(Temperature(3.5f), true);
    recorder.slotBatteryVoltage(12.5f);
    runFor(2000000);
    sonar.signalProcessor()->setCorrelationCount(3); // a setting changed mid-way
    sonar.setInterferenceRejection(6);
    runFor(3000000);
    recorder.stop();
    recorder.waitForFinished();
    EXPECT_FALSE(recorder.isRecording());
    // No frame was lost between the sonar loop and the writer, so the recorded frames match the
    // live pings one for one.
    EXPECT_EQ(recorder.droppedFrames(), 0u);

    std::vector<std::vector<uint8_t>> storage;
    storage.reserve(1000);
    const std::vector<Record> read = records(storage);
    // The link and detector run again on the recorded answers, from a fresh
    // start, as a replay does: the first pings of a live run already had a
    // history, so the depths are compared once the filter has forgotten it.
    SignalProcessor link(static_cast<SpiTransport *>(nullptr));
    // A ring of 810 pings for the processor; written() after each frame marks that slot as filled.
    PingBufferQueue ring(810);
    link.setPingBuffer(&ring);
    SonarDepthAlgorithm detector;
    SonarPathSettings settings;
    std::vector<float> replayed;
    unsigned sentences = 0, supplies = 0, settingsRecords = 0;
    uint64_t lastTime = 0;
    for (const Record &r : read) {
        // A record's timestamp may be up to 100 ms earlier than the one before it, and no more.
        EXPECT_GE(r.timeUs + 100000, lastTime);
        lastTime = r.timeUs;
        // Settings records change the correlation count the filter uses from then on; two are
        // expected, the first settings and the mid-way change.
        if (r.type == Settings) {
            ASSERT_TRUE(loadSettings(settings, r.data, r.size));
            link.setCorrelationCount(settings.correlationCount);
            ++settingsRecords;
        } else if (r.type == NmeaSentence) {
            // The sentence is stored without its trailing CR LF.
            EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(r.data), int(r.size)),
                      QByteArray("$GPRMC,150000,A,4614.2644,N,09345.4360,W,0.0,0.0,180121,,*3A"));
            ++sentences;
        } else if (r.type == Supply) {
            SupplyReading supply;
            ASSERT_TRUE(supply.load(r.data, r.size));
            EXPECT_FLOAT_EQ(supply.batteryVolts, 12.5f);
            EXPECT_FLOAT_EQ(supply.waterCelsius, 3.5f);
            EXPECT_TRUE(supply.waterValid);
            ++supplies;
        } else if (r.type == SonarFrame) {
            // The frame header starts with a 16-bit sample count, and the byte at offset 2 + 11 is
            // passed to filter as its second argument.
            const unsigned n = getU16(r.data);
            const unsigned d = r.data[2 + 11];
            // The buffer is zeroed to its full size first, so samples past this frame's payload
            // are zero instead of being left over from the previous frame.
            std::memset(link.receivedBuffer(), 0, SignalProcessor::maxTransferSamples);
            std::memcpy(link.receivedBuffer(), r.data + frameHeaderSize, r.size - frameHeaderSize);
            link.filter(n, d);
            // The interference rejection comes from the latest settings record, so pings after the
            // change use 6.
            replayed.push_back(detector.get(link.correlatedBuffer(), link.correlationCountBuffer(),
                                            link.numSamples(), SignalProcessor::samplesPerMeter,
                                            settings.interferenceRejection));
            ring.written();
        }
    }
    EXPECT_EQ(sentences, 1u);
    EXPECT_EQ(supplies, 1u);
    EXPECT_EQ(settingsRecords, 2u);
    EXPECT_EQ(settings.correlationCount, 3);
    EXPECT_EQ(settings.interferenceRejection, 6);
    ASSERT_EQ(replayed.size(), liveDepths.size());
    // Five seconds at 16 pings a second is about 80 pings, so more than 70 leaves a real
    // comparison from ping 40 on.
    ASSERT_GT(replayed.size(), 70u);
    // Once the detector's threads have been fed from the recording alone.
    for (size_t i = 40; i < replayed.size(); ++i)
        EXPECT_FLOAT_EQ(replayed[i], liveDepths[i]) << "ping " << i;
    // A last depth beyond 7 m shows the detector found a bottom in the emulated water.
    EXPECT_GT(liveDepths.back(), 7.0f);
}

TEST_F(SonarRecorderTest, PullingTheCardStopsTheRecordingKeepingWhatWasWritten)
{
    ASSERT_EQ(recorder.start(card, startUtc), 0);
    QSignalSpy stopped(&recorder, &SonarRecorder::signalStopped);
    runFor(1000000);
    // One second has been recorded when the card goes; pings keep coming so the writer reaches its
    // next chunk and finds the card gone.
    pullCard();
    runFor(1500000); // the chunk is now due
    ASSERT_TRUE(stopped.wait(5000));
    // The stop signal carries the reason as its first argument.
    EXPECT_EQ(stopped.at(0).at(0).toInt(), int(SonarRecorder::CardRemoved));
    EXPECT_FALSE(recorder.isRecording());
    const QString path = card + QLatin1Char('/') + recorder.relativePath();
    // What was written before the card was pulled stays, at least the file header.
    EXPECT_GE(QFile(path).size(), qint64(fileHeaderSize));
}

TEST_F(SonarRecorderTest, ARecordingAfterAStoppedOneIsWholeToo)
{
    // Stopping frees the writer's buffers; the next start makes them again.
    for (const QDateTime &utc : { startUtc, startUtc.addSecs(60) }) {
        // The second start is a minute later, so it gets its own file, and records reads that file
        // through relativePath.
        ASSERT_EQ(recorder.start(card, utc), 0);
        // 2.5 s is the span after which the card test found a chunk due, so a frame must be in the
        // file.
        runFor(2500000);
        recorder.stop();
        recorder.waitForFinished();
        std::vector<std::vector<uint8_t>> storage;
        const std::vector<Record> written = records(storage);
        EXPECT_TRUE(std::any_of(written.begin(), written.end(),
                                [](const Record &r) { return r.type == SonarFrame; }))
            << recorder.relativePath().toStdString();
    }
}

TEST_F(SonarRecorderTest, ALinkOnTheCardIsNeverFollowed)
{
    const QString elsewhere = sandbox.root() + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    // The recordings folder on the card is replaced by a link to a folder outside the card.
    ASSERT_TRUE(QFile::link(elsewhere, card + QStringLiteral("/Recordings")));
    // start refuses with a negative result, and nothing is written through the link.
    EXPECT_LT(recorder.start(card, startUtc), 0);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files).isEmpty());
}
