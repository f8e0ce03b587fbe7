#pragma once

#include "app/appstate.h"
#include "app/timebase.h"
#include "recordwriter.h"
#include "sonar/framering.h"
#include "settings/temperature.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class QDateTime;
class SonarProcess;

// "Record Sonar": writes the outing to one file on the card. The sonar thread
// hands its front-end answers over through the sonar's frame ring; the GPS
// sentences and supply readings arrive here on the GUI thread. A writer
// thread of its own writes and syncs the file's header, turns both into
// records, closes a chunk every two seconds and syncs it; stopping lets it
// write the last chunk and end, and its end reaches the GUI thread queued, so
// a slow card never holds the keys. Power-off waits for that end, boundedly.
// A full card, a card pulled or any failed write stops the recording with
// what was written kept.
class SonarRecorder : public QObject
{
    Q_OBJECT
public:
    enum StopReason { StoppedByUser = 0, CardFull, CardRemoved, WriteFailed };
    Q_ENUM(StopReason)
    static constexpr const char *folder = "Recordings";
    static constexpr const char *extension = ".orec";
    // The writer thread's wake-up: frames wait at most this long in the ring.
    static constexpr int writerPeriodMs = 100;

    // clock stamps the GUI thread's records; it must run on the same
    // monotonic clock as the sonar's ping clock (tests pass manual ones).
    explicit SonarRecorder(SonarProcess *sonar, Timebase *clock = nullptr,
                           QObject *parent = nullptr);
    ~SonarRecorder() override;

    // What power-off gives the last chunk to reach the card.
    static constexpr int powerOffWaitMs = 1000;

    // Starts recording into <cardRoot>/Recordings/, named from the UTC time:
    // 0 or -errno (nothing started). A header the card then refuses stops
    // the recording as a failed write would.
    int start(const QString &cardRoot, const QDateTime &utc);
    // Asks the writer to write what it holds and end; signalRecording(false)
    // and signalStopped follow once it has.
    void stop() { finish(StoppedByUser); }
    bool isRecording() const { return m_thread.joinable() && !m_stopping; }
    // Waits until the writer has ended and delivers its end (tests,
    // power-off): false when timeoutMs (negative: no limit) passed first.
    bool waitForFinished(int timeoutMs = -1);
    // The file of the running or last recording, relative to the card.
    QString relativePath() const { return m_relativePath; }
    unsigned droppedFrames() const { return m_droppedFrames.load(std::memory_order_relaxed); }

public slots:
    void slotAppState(AppState::RunState state);
    // One line as the receiver sent it (NUL-terminated, line end included).
    void slotSentence(const char *line);
    void slotBatteryVoltage(float volts);
    void slotWaterTemperature(Temperature temperature, bool valid);

signals:
    void signalRecording(bool on);
    void signalStopped(SonarRecorder::StopReason reason);

private:
    struct Pending
    {
        uint8_t type;
        uint32_t timeUs;
        std::vector<uint8_t> payload;
    };

    void queue(uint8_t type, const uint8_t *data, unsigned size);
    void writerLoop();
    // Writer thread: everything waiting, in turn: 0 or -errno.
    int drain();
    int append(uint8_t type, uint32_t timeUs, const uint8_t *data, unsigned size);
    // A frame, after a Settings record when they changed.
    int appendFrame(const FrameRing::Frame &frame);
    void finish(StopReason reason);
    // Queued to the GUI thread by the writer thread as it ends: reason, or
    // -1 when it was asked to stop.
    Q_INVOKABLE void writerEnded(quint64 recording, int reason);

    SonarProcess *m_sonar;
    Timebase m_ownClock;
    Timebase *m_clock;
    FrameRing *m_frames = nullptr;
    RecordWriter m_writer;
    int m_fd = -1;
    QString m_relativePath;
    int64_t m_startUtcMs = 0;
    std::thread m_thread;
    quint64 m_recordings = 0; // which recording the writer's end belongs to
    bool m_stopping = false; // asked to stop, the writer not yet joined
    StopReason m_stopReason = StoppedByUser;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    bool m_quit = false;
    bool m_writerEnded = false;
    int m_endReason = -1;
    std::vector<Pending> m_pending;
    std::vector<Pending> m_taken;
    std::atomic<unsigned> m_droppedFrames { 0 };
    // Writer thread: the 32-bit stamps unwrapped into one 64-bit time line.
    uint32_t m_lastStamp = 0;
    uint64_t m_lastTimeUs = 0;
    bool m_haveSettings = false;
    SonarPathSettings m_settings;
    float m_batteryVolts = 0.0f;
    float m_waterCelsius = 0.0f;
    bool m_waterValid = false;
};
