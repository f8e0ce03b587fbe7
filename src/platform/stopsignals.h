#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT (a service manager stopping the unit, Ctrl+C on
// the desktop) into a Qt signal on the thread that owns this object. The
// handler only writes the signal's number to a pipe, which is safe inside a
// signal handler; a socket notifier reads it in the event loop. One instance
// at a time; the default actions come back when it is destroyed. On the
// desktop SIGUSR1 asks for the counters file (tools/soak.sh).
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    // False when the pipe or the handlers could not be set up: the signals
    // then keep their default action (the process ends unsaved).
    bool isWatching() const { return m_notifier != nullptr; }

signals:
    void signalStopRequested(int signalNumber);
    void signalCountersRequested();

private:
    void readPending();

    int m_readEnd = -1;
    int m_writeEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
