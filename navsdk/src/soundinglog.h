#pragma once

#include "navsdk/depthinfocollection.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cmath>
#include <vector>

namespace navsdk {

// The first line of every log: the columns of crowd-sourced bathymetry
// (longitude, latitude, depth, time) followed by ours.
extern const char kSoundingLogHeader[];

// Limits that keep a log on a card from filling the memory.
constexpr qint64 kSoundingLogMaxBytes = qint64(64) << 20;
constexpr int kSoundingLogMaxRows = 1000000;

// Makes a sounding fit to write: optional values the reader would refuse
// become unknown. False when its position, depth or time is unusable, so
// that one bad fix never makes a whole log unreadable.
bool sanitizeSounding(Sounding &s);

// One row, newline included.
QByteArray formatSounding(const Sounding &s);

// Reads a whole log. A log without its header line, too large or with too many
// soundings is refused whole: out is left as it was and error says where. A
// malformed row (column count, a number that does not parse or is absurd, a
// last line without its newline: what a power cut leaves) is dropped alone.
// A cancel flag set from another thread stops it within kSoundingLogCancelRows
// rows (or one kSoundingLogReadPiece read), out left as it was.
bool parseSoundingLog(const QByteArray &bytes, std::vector<Sounding> &out,
                      QString *error = nullptr, const std::atomic<bool> *cancel = nullptr);
constexpr int kSoundingLogCancelRows = 4096;
constexpr qint64 kSoundingLogReadPiece = qint64(1) << 20;
// Only a plain file is read: a symbolic link, a pipe or a device is refused.
bool readSoundingLog(const QString &path, std::vector<Sounding> &out, QString *error = nullptr);
// The same from a file opened with O_NONBLOCK; takes the descriptor over.
bool readSoundingLog(int fd, std::vector<Sounding> &out, QString *error = nullptr,
                     const std::atomic<bool> *cancel = nullptr);

} // namespace navsdk
