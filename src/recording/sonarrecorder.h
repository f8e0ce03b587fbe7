#pragma once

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
// thread of its own turns both into records, closes a chunk every two seconds
// and syncs it. A full card, a card pulled or any failed write stops the
// recording with what was written kept.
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

    // Starts recording into <cardRoot>/Recordings/, named from the UTC time:
    // 0 or -errno (nothing started).
    int start(const QString &cardRoot, const QDateTime &utc);
    void stop() { finish(StoppedByUser); }
    bool isRecording() const { return m_thread.joinable(); }
    // The file of the running or last recording, relative to the card.
    QString relativePath() const { return m_relativePath; }
    unsigned droppedFrames() const { return m_droppedFrames.load(std::memory_order_relaxed); }

public slots:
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
    // Queued to the GUI thread by the writer thread when a write fails.
    Q_INVOKABLE void writerFailed(int reason);

    SonarProcess *m_sonar;
    Timebase m_ownClock;
    Timebase *m_clock;
    FrameRing *m_frames = nullptr;
    RecordWriter m_writer;
    int m_fd = -1;
    QString m_relativePath;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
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
