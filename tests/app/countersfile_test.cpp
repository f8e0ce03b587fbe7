// The desktop's counters file, which the soak script reads.
#ifndef ORDO_DEVICE_BUILD
#include "app/countersfile.h"
#include "display/sonarglwindow.h"
#include "sonar/sonarprocess.h"

#include "support/manualclock.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

namespace {
// Parses "name value" lines into a map. Lines without exactly two space-separated fields, such as
// the empty one after a trailing newline, are skipped, and an unreadable file gives an empty map.
QMap<QString, qulonglong> readCounters(const QString &path)
{
    QFile file(path);
    QMap<QString, qulonglong> values;
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            values.insert(QString::fromLatin1(fields[0]), fields[1].toULongLong());
    }
    return values;
}
} // namespace

TEST_F(SandboxTest, CountersFileHoldsPingsFramesAndTheWorstLatenessSinceTheLastOne)
{
    ManualClock clock { 1'000'000 };
    SonarProcess sonar { &clock };
    sonar.beginAcquisition();
    // The clock starts at 1,000,000 µs. Advancing 102,500 µs makes the first ping 2,500 µs late,
    // the lateness the file must report.
    clock.advanceUs(100'000 + 2'500); // the first ping, noticed 2.5 ms late
    ASSERT_TRUE(sonar.acquire());
    SonarGLWindow window;

    const QString path = CountersFile::defaultPath();
    // The default path must lie inside the sandbox, so writing it touches no real file.
    EXPECT_TRUE(path.startsWith(sandbox.root()));
    ASSERT_TRUE(CountersFile::write(path, sonar, window));
    QMap<QString, qulonglong> counters = readCounters(path);
    EXPECT_EQ(counters.value("pings"), 1u);
    EXPECT_EQ(counters.value("ping_late_max_us"), 2500u);
    // The window is never shown, so no frame has been drawn.
    EXPECT_EQ(counters.value("frames"), 0u);
    for (const char *name : { "frame_draw_max_us", "frame_gap_max_us" })
        EXPECT_TRUE(counters.contains(name)) << name;

    ASSERT_TRUE(CountersFile::write(path, sonar, window));
    counters = readCounters(path);
    EXPECT_EQ(counters.value("pings"), 1u) << "pings count on";
    EXPECT_EQ(counters.value("ping_late_max_us"), 0u) << "the worst is since the last file";
}
#endif
