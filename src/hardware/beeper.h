#pragma once

#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>

// Key clicks and timed tones through the sound capability of the input
// device. Every device write runs in a short-lived thread of its own so the
// GUI thread never waits on the device.
class Beeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int tapFrequencyHz = 1319;
    // The input event of the board's 32-bit kernel: seconds, microseconds,
    // type, code and value, little-endian.
    static constexpr int toneEventSize = 16;
    using ToneEvent = std::array<uint8_t, toneEventSize>;
    static ToneEvent toneEvent(int32_t hz);

    Beeper();

    // Thread entries: one tone event whose value hz points to (no sound for a
    // null pointer); a click, 1319 Hz then silence.
    static void *setFrequency(void *hz);
    static void *tapThread(void *);

    // A key click; with obeySetting, only when the keypad sound is on.
    void tap(bool obeySetting);
    // A tone of hz for ms milliseconds; a new tone replaces one still playing.
    void beep(int hz, int ms);
    // The single-shot timer that ends a tone.
    const QTimer &beepTimer() const { return m_beepTimer; }
    // Clicks sounded so far (GUI thread only), so that key handling can be
    // checked for its sound.
    unsigned tapCount() const { return m_tapCount; }

public slots:
    void endBeep();

protected:
    // Starts entry(argument) in a detached thread; a failure is ignored.
    virtual void startWorker(void *(*entry)(void *), void *argument);

private:
    // The frequency travels in the thread argument itself, so a later tone
    // cannot change it under a worker that has not run yet.
    static void *toneThread(void *hz);
    void startTone(int hz);

    QTimer m_beepTimer;
    unsigned m_tapCount = 0;
};

extern Beeper _beeper;

inline void keyBeep()
{
    _beeper.tap(true);
}
