/*
 * Hands stop signals over from the signal handler to the Qt event loop through a self-pipe. The
 * constructor makes a non-blocking pipe, publishes its write end in a file-scope variable and
 * installs onStopSignal for every watched signal. The handler writes the signal's number as one
 * byte, and a QSocketNotifier on the read end calls readPending, which drains the pipe and emits
 * one Qt signal per byte. The destructor restores the default actions before it hides the shared
 * write end and closes both ends.
 */
#include "stopsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {
#ifdef ORDO_DEVICE_BUILD
const int watchedSignals[] = { SIGTERM, SIGINT };
#else
const int watchedSignals[] = { SIGTERM, SIGINT, SIGUSR1 };
#endif

// The pipe's write end for the handler; -1 while nobody watches.
volatile std::sig_atomic_t handlerWriteEnd = -1;

void onStopSignal(int signalNumber)
{
    // write() may change errno, and the interrupted code may be about to read it, so it is put
    // back before returning.
    const int savedErrno = errno;
    const int fd = handlerWriteEnd;
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a pending stop request: nothing is lost.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
    // EINTR elsewhere in the program.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : watchedSignals)
        ::sigaction(signalNumber, &action, nullptr);
}
} // namespace

StopSignals::StopSignals(QObject *parent)
    : QObject(parent)
{
    int ends[2];
    // O_NONBLOCK lets the handler's write fail instead of block when the pipe is full, and ends
    // readPending's loop once the pipe is empty. If pipe2 fails, m_notifier stays null, isWatching
    // is false and no handler is installed.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPending);
    // The write end is published before the handlers go in, so a signal that arrives at once
    // already finds a pipe to write to.
    handlerWriteEnd = m_writeEnd;
    setHandler(onStopSignal);
}

StopSignals::~StopSignals()
{
    if (!isWatching())
        return;
    // Handlers go back to the default first, and only then are the write end hidden and the pipe
    // closed.
    setHandler(SIG_DFL);
    handlerWriteEnd = -1;
    ::close(m_readEnd);
    ::close(m_writeEnd);
}

void StopSignals::readPending()
{
    unsigned char numbers[16];
    ssize_t n;
    // Reads up to 16 bytes at a time until read returns 0, or -1 with EAGAIN once the non-blocking
    // pipe is empty.
    while ((n = ::read(m_readEnd, numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            // Only signals in watchedSignals reach the pipe, so without SIGUSR1 in that list
            // signalCountersRequested is never emitted.
            if (numbers[i] == SIGUSR1)
                emit signalCountersRequested();
            else
                emit signalStopRequested(numbers[i]);
        }
    }
}
