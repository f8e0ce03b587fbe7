#pragma once

#include "recordreader.h"
#include "sonar/replaysource.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The third front-end: a recording on the card, played at a chosen speed.
// The sonar thread reads the file (a chunk every few seconds at 1×) and
// answers the link's commands with the recorded echoes, before the link's
// own blanking and filter run on them, so a replay is what the live unit
// showed with the same settings. The controls (speed, pause, jumps) are
// atomics the GUI thread writes; the position is published the same way.
class ReplayFrontEnd : public ReplaySource
{
public:
    static constexpr int minSpeedStep = -2; // ¼×
    static constexpr int maxSpeedStep = 3; // 8×
    static constexpr int64_t jumpMicroseconds = 30000000;
    // Waits between polls while paused or at the end.
    static constexpr uint32_t idlePeriodUs = 50000;
    // Chunks read at most for one ping: a stretch without pings (or a file
    // made to hold none) is passed over a few pings, never in one long read
    // that would hold the sonar thread.
    static constexpr unsigned maxChunksPerRead = 16;

    ReplayFrontEnd() = default;
    ~ReplayFrontEnd() override;
    ReplayFrontEnd(const ReplayFrontEnd &) = delete;
    ReplayFrontEnd &operator=(const ReplayFrontEnd &) = delete;

    // Opens a recording below the card's root (never through a link, never
    // waiting on anything but a plain file) and indexes it: 0 or a negative
    // code (-errno, or a RecordReader result). Reads the card: on a worker;
    // stop and progress as RecordReader::open takes them.
    int load(const QString &root, const QString &relativePath,
             const std::atomic<bool> *stop = nullptr,
             const std::function<void(float)> &progress = {});
    uint64_t durationUs() const { return m_durationUs; }
    int64_t startUtcMs() const { return m_reader.startUtcMs(); }

    // GUI thread.
    void setSpeedStep(int step);
    int speedStep() const { return m_speedStep.load(std::memory_order_relaxed); }
    void setPaused(bool paused) { m_paused.store(paused, std::memory_order_relaxed); }
    bool paused() const { return m_paused.load(std::memory_order_relaxed); }
    // Asks for a jump by the given time; the sonar thread makes it at its next ping.
    void jump(int64_t microseconds) { m_jumpUs.fetch_add(microseconds, std::memory_order_relaxed); }
    // Where the replay is: time since the recording's start, the share of the
    // file read, and whether it is over (end or damage).
    uint64_t positionUs() const { return m_positionUs.load(std::memory_order_relaxed); }
    float fileFraction() const { return m_fileFraction.load(std::memory_order_relaxed); }
    bool finished() const { return m_finished.load(std::memory_order_relaxed); }
    // The replay stopped at a damaged chunk, or the file ends in one.
    bool damaged() const { return m_damaged.load(std::memory_order_relaxed); }
    // The recorded GPS sentences played since the last call, oldest first.
    std::vector<std::string> takeSentences();
    // The newest recorded supply reading played since the last call: false
    // when none was.
    bool takeSupply(RecordFormat::SupplyReading &reading);

    // Before the replay starts: every record other than a sonar frame goes
    // to the listener as it is played, on the sonar thread, instead of to
    // the queues above (an export runs the pings with the settings they were
    // recorded with and takes each fix with the depth of that moment; a
    // replay on screen keeps the unit's own settings).
    void setRecordListener(std::function<void(const RecordFormat::Record &)> listener)
    {
        m_recordListener = std::move(listener);
    }
    // Before the replay starts: it ends, as at the end of the file, after
    // that many records or unpacked bytes, or once *stop is set.
    void setReadBudget(uint64_t records, uint64_t unpackedBytes, const std::atomic<bool> *stop);
    // The budget (not the file's end, nor the stop) ended the replay.
    bool budgetSpent() const { return m_budgetSpent; }

    // Sonar thread.
    bool nextPing(unsigned *samples, uint32_t *periodUs) override;
    int open() override { return m_fd >= 0 ? 0 : -1; }
    bool isOpen() const override { return m_fd >= 0; }
    int handle() const override { return m_fd >= 0 ? m_fd : 0; }
    int write(const uint8_t *data, unsigned length) override;
    int read(uint8_t *data, unsigned length) override;
    void sleepMicroseconds(unsigned) override {}

private:
    enum class Read {
        Frame,
        Later, // maxChunksPerRead chunks read without a frame
        End, // the end, damage, or the budget spent
    };
    // The next sonar frame at or after the cursor.
    Read readFrame();
    bool readChunk(unsigned chunk);
    // Moves to the first frame at or after the time, or to the first one
    // past the chunk that should have held it.
    Read seek(uint64_t timeUs);
    void publishPosition();

    int m_fd = -1;
    RecordReader m_reader;
    uint64_t m_firstTimeUs = 0;
    uint64_t m_durationUs = 0;
    unsigned m_chunk = 0;
    bool m_chunkLoaded = false;
    // The frame being answered.
    uint64_t m_frameTimeUs = 0;
    unsigned m_frameSamples = 0;
    unsigned m_echoLength = 0;
    uint8_t m_echo[RecordFormat::maxEchoBytes] = {};
    unsigned m_syncLeft = 0;
    bool m_answering = false;
    bool m_haveFrame = false;
    // A jump found the next frame already.
    bool m_jumpLanded = false;
    uint64_t m_recordsLeft = UINT64_MAX;
    uint64_t m_unpackedBytesLeft = UINT64_MAX;
    const std::atomic<bool> *m_stop = nullptr;
    bool m_budgetSpent = false;

    std::atomic<int> m_speedStep { 0 };
    std::atomic<bool> m_paused { false };
    std::atomic<int64_t> m_jumpUs { 0 };
    std::atomic<uint64_t> m_positionUs { 0 };
    std::atomic<float> m_fileFraction { 0.0f };
    std::atomic<bool> m_finished { false };
    std::atomic<bool> m_damaged { false };
    std::function<void(const RecordFormat::Record &)> m_recordListener;
    // Sentences and the supply reading waiting for the GUI thread, at most
    // maxPendingSentences of them.
    static constexpr size_t maxPendingSentences = 256;
    std::mutex m_sentencesMutex;
    std::vector<std::string> m_sentences;
    RecordFormat::SupplyReading m_supply;
    bool m_supplyPlayed = false;
};
