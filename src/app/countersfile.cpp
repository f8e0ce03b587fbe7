/*
 * Gathers the sonar's and the display window's counters into text lines and replaces the counters
 * file with them in one step. The take calls reset what they report, so each write covers the time
 * since the previous one.
 */
#include "countersfile.h"

#include "display/sonarglwindow.h"
#include "platform/systempaths.h"
#include "sonar/sonarprocess.h"

#include <QSaveFile>

bool CountersFile::write(const QString &path, SonarProcess &sonar, SonarGLWindow &window)
{
    const SonarGLWindow::FrameTimes frames = window.takeFrameTimes();
    const QString text = QStringLiteral("pings %1\nping_late_max_us %2\nframes %3\n"
                                        "frame_draw_max_us %4\nframe_gap_max_us %5\n")
                             .arg(sonar.pingsTaken())
                             .arg(sonar.takeLongestLatenessUs())
                             .arg(window.framesPainted())
                             .arg(frames.longestDrawUs)
                             .arg(frames.longestGapUs);
    // QSaveFile writes to a temporary file and renames it on commit. A failed open or commit
    // leaves any old file as it was and returns false.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toLatin1());
    return file.commit();
}

QString CountersFile::defaultPath()
{
    return SystemPaths::root() + QStringLiteral("/counters.txt");
}
