#include "platform/keyrepeatfilter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QWindow>

namespace {

// Writes the key events it gets as "P9" / "R9" (real) or "p9" / "r9"
// (auto-repeat), for keys F1..F12 as their number.
class KeyLog : public QWindow
{
public:
    QStringList seen;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            QString entry = event->type() == QEvent::KeyPress ? "P" : "R";
            if (key->isAutoRepeat())
                entry = entry.toLower();
            seen << entry + QString::number(key->key() - Qt::Key_F1 + 1);
            return true;
        }
        return QWindow::event(event);
    }
};

// Runs a script of X key events, "P9@5" (F9 pressed at 5 ms, as Qt labels
// it real) or "p9@5" (labelled auto-repeat), "R9@5" / "r9@5" for releases,
// "D" / "U" for the server seeing the keys down or up, and "~" for the hold
// timer running out; returns what the window got.
QString run(const QString &script)
{
    KeyLog window;
    bool down = false;
    KeyRepeatFilter filter([&down](quint32) { return down; });
    window.installEventFilter(&filter);
    for (const QString &step : script.split(' ')) {
        if (step == "~" || step == "D" || step == "U") {
            if (step == "~")
                filter.holdExpired();
            down = step == "D" || (down && step == "~");
            continue;
        }
        const QStringList parts = step.mid(1).split('@');
        const bool press = step[0].toUpper() == 'P';
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease,
                        Qt::Key_F1 + parts[0].toInt() - 1, Qt::NoModifier, QString(),
                        step[0].isLower());
        event.setTimestamp(parts[1].toULong());
        QCoreApplication::sendEvent(&window, &event);
    }
    return window.seen.join(' ');
}

TEST(KeyRepeatFilter, RestoresAutoRepeatFromTheTimeStamps)
{
    struct Case
    {
        const char *what;
        const char *script;
        const char *delivered;
    };
    const Case cases[] = {
        { "a held key whose pairs Qt missed", "P9@0 R9@660 P9@660 R9@700 P9@700 R9@710 ~",
          "P9 r9 p9 r9 p9 R9" },
        { "pairs Qt labelled pass as they are", "P9@0 r9@660 p9@660 R9@680 ~", "P9 r9 p9 R9" },
        { "a missed pair after labelled ones", "P9@0 r9@660 p9@660 R9@700 P9@700 R9@720 ~",
          "P9 r9 p9 r9 p9 R9" },
        { "a short press is released once the hold ends", "P9@0 R9@90", "P9" },
        { "a short press", "P9@0 R9@90 ~", "P9 R9" },
        { "two taps of one key", "P9@0 R9@90 P9@150 R9@240 ~", "P9 R9 P9 R9" },
        { "another key while a release waits", "P9@0 R9@90 P10@90 R10@200 ~", "P9 R9 P10 R10" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.script), QString::fromLatin1(c.delivered)) << c.what;
}

TEST(KeyRepeatFilter, HoldTimerDeliversTheRelease)
{
    KeyLog window;
    KeyRepeatFilter filter([](quint32) { return false; });
    window.installEventFilter(&filter);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F9, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
    EXPECT_TRUE(window.seen.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.seen.isEmpty(); }, 5000));
    EXPECT_EQ(window.seen, QStringList { "R9" });
}

} // namespace
