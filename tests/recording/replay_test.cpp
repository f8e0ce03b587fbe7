/*
 * Tests that a recording replays through ReplayFrontEnd exactly as the live run showed it. It also
 * tests how ReplayFrontEnd and ReplayControl move through, pause, bound and open a replay. Sonar
 * wraps a SonarProcess on a hand-moved clock and hashes every ping it publishes, so a live run and
 * its replay can be compared ping for ping. ReplayTest::record makes a live recording of the
 * emulated lake with fish, with one GPS sentence, temperature and supply reading half way through.
 * writeRecording builds a file with RecordWriter instead, for quiet stretches and exact chunk
 * counts. The replaying Sonar is given an EmulatedFrontEnd that one test checks receives no
 * commands.
 */
#include "hardware/adc.h"
#include "recording/recordwriter.h"
#include "recording/replaycontrol.h"
#include "recording/replayfrontend.h"
#include "recording/sonarrecorder.h"
#include "sonar/emulatedfrontend.h"
#include "sonar/sonarprocess.h"

#include "cardtest.h"
#include "support/manualclock.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {
// What the display gets of one ping: its record and the detected depth.
struct Ping
{
    // SHA-1 of the ping's sample buffer, count and rate. Equal digests mean the display got the
    // same ping.
    QByteArray digest;
    // The depth from signalDepthUpdated, compared as an exact float.
    float depth;
};

// A sonar loop on a hand-moved clock that keeps every ping it publishes.
struct Sonar
{
    // The live and the replaying sonar are both built here with the same settings, so their pings
    // can differ only by their source.
    explicit Sonar(SpiTransport *transport)
    {
        sonar.setMode(SonarProcess::SimulatorOff);
        sonar.setPingRate(2);
        sonar.setDesiredRangeMeters(12.0f);
        sonar.setInterferenceRejection(4);
        sonar.signalProcessor()->setCorrelationCount(2);
        sonar.signalProcessor()->setTransport(transport);
        // On each depth update, reads the ping just published from the queue and keeps its digest
        // with the depth.
        QObject::connect(&sonar, &SonarProcess::signalDepthUpdated, [this](float meters) {
            const SonarPingBuffer &ping = sonar.pingBufferQueue()->currentPing();
            QCryptographicHash hash(QCryptographicHash::Sha1);
            // The whole samples array is hashed. The count and rate are then added as text with a
            // space between, so buffers that match but hold different sample counts or rates still
            // give different digests.
            hash.addData(reinterpret_cast<const char *>(ping.samples), sizeof ping.samples);
            hash.addData(QByteArray::number(ping.numSamples()) + ' '
                         + QByteArray::number(ping.sampleRate()));
            pings.push_back({ hash.result(), meters });
        });
        sonar.beginAcquisition();
    }
    void runFor(uint64_t us)
    {
        // One acquire per millisecond of clock time, as in the export test's runFor.
        for (uint64_t t = 0; t < us; t += 1000) {
            clock.advanceUs(1000);
            sonar.acquire();
        }
    }

    // The clock is declared before sonar, so it is built first and sonar gets a pointer to a
    // constructed clock.
    ManualClock clock { 2'000'000 };
    SonarProcess sonar { &clock };
    std::vector<Ping> pings;
};

class ReplayTest : public CardTest
{
protected:
    // Records the emulated lake with fish for a while; the live pings.
    std::vector<Ping> record(uint64_t us)
    {
        EmulatedFrontEnd::Scene scene;
        // Fish make the pings vary, so matching digests check more than a flat bottom.
        scene.fish[0] = { 3.0f, 60.0f };
        scene.fishChance = 0.05f;
        frontEnd.setScene(scene);
        Sonar live(&frontEnd);
        SonarRecorder recorder(&live.sonar, &live.clock);
        EXPECT_EQ(recorder.start(card, QDateTime(QDate(2021, 1, 18), QTime(15, 0), Qt::UTC)), 0);
        // The sentence, temperature and supply reading are recorded half way in, between the two
        // halves of the run.
        live.runFor(us / 2);
        recorder.slotSentence(sentence);
        recorder.slotWaterTemperature(Temperature(recordedWaterCelsius), true);
        recorder.slotBatteryVoltage(recordedVolts);
        live.runFor(us - us / 2);
        recorder.stop();
        recorder.waitForFinished();
        path = recorder.relativePath();
        // Every ping the live sonar published while it was being recorded.
        return live.pings;
    }

    static constexpr float recordedVolts = 11.9f;
    static constexpr float recordedWaterCelsius = 3.5f;
    // Kept with its line end, since the replay hands back sentences without it and the first test
    // adds it back to compare.
    static constexpr const char *sentence
        = "$GPRMC,150000,A,4614.2644,N,09345.4360,W,0.0,0.0,180121,,*3A\r\n";
    EmulatedFrontEnd frontEnd;
    QString path;
};
} // namespace

TEST_F(ReplayTest, AReplayShowsTheSamePingsAndDepthsAsTheLiveRun)
{
    const std::vector<Ping> live = record(8000000);
    ASSERT_GT(live.size(), 100u);

    // The replaying sonar's transport. The first test checks that it accepted no commands during
    // the replay.
    EmulatedFrontEnd unused;
    Sonar replayed(&unused);
    ReplayFrontEnd replay;
    ASSERT_EQ(replay.load(card, path), 0);
    EXPECT_GE(replay.durationUs(), 8000000u);
    replayed.sonar.setReplaySource(&replay);
    // Whatever the live settings of the replaying unit's range are.
    replayed.sonar.setDesiredRangeMeters(40.0f);
    // One second longer than the 8 s recording, so the replay reaches its end.
    replayed.runFor(9000000);
    EXPECT_TRUE(replay.finished());
    EXPECT_EQ(unused.commandsAccepted(), 0u);
    // The recording is also the receiver.
    const std::vector<std::string> sentences = replay.takeSentences();
    ASSERT_EQ(sentences.size(), 1u);
    EXPECT_EQ(sentences[0] + "\r\n", sentence);
    // Same count, then each ping in order. ASSERT stops at the first mismatch instead of reporting
    // every later ping.
    ASSERT_EQ(replayed.pings.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        ASSERT_EQ(replayed.pings[i].digest, live[i].digest) << "ping " << i;
        ASSERT_EQ(replayed.pings[i].depth, live[i].depth) << "ping " << i;
    }
    // The pings compared include a found bottom deeper than 7 m, not only unknown depths.
    EXPECT_GT(live.back().depth, 7.0f);
}

TEST_F(ReplayTest, SpeedPauseAndJumpsMoveThroughTheRecording)
{
    const size_t recorded = record(6000000).size();
    EmulatedFrontEnd unused;
    Sonar replayed(&unused);
    ReplayFrontEnd replay;
    ASSERT_EQ(replay.load(card, path), 0);
    replayed.sonar.setReplaySource(&replay);

    replay.setSpeedStep(3); // 8×: six seconds in well under one and a half
    replayed.runFor(1500000);
    EXPECT_TRUE(replay.finished());
    // At high speed every recorded ping is still played once, none skipped.
    EXPECT_EQ(replayed.pings.size(), recorded);

    // Back 30 s from the end: the start again, then paused there.
    replay.jump(-ReplayFrontEnd::jumpMicroseconds);
    replay.setSpeedStep(-2); // ¼×
    replayed.runFor(1000000);
    EXPECT_FALSE(replay.finished());
    // Counts only the pings played since the jump back.
    const size_t quarter = replayed.pings.size() - recorded;
    EXPECT_NEAR(double(quarter), 4.0, 1.0); // a second at ¼× of 16 pings a second
    replay.setPaused(true);
    const size_t paused = replayed.pings.size();
    replayed.runFor(1000000);
    EXPECT_EQ(replayed.pings.size(), paused);
    // A second at ¼× moves only a quarter second into the recording, and the paused second adds
    // nothing, so the position is still below one second.
    EXPECT_LT(replay.positionUs(), 1000000u);

    // Forward 30 s: past the end.
    replay.setPaused(false);
    // From under one second, 30 s forward is past the 6 s end, so 200 ms of sonar time is enough
    // to finish.
    replay.jump(ReplayFrontEnd::jumpMicroseconds);
    replayed.runFor(200000);
    EXPECT_TRUE(replay.finished());
    // load returns a negative errno; a missing file gives -ENOENT.
    EXPECT_EQ(ReplayFrontEnd().load(card, QStringLiteral("Recordings/missing.orec")), -ENOENT);
}

TEST_F(ReplayTest, TheGaugesShowTheRecordedReadingsAndThePausedBarSleeps)
{
    record(4000000);
    QWidget window;
    EmulatedFrontEnd unused;
    Sonar replayed(&unused);
    ReplayControl control(&replayed.sonar, &window);
    // Opening runs on a worker. waitForOpening blocks until it is done, after which the control is
    // replaying and its bar ticks.
    control.start(card, path);
    EXPECT_TRUE(control.isOpening());
    control.waitForOpening();
    ASSERT_TRUE(control.isReplaying());
    EXPECT_TRUE(control.ticking());
    replayed.runFor(3000000);
    // After 3 s of the 4 s recording, past the readings recorded at 2 s, a tick has the gauges
    // show 11.9 V and 3.5 °C.
    control.tick();
    bool valid = false;
    EXPECT_FLOAT_EQ(_adc.getBatteryVoltage(), recordedVolts);
    EXPECT_FLOAT_EQ(_adc.getWaterTemperature(valid), recordedWaterCelsius);
    EXPECT_TRUE(valid);

    // Paused, the bar stops asking until the next key.
    QKeyEvent select(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    // F12 toggles pause; true means the control took the key.
    EXPECT_TRUE(control.handleKey(&select));
    replayed.runFor(100000);
    control.tick();
    // The first tick after pausing stops the bar's ticking, so the bar text stays the same through
    // a further second of sonar time.
    EXPECT_FALSE(control.ticking());
    const QString pausedText = control.barText();
    replayed.runFor(1000000);
    EXPECT_EQ(control.barText(), pausedText);
    // The next F12 resumes, and the bar ticks again.
    EXPECT_TRUE(control.handleKey(&select));
    EXPECT_TRUE(control.ticking());

    // Over: the live readings again.
    control.end();
    EXPECT_FALSE(control.ticking());
    // Once the replay ends, the battery gauge no longer shows the recorded voltage.
    EXPECT_NE(_adc.getBatteryVoltage(), recordedVolts);
}

TEST_F(ReplayTest, TheListHoldsTheCardsRecordingsNewestFirstAndNoLinks)
{
    const QString folder = card + QStringLiteral("/Recordings/");
    // A file outside the card, for a link on the card to point at.
    sandbox.writeFile(QStringLiteral("/outside.orec"), "not on the card");
    for (const char *name : { "2021-01-18_150000.orec", "2021-01-19_080000.orec", "notes.txt" })
        sandbox.writeFile(QStringLiteral("/run/media/mmcblk0p1/Recordings/") + QLatin1String(name),
                          {});
    // A folder whose name ends in .orec must not be listed.
    QDir().mkpath(folder + QStringLiteral("folder.orec"));
    // A link with the newest-looking name must not be listed either, even though it would sort
    // first.
    ASSERT_TRUE(QFile::link(sandbox.path(QStringLiteral("/outside.orec")),
                            folder + QStringLiteral("2030-01-01_000000.orec")));
    // Only the two real recordings are listed, the later date first. notes.txt, the folder and the
    // link are all left out.
    EXPECT_EQ(ReplayControl::recordings(card),
              QStringList({ QStringLiteral("2021-01-19_080000.orec"),
                            QStringLiteral("2021-01-18_150000.orec") }));

    // A link at the folder lists nothing.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Recordings itself becomes a link to the sandbox root.
    ASSERT_TRUE(QFile::link(sandbox.root(), card + QStringLiteral("/Recordings")));
    EXPECT_TRUE(ReplayControl::recordings(card).isEmpty());
}

namespace {
// A recording written by hand: `quiet` chunks of GPS sentences alone (the
// sonar stopped), then `pinging` chunks of 32 frames each.
void writeRecording(const QString &file, unsigned quiet, unsigned pinging)
{
    QDir().mkpath(QFileInfo(file).path());
    // RecordWriter::begin takes a file descriptor, so the file is opened with POSIX open. O_TRUNC
    // replaces a file of the same name.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    RecordWriter writer;
    ASSERT_EQ(writer.begin(fd, 1611000000000), 0);
    // The sentence is written without CR LF; sizeof - 1 leaves out the terminating NUL.
    const char sentence[] = "$GPRMC,150000,A,4614.2644,N,09345.4360,W,0.0,0.0,180121,,*3A";
    // A frame header followed by 200 bytes, every byte 7.
    std::vector<uint8_t> frame(RecordFormat::frameHeaderSize + 200, 7);
    uint64_t t = 0;
    for (unsigned c = 0; c < quiet + pinging; ++c, t += RecordFormat::chunkMicroseconds) {
        for (unsigned i = 0; i < 32; ++i) {
            // 32 records per chunk, 62'500 µs apart, so each chunk's records span 2 s of record
            // time from t.
            const uint64_t at = t + i * 62500;
            ASSERT_TRUE(c < quiet ? writer.append(RecordFormat::NmeaSentence, at,
                                                  reinterpret_cast<const uint8_t *>(sentence),
                                                  sizeof sentence - 1)
                                  : writer.append(RecordFormat::SonarFrame, at, frame.data(),
                                                  unsigned(frame.size())));
        }
        // Each chunk is flushed on its own, so the file holds quiet + pinging separate chunks.
        ASSERT_EQ(writer.flush(), 0);
    }
    ::close(fd);
}
} // namespace

// A stretch without pings is passed over a few pings at a time, never in
// one read that would hold the sonar thread, and does not end the replay.
TEST_F(ReplayTest, AStretchWithoutPingsIsCrossedAFewChunksAPing)
{
    // Twice the per-read chunk limit plus three. Crossing the quiet part takes two full reads that
    // find no ping, and a third that finds the first frame; hence the two empty calls checked
    // below.
    const unsigned quiet = ReplayFrontEnd::maxChunksPerRead * 2 + 3;
    writeRecording(card + QStringLiteral("/Recordings/quiet.orec"), quiet, 2);
    ReplayFrontEnd replay;
    ASSERT_EQ(replay.load(card, QStringLiteral("Recordings/quiet.orec")), 0);
    unsigned samples = 0;
    uint32_t periodUs = 0;
    int calls = 0;
    // Each empty call is not the end of the replay, and it sets the idle period as the time to the
    // next call.
    while (!replay.nextPing(&samples, &periodUs)) {
        ASSERT_FALSE(replay.finished()) << "after " << calls << " calls";
        EXPECT_EQ(periodUs, ReplayFrontEnd::idlePeriodUs);
        ++calls;
    }
    EXPECT_EQ(calls, 2);
    // The replay stands at the first frame, just after the quiet chunks.
    EXPECT_EQ(replay.positionUs(), quiet * RecordFormat::chunkMicroseconds);
    // The sentences passed over still reach the GPS, up to the queue's bound.
    EXPECT_FALSE(replay.takeSentences().empty());
}

// An export plays a file within a bound on its work: the records, the
// unpacked bytes, and a flag F10 or power-off sets.
TEST_F(ReplayTest, TheReadBudgetEndsAReplayAsTheFileEndWould)
{
    // Ten chunks of 32 frames, which is 320 pings when nothing bounds the replay.
    writeRecording(card + QStringLiteral("/Recordings/long.orec"), 0, 10);
    // The unpacked size of one chunk: 32 records, each a record header, a frame header and 200
    // bytes.
    const uint64_t chunkBytes
        = 32 * (RecordFormat::recordHeaderSize + RecordFormat::frameHeaderSize + 200);
    struct Case
    {
        const char *what;
        uint64_t records;
        uint64_t unpackedBytes;
        bool stop;
        int pings; // played before the end
        bool spent;
    };
    // A record budget of 100 plays 100 pings. A two-chunk byte budget plays the loaded chunk and
    // two more, 96 pings. A stop flag that is already set plays none and does not count as a spent
    // budget.
    const Case cases[] = {
        { "unbounded", UINT64_MAX, UINT64_MAX, false, 320, false },
        { "records", 100, UINT64_MAX, false, 100, true },
        // Two chunks after the first, which loading reads.
        { "unpacked bytes", UINT64_MAX, 2 * chunkBytes, false, 3 * 32, true },
        { "stopped", UINT64_MAX, UINT64_MAX, true, 0, false },
    };
    for (const Case &c : cases) {
        ReplayFrontEnd replay;
        ASSERT_EQ(replay.load(card, QStringLiteral("Recordings/long.orec")), 0) << c.what;
        const std::atomic<bool> stop { c.stop };
        replay.setReadBudget(c.records, c.unpackedBytes, &stop);
        int pings = 0;
        unsigned samples = 0;
        uint32_t periodUs = 0;
        // 1000 calls bound the loop, well above the 320 pings. Each call adds one when it returns
        // a ping.
        for (int n = 0; n < 1000 && !replay.finished(); ++n)
            pings += replay.nextPing(&samples, &periodUs);
        EXPECT_TRUE(replay.finished()) << c.what;
        EXPECT_EQ(pings, c.pings) << c.what;
        EXPECT_EQ(replay.budgetSpent(), c.spent) << c.what;
        // Ending on the budget or the flag does not mark the file damaged.
        EXPECT_FALSE(replay.damaged()) << c.what;
    }
}

// The recording opens on the worker; the keys meanwhile are the unit's.
TEST_F(ReplayTest, OpeningRunsOnAWorkerAndCanBeDroppedOrFail)
{
    record(2000000);
    QWidget window;
    EmulatedFrontEnd unused;
    Sonar replayed(&unused);
    ReplayControl control(&replayed.sonar, &window);
    QSignalSpy failed(&control, &ReplayControl::signalStartFailed);
    QSignalSpy replaying(&control, &ReplayControl::signalReplaying);

    control.start(card, path);
    EXPECT_TRUE(control.isOpening());
    EXPECT_EQ(control.relativePath(), path);
    // While the recording opens, F4 is not taken by the control and goes to the unit. F10 is taken
    // and drops the opening, so nothing replays and no path is kept.
    QKeyEvent jump(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    EXPECT_FALSE(control.handleKey(&jump));
    QKeyEvent end(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    EXPECT_TRUE(control.handleKey(&end));
    control.waitForOpening();
    EXPECT_FALSE(control.isOpening());
    EXPECT_FALSE(control.isReplaying());
    EXPECT_TRUE(control.relativePath().isEmpty());

    // A missing file emits signalStartFailed once, with -ENOENT, and never signalReplaying.
    control.start(card, QStringLiteral("Recordings/missing.orec"));
    control.waitForOpening();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toInt(), -ENOENT);
    EXPECT_FALSE(control.isReplaying());
    EXPECT_TRUE(control.relativePath().isEmpty());
    EXPECT_EQ(replaying.count(), 0);

    // A second start drops the first one's result.
    control.start(card, QStringLiteral("Recordings/missing.orec"));
    control.start(card, path);
    control.waitForOpening();
    // Still one failure: the dropped start emitted nothing, and the second start replays.
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(control.isReplaying());
    EXPECT_EQ(replaying.count(), 1);
    control.end();
}
