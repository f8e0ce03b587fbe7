#pragma once

#include "holestore.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

// A day's holes on the SD card and back: GPX 1.1 waypoints whose depth,
// temperature, hardness, error and catches ride in the program's own
// extension (docs/gpx.md), and a CSV file of the same for a spreadsheet.
// Files go in the card's "Holes" folder, away from the GPX folder's general
// import. Reading takes only plain files below the card's mount, never
// through a link, within fixed bounds; every text is kept as plain text.
class WaypointSet;

class HoleExchange
{
public:
    enum Result : int {
        Done = 0,
        NoCard = -1,
        CannotOpen = -2,
        WriteFailed = -3,
        Malformed = -4,
        TooLarge = -5,
        NoHoles = -6,
    };

    static constexpr const char *folderName = "Holes";
    static constexpr qint64 maxFileSize = 4 * 1024 * 1024;
    static constexpr int maxImportFiles = 64;

    // The holes marked on a local day.
    static QVector<Hole> ofDay(const QVector<Hole> &holes, const QDate &day, int utcOffsetMinutes);
    // "holes-2026-12-14".
    static QString baseName(const QDate &day);
    static QByteArray toGpx(const QVector<Hole> &holes);
    static QByteArray toCsv(const QVector<Hole> &holes);
    // Appends the file's holes; nothing when it is not a sound holes file.
    static int fromGpx(const QByteArray &gpx, QVector<Hole> &holes);

    // Both files of a day's holes in the folder on the mounted card under
    // cardRoot (the resolved mount point).
    static int exportDay(const QString &cardRoot, const QVector<Hole> &holes, const QDate &day,
                         int utcOffsetMinutes);
    // Every "*.gpx" of the folder; the first failure's code, or Done.
    static int importFolder(const QString &cardRoot, QVector<Hole> &holes);
    // Read holes into the stores (GUI thread): a hole already held (same
    // name and time marked) is left out, so importing twice changes nothing;
    // a name in use gets " 2", " 3", ... `added` counts the holes added.
    static int addToStores(const QVector<Hole> &holes, WaypointSet &waypoints, HoleStore &store,
                           int &added);
    // The card's mount point when the card monitor has mounted it, else empty.
    static QString cardRoot();
};
