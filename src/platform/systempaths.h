#pragma once

#include <QString>

// The one place where the system's absolute paths (device files, sysfs
// attributes, SD card, waypoint and route stores, chart resources) are turned
// into real file names. On the board a path is itself; on the host it lies
// under a sandbox root so that a desktop run or a test never touches the
// machine's own /dev, /sys or /run.
class SystemPaths
{
public:
    // The real file name for an absolute system path.
    static QString resolve(const QString &systemPath);
    static QByteArray resolveLocal8Bit(const char *systemPath);

    // The sandbox root: on the host by default "ordo-gps/sandbox" in the
    // user's data directory, on the board "/" (paths are themselves). Tests
    // point it at a temporary directory, in every build.
    static QString root();
    static void setRoot(const QString &root);
};
