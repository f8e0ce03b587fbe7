/*
 * Checks the Beeper's tone output by reading back what it writes to the input device file inside
 * the sandbox. A subclass runs each worker in place so the writes are done before the checks, and
 * tones() decodes the file into the tone value of each 16-byte event. Clicks, timed tones and the
 * keypad-sound setting are covered, as well as a missing device or a null frequency.
 */
#include "hardware/beeper.h"
#include "settings/usersettings.h"
#include "support/sandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {
// Sandbox-relative, so the file the beeper writes is created and read inside the test's own tree.
constexpr const char *inputDevice = "/dev/input/event0";

// Runs every device write in place, so the tests read the events back at
// once instead of waiting for worker threads.
class InlineBeeper : public Beeper
{
protected:
    // The worker runs on the calling thread, so every write is finished when startWorker returns;
    // the count shows whether a worker was started at all.
    void startWorker(void *(*entry)(void *), void *argument) override
    {
        ++workersStarted;
        entry(argument);
    }

public:
    int workersStarted = 0;
};

class BeeperTest : public SandboxTest
{
protected:
    // The beeper does not create the device, so an empty file must exist for writes to land.
    BeeperTest() { sandbox.writeFile(QString::fromLatin1(inputDevice), QByteArray()); }
    ~BeeperTest() override { _userSettings.setKeypadSound(savedKeypadSound); }

    // The tone values written to the device; every event must be a whole
    // 16-byte sound event.
    std::vector<int32_t> tones() const
    {
        QFile device(sandbox.path(QString::fromLatin1(inputDevice)));
        EXPECT_TRUE(device.open(QIODevice::ReadOnly));
        const QByteArray bytes = device.readAll();
        // A partial event would leave a remainder here and fail the check.
        EXPECT_EQ(bytes.size() % Beeper::toneEventSize, 0);
        std::vector<int32_t> values;
        for (int at = 0; at + Beeper::toneEventSize <= bytes.size(); at += Beeper::toneEventSize) {
            const QByteArray event = bytes.mid(at, Beeper::toneEventSize);
            // The zero timestamp and the sound type and code laid out in the ToneEvent test below.
            EXPECT_EQ(event.left(12),
                      QByteArray::fromHex("0000000000000000"
                                          "1200"
                                          "0200"));
            const auto byte = [&](int i) { return uint32_t(uint8_t(event[i])); };
            // The value is the last four bytes, assembled little-endian.
            values.push_back(int32_t(byte(12) | byte(13) << 8 | byte(14) << 16 | byte(15) << 24));
        }
        return values;
    }

    const bool savedKeypadSound = _userSettings.keypadSound();
    InlineBeeper beeper;
};
} // namespace

TEST(ToneEvent, IsTheBoardsSixteenByteLittleEndianLayout)
{
    const Beeper::ToneEvent event = Beeper::toneEvent(2000);
    const QByteArray bytes(reinterpret_cast<const char *>(event.data()), int(event.size()));
    // time 0 s, 0 us; type EV_SND; code SND_TONE; value 2000 = 0x7D0.
    EXPECT_EQ(bytes.toHex(),
              QByteArray("00000000"
                         "00000000"
                         "1200"
                         "0200"
                         "d0070000"));
}

TEST_F(BeeperTest, ClickWritesItsToneThenSilence)
{
    struct Case
    {
        bool keypadSound;
        bool obeySetting;
        std::vector<int32_t> expected;
    };
    // A click is 1319 Hz followed by 0, which silences it; with obeySetting false the keypad-sound
    // setting is ignored.
    const Case cases[] = {
        { true, true, { 1319, 0 } },
        { false, true, {} },
        { false, false, { 1319, 0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "sound " << c.keypadSound << " obey " << c.obeySetting);
        // Emptying the file keeps each case's tones apart from the previous one's.
        sandbox.writeFile(QString::fromLatin1(inputDevice), QByteArray());
        beeper.workersStarted = 0;
        _userSettings.setKeypadSound(c.keypadSound);
        beeper.tap(c.obeySetting);
        EXPECT_EQ(tones(), c.expected);
        // When nothing sounds, no worker is started either.
        EXPECT_EQ(beeper.workersStarted, c.expected.empty() ? 0 : 1);
    }
}

TEST_F(BeeperTest, KeyBeepWithTheKeypadSoundOffStartsNothing)
{
    _userSettings.setKeypadSound(false);
    // Nothing is written with the setting off, so no real thread is left running past the test.
    keyBeep(); // on the global beeper, whose workers are real threads
    EXPECT_TRUE(tones().empty());
}

TEST_F(BeeperTest, TimedToneEndsWhenItsTimerFires)
{
    beeper.beep(2000, 500);
    EXPECT_EQ(tones(), std::vector<int32_t>({ 2000 }));
    ASSERT_TRUE(beeper.beepTimer().isActive());
    EXPECT_EQ(beeper.beepTimer().interval(), 500);

    QTimerEvent expiry(beeper.beepTimer().timerId());
    // A QTimer handles a timer event carrying its own id as its expiry, so this fires the timeout
    // without waiting 500 ms.
    QCoreApplication::sendEvent(const_cast<QTimer *>(&beeper.beepTimer()), &expiry);
    EXPECT_EQ(tones(), std::vector<int32_t>({ 2000, 0 }));
    // The timer is not active again after it fires, so the tone ends once.
    EXPECT_FALSE(beeper.beepTimer().isActive());
}

TEST_F(BeeperTest, NewToneRestartsTheTimerOfOneStillPlaying)
{
    beeper.beep(2000, 500);
    // The new tone follows the old one directly, with no silence in between, and its duration
    // replaces the running timer's.
    beeper.beep(880, 100);
    EXPECT_EQ(beeper.beepTimer().interval(), 100);
    QTimerEvent expiry(beeper.beepTimer().timerId());
    QCoreApplication::sendEvent(const_cast<QTimer *>(&beeper.beepTimer()), &expiry);
    EXPECT_EQ(tones(), std::vector<int32_t>({ 2000, 880, 0 }));
}

TEST_F(BeeperTest, MissingDeviceOrNoFrequencyMakesNoSound)
{
    int hz = 440;
    // A null frequency returns null and writes nothing.
    EXPECT_EQ(Beeper::setFrequency(nullptr), nullptr);
    EXPECT_TRUE(tones().empty());
    QFile::remove(sandbox.path(QString::fromLatin1(inputDevice)));
    // With the device missing the call also returns null.
    EXPECT_EQ(Beeper::setFrequency(&hz), nullptr);
    EXPECT_FALSE(QFile::exists(sandbox.path(QString::fromLatin1(inputDevice))))
        << "the device is never created";
}
