#pragma once

#include <QObject>

#include <pthread.h>

// Key clicks and timed tones through the sound capability of the input
// device. Every device write runs in a short-lived thread of its own so the
// GUI thread never waits on the device.
class Beeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int tapFrequencyHz = 1319;

    // Thread entries.
    static void *setFrequency(void *hz);
    static void *tapThread(void *);

    // A key click; with obeySetting, only when the keypad sound is on.
    void tap(bool obeySetting);
    void beep(int hz, int ms);
    // Clicks sounded so far (GUI thread only), so that key handling can be
    // checked for its sound.
    unsigned tapCount() const { return m_tapCount; }

public slots:
    void endBeep();

private:
    void startWorker(void *(*entry)(void *), void *argument);

    pthread_t m_lastThread {};
    unsigned m_tapCount = 0;
};

extern Beeper _beeper;

inline void keyBeep()
{
    _beeper.tap(true);
}
