#pragma once

#include <navsdk/stationset.h>

#include <QByteArray>

namespace navsdk {

// Our compact station file: little-endian binary, written by the converter
// tool at build time and read on the unit. A file is taken whole or not at
// all: any error leaves the caller's set untouched.
class StationFile
{
public:
    enum Error : int {
        Ok = 0,
        CannotOpen = -1,
        BadMagic = -2,
        BadVersion = -3,
        Truncated = -4,
        BadCount = -5,
        BadValue = -6,
        BadReference = -7,
        TrailingData = -8
    };

    static constexpr quint32 magic = 0x4653544fu; // "OTSF"
    static constexpr quint16 version = 1;
    static constexpr qint64 maxFileSize = 16 * 1024 * 1024;

    static QByteArray Encode(const StationSet &set);
    static Error Decode(const QByteArray &bytes, StationSet &set);
    static Error Read(const QString &path, StationSet &set);
    static bool Write(const QString &path, const StationSet &set);
};

} // namespace navsdk
