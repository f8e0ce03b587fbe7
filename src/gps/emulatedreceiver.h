#pragma once

#ifndef ORDO_DEVICE_BUILD

#include <QByteArray>
#include <QObject>
#include <QString>

#include <vector>

// The desktop's GPS receiver: a pseudo-terminal whose far end is linked at
// the sandbox's serial port path, so the application's own serial code reads
// it. Once a second it sends the next second of NMEA, at 9600 baud: a drive
// over the emulated lake from hole to hole (docs/lake.md), or a recording
// placed in the sandbox.
// Not in the device build.
class EmulatedReceiver : public QObject
{
    Q_OBJECT
public:
    // A recording here replays instead of the built-in drive.
    static constexpr const char *recordingPath = "/gps-replay.nmea";
    static constexpr const char *drivePath = ":/gps/drive.nmea";
    static constexpr int tickMs = 100;
    static constexpr int ticksPerSecond = 1000 / tickMs;
    static constexpr int bytesPerTick = 96; // 9600 baud, 10 bits a byte

    EmulatedReceiver() = default;
    ~EmulatedReceiver() override;

    // Opens the terminal, links it and starts sending on its own timer
    // (with `paced` false the caller moves it with tick()). False when
    // the terminal or the link cannot be made.
    bool start(bool paced = true);
    void stop();
    // One 100 ms step: a new second is queued every tenth step, and up to
    // a tick's worth of bytes is written.
    void tick();

    // Removes the link a receiver of a process that has since ended left at
    // the port's path (it was killed): the terminal it names may now be
    // someone else's. A link without the receiver's mark is left alone.
    static void removeStaleLink();

    // The sentences grouped by second, without comment lines.
    void setScript(const QByteArray &nmea);
    int seconds() const { return int(m_secondStarts.size()); }
    int currentSecond() const { return m_second; }
    QString slavePath() const { return m_slavePath; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    int m_master = -1;
    int m_slave = -1;
    int m_timerId = 0;
    QString m_slavePath;
    QString m_linkPath;
    QByteArray m_script;
    std::vector<int> m_secondStarts;
    int m_second = -1;
    int m_ticks = 0;
    int m_pending = 0; // script offset of the next byte to write
    int m_pendingEnd = 0;
};

#endif
