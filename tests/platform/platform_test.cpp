/*
 * Tests the platform layer inside a sandbox root. SystemPaths maps absolute paths beneath that
 * root, and ShellRunner records commands instead of running them. The Lcd backlight reads a
 * sandboxed sysfs file and writes through recorded shell commands. SDCard removes the card's
 * update directory without following links, and StopSignals turns SIGTERM, SIGINT and SIGUSR1 into
 * Qt signals. Backlight writes are checked by the recorded command text, since test programs only
 * record.
 */
#include "hardware/lcd.h"
#include "hardware/sdcard.h"
#include "platform/shellrunner.h"
#include "platform/stopsignals.h"
#include "platform/systempaths.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <csignal>

#include <gtest/gtest.h>

using Platform = SandboxTest;

TEST_F(Platform, PathsStayInsideTheSandbox)
{
    const QString root = SystemPaths::root();
    // The root is prefixed to the path. As the next cases show, ".." is collapsed before the
    // prefix, so a path can't climb above the root, and a relative path is placed as if absolute.
    EXPECT_EQ(SystemPaths::resolve(QStringLiteral("/dev/spidev0.0")), root + "/dev/spidev0.0");
    EXPECT_EQ(SystemPaths::resolve(QStringLiteral("/run/media/../../etc/passwd")), root + "/etc/passwd");
    EXPECT_EQ(SystemPaths::resolve(QStringLiteral("relative/x")), root + "/relative/x");
}

// Holds in the board's build too: test programs switch the runner to recording.
TEST_F(Platform, TestRunnerRecordsAndExecutesNothing)
{
    // Every recorded-command check below relies on this. run() returns 0 and leaves only the
    // command text in recorded().
    ASSERT_TRUE(ShellRunner::recordsOnly());
    const QString marker = sandbox.root() + "/marker";
    EXPECT_EQ(ShellRunner::run("touch " + marker), 0);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(ShellRunner::recorded(), QStringList {"touch " + marker});
}

TEST_F(Platform, HostRunnerReadsSystemFilesFromTheSandbox)
{
    sandbox.writeFile("/sys/class/backlight/backlight/brightness", "17\n");
    EXPECT_EQ(Lcd::backlightBrightness(), 17);
    QFile::remove(sandbox.path("/sys/class/backlight/backlight/brightness"));
    // With the file gone, the level falls back to 1 rather than to an error value.
    EXPECT_EQ(Lcd::backlightBrightness(), 1) << "an unreadable level reads as 1";
}

TEST_F(Platform, BacklightLevels)
{
    // Zero without allowOff is written as 1, and zero with it stays 0. 35 is clamped to 20, while
    // 7 and 20 pass unchanged.
    const struct {
        unsigned level;
        bool allowOff;
        int written;
    } cases[] = {{0, false, 1}, {0, true, 0}, {35, false, 20}, {7, true, 7}, {20, false, 20}};
    for (const auto &c : cases) {
        // Cleared every round, so recorded() holds only this case's one command.
        ShellRunner::clearRecorded();
        Lcd::setBacklightBrightness(c.level, c.allowOff);
        EXPECT_EQ(ShellRunner::recorded(),
                  QStringList {QString("echo %1 > /sys/class/backlight/backlight/brightness").arg(c.written)})
            << "level " << c.level;
    }
}

TEST_F(Platform, UpdateDirectoryIsRemovedWithoutFollowingLinks)
{
    const QString outside = sandbox.root() + "/outside";
    QDir().mkpath(outside);
    QFile(outside + "/keep").open(QIODevice::WriteOnly);
    sandbox.writeFile("/run/media/mmcblk0p1/update/firmware.bin", "x");
    sandbox.writeFile("/run/media/mmcblk0p1/update/sub/notes.txt", "y");
    const QString update = sandbox.path("/run/media/mmcblk0p1/update");
    // escape is a link inside update pointing out of the sandboxed card. Removal must delete the
    // link itself and keep outside/keep.
    QFile::link(outside, update + "/escape");

    EXPECT_TRUE(SDCard::removeUpdateDirectory());
    EXPECT_FALSE(QFileInfo::exists(update));
    EXPECT_TRUE(QFile::exists(outside + "/keep")) << "a link inside is removed, not followed";
}

TEST_F(Platform, UpdateLinkIsLeftAlone)
{
    const QString outside = sandbox.root() + "/outside";
    QDir().mkpath(outside);
    QFile(outside + "/keep").open(QIODevice::WriteOnly);
    QDir().mkpath(sandbox.path("/run/media/mmcblk0p1"));
    const QString update = sandbox.path("/run/media/mmcblk0p1/update");
    // Here update itself is a link. removeUpdateDirectory returns false and leaves both the link
    // and what it points to.
    QFile::link(outside, update);

    EXPECT_FALSE(SDCard::removeUpdateDirectory());
    EXPECT_TRUE(QFileInfo(update).isSymLink());
    EXPECT_TRUE(QFile::exists(outside + "/keep"));
}

TEST_F(Platform, MissingUpdateDirectoryIsNoError)
{
    EXPECT_FALSE(SDCard::removeUpdateDirectory());
}

TEST(PlatformUnwritable, AnUnwritableSandboxOnlyMeansMissingDevices)
{
    // A root that can't exist: run still returns 0, brightness falls back to 1 and there is
    // nothing to remove.
    SystemPaths::setRoot(QStringLiteral("/proc/ordo-gps-no-such-root"));
    EXPECT_EQ(ShellRunner::run(QStringLiteral("poweroff -n")), 0);
    EXPECT_EQ(Lcd::backlightBrightness(), 1);
    EXPECT_FALSE(SDCard::removeUpdateDirectory());
}

TEST(StopSignalsTest, TermAndIntArriveAsQtSignalsAndDefaultsComeBack)
{
    for (int signalNumber : { SIGTERM, SIGINT }) {
        {
            StopSignals watcher;
            ASSERT_TRUE(watcher.isWatching());
            QSignalSpy spy(&watcher, &StopSignals::signalStopRequested);
            ASSERT_EQ(::raise(signalNumber), 0);
            ::raise(signalNumber); // a second one while the first is pending
            ASSERT_TRUE(spy.wait(5000)) << signalNumber;
            // Delivers the second signal if it arrives after wait() has returned on the first.
            QCoreApplication::processEvents();
            ASSERT_EQ(spy.count(), 2);
            EXPECT_EQ(spy.at(0).at(0).toInt(), signalNumber);
        }
        // Once the watcher is destroyed, the default action must be back, so a later signal of
        // this kind ends the process again.
        struct sigaction current = {};
        ::sigaction(signalNumber, nullptr, &current);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << signalNumber;
    }
}

#ifndef ORDO_DEVICE_BUILD
// Not built for the device. SIGUSR1 must emit signalCountersRequested and no stop request.
TEST(StopSignalsTest, Usr1AsksForTheCountersAndStopsNothing)
{
    StopSignals watcher;
    QSignalSpy stops(&watcher, &StopSignals::signalStopRequested);
    QSignalSpy counters(&watcher, &StopSignals::signalCountersRequested);
    ASSERT_EQ(::raise(SIGUSR1), 0);
    ASSERT_TRUE(counters.wait(5000));
    EXPECT_EQ(stops.count(), 0);
}
#endif
