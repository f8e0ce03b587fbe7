/*
 * Checks that the backlight dimmer lowers the panel to level 1 after the set idle minutes and that
 * the key waking it is kept from the application. Keys are passed straight to the dimmer's event
 * filter as if aimed at the window, and panel levels are read back from the brightness commands
 * ShellRunner records. The destructor puts back the dim time, night mode and level the tests
 * change.
 */
#include "hardware/backlightdimmer.h"
#include "platform/shellrunner.h"
#include "settings/usersettings.h"
#include "support/sandbox.h"

#include <QKeyEvent>
#include <QWindow>

#include <gtest/gtest.h>

namespace {
class BacklightDimmerTest : public SandboxTest
{
protected:
    ~BacklightDimmerTest() override
    {
        _userSettings.setBacklightDimMinutes(0);
        _userSettings.setNightMode(false);
        _userSettings.setBacklightLevel(savedLevel);
    }

    // A key as the application delivers it to its window first; true when
    // the dimmer kept it from everything else.
    bool key(QEvent::Type type, int code, bool autoRepeat = false)
    {
        QKeyEvent event(type, code, Qt::NoModifier, QString(), autoRepeat);
        // Calling the filter directly with the window as the watched object stands in for the
        // application delivering the key to its window first.
        return dimmer.eventFilter(&window, &event);
    }
    bool press(int code, bool autoRepeat = false) { return key(QEvent::KeyPress, code, autoRepeat); }
    bool release(int code, bool autoRepeat = false)
    {
        return key(QEvent::KeyRelease, code, autoRepeat);
    }
    // The levels written to the panel since the last call.
    QStringList levels()
    {
        QStringList written;
        for (const QString &command : ShellRunner::recorded())
            if (command.endsWith(QLatin1String("/backlight/brightness")))
                written.append(command.section(QLatin1Char(' '), 1, 1));
        // Clearing makes each call report only the writes made since the previous one.
        ShellRunner::clearRecorded();
        return written;
    }

    const int savedLevel = _userSettings.backlightLevel();
    QWindow window;
    BacklightDimmer dimmer;
};
} // namespace

TEST_F(BacklightDimmerTest, OffByDefaultAndKeysPass)
{
    // With the default dim time of zero minutes no timer runs.
    EXPECT_FALSE(dimmer.dimTimer().isActive());
    EXPECT_FALSE(press(Qt::Key_F1));
    EXPECT_FALSE(release(Qt::Key_F1));
    EXPECT_FALSE(dimmer.dimTimer().isActive());
}

TEST_F(BacklightDimmerTest, DimsAfterTheSetTimeAndTheWakingKeyDoesNothingElse)
{
    _userSettings.setBacklightLevel(12);
    // Discards the write made by setting the level, so the later checks see only what dimming and
    // waking write.
    levels();
    _userSettings.setBacklightDimMinutes(5);
    ASSERT_TRUE(dimmer.dimTimer().isActive());
    EXPECT_EQ(dimmer.dimTimer().interval(), 5 * 60 * 1000);
    EXPECT_FALSE(press(Qt::Key_F2)) << "a key while lit acts and counts again";
    EXPECT_FALSE(release(Qt::Key_F2));

    dimmer.dim(); // the timer's expiry
    EXPECT_TRUE(dimmer.dimmed());
    EXPECT_EQ(levels(), QStringList { QStringLiteral("1") });

    EXPECT_TRUE(press(Qt::Key_F3)) << "the waking key is swallowed";
    EXPECT_FALSE(dimmer.dimmed());
    // Waking restores the level set before dimming.
    EXPECT_EQ(levels(), QStringList { QStringLiteral("12") });
    EXPECT_TRUE(press(Qt::Key_F3, true)) << "and so are its repeats";
    EXPECT_TRUE(release(Qt::Key_F3, true));
    EXPECT_TRUE(release(Qt::Key_F3)) << "and its release";
    // Only the first press after the swallowed release reaches the application, and it also
    // restarts the idle timer.
    EXPECT_FALSE(press(Qt::Key_F3)) << "the next press acts";
    EXPECT_TRUE(dimmer.dimTimer().isActive());

    // Keys that go to widgets, not windows, are left to the window's turn.
    dimmer.dim();
    QObject widgetLike;
    QKeyEvent event(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    // Only events aimed at the window are handled, so a key for another object leaves the panel
    // dim.
    EXPECT_FALSE(dimmer.eventFilter(&widgetLike, &event));
    EXPECT_TRUE(dimmer.dimmed());
}

TEST_F(BacklightDimmerTest, WakesToNightLevelAndTurningItOffLightsThePanel)
{
    _userSettings.setBacklightLevel(15);
    _userSettings.setNightMode(true);
    _userSettings.setBacklightDimMinutes(2);
    levels();
    dimmer.dim();
    EXPECT_TRUE(press(Qt::Key_F1));
    // The 1 is the dim and the 4 is the wake: in night mode the panel wakes to 4 rather than the
    // set level of 15.
    EXPECT_EQ(levels(), (QStringList { QStringLiteral("1"), QStringLiteral("4") }));
    release(Qt::Key_F1);

    dimmer.dim();
    _userSettings.setBacklightDimMinutes(0);
    EXPECT_FALSE(dimmer.dimmed());
    EXPECT_FALSE(dimmer.dimTimer().isActive());
    // Turning the dim time off while dim wakes the panel once more and stops the timer.
    EXPECT_EQ(levels(), (QStringList { QStringLiteral("1"), QStringLiteral("4") }));

    // At the dimmest level already there is nothing to dim.
    _userSettings.setNightMode(false);
    _userSettings.setBacklightLevel(1);
    _userSettings.setBacklightDimMinutes(1);
    // With the level already at 1, dim() changes nothing and dimmed() stays false.
    dimmer.dim();
    EXPECT_FALSE(dimmer.dimmed());
}
