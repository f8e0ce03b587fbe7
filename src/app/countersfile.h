#pragma once

#include <QString>

class SonarGLWindow;
class SonarProcess;

// The desktop's counters for long runs (tools/soak.sh), written on request
// (SIGUSR1) as "name value" lines to "counters.txt" in the sandbox root:
// pings and frames so far, the longest draw and the longest gap between
// frames, and the sonar thread's worst lateness since the previous request.
// Replaced whole, so a reader never sees half a file.
class CountersFile
{
public:
    static bool write(const QString &path, SonarProcess &sonar, SonarGLWindow &window);
    static QString defaultPath();
};
