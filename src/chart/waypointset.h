#pragma once

#include "app/appstate.h"
#include "waypoint.h"

#include <QObject>
#include <QStringList>
#include <QVector>

#include <array>
#include <atomic>
#include <mutex>

// The user's waypoints: up to 1000 records kept in ascending longitude order,
// stored in one file with a backup of its previous contents. The GUI thread
// changes the set (a deletion is stored at once and the marked record removed
// from the array shortly after, on the set's own thread); the chart's render
// thread only reads it. Every access to the records goes through the set's
// mutex; the count may be read without it.
class WaypointSet : public QObject
{
    Q_OBJECT
public:
    enum Result : int {
        Done = 0,
        NameUsed = -3,
        SetFull = -4,
        NothingToStore = -5,
        NoFile = -6,
        CannotOpen = -7,
        FileError = -10,
        NotFound = -11,
    };

    static constexpr int maxWaypoints = 1000;
    static constexpr const char *folderName = "/waypoint-usr";
    static constexpr const char *mainFileName = "waypoints";
    static constexpr const char *backupFileName = "waypoints-bak";
    static constexpr const char *fileExtension = ".cbw";

    WaypointSet();

    // Readers that walk waypoints() hold waypointsLock() meanwhile.
    const Waypoint *waypoints() const { return m_waypoints.data(); }
    int waypointsCount() const { return m_count.load(std::memory_order_acquire); }
    std::mutex &waypointsLock() const { return m_mutex; }

    int load();
    int store();
    int addWaypoint(Waypoint &waypoint);
    int updateWaypoint(const QString &oldName, Waypoint &waypoint);
    int deleteWaypoint(const QString &name);
    int performDeletions();
    int getWaypoint(const QString &name, Waypoint &out) const;
    int getNames(QStringList &names, int shape, int colour) const;
    int getIndexByName(const QString &name) const;

    // Adds many records with one store. A record whose name is taken gets the
    // first free name made by appending " 2", " 3", ... (shortened to fit the
    // 28 bytes), so neither waypoint is lost; a record already held (also
    // under such a numbered name) is left out. Stops when the set is full;
    // `added` tells how many went in.
    int addWaypoints(const QVector<Waypoint> &records, int &added);

    // The real file name of the main file or the backup.
    static QString filePath(const char *baseName);
    // False for damaged contents: a whole record that is neither valid nor
    // marked deleted (store() writes no other), as zeros left by a cut. Bytes
    // short of a record at the end are ignored, as on loading.
    static bool isSound(const QByteArray &contents);

signals:
    void signalWaypointListUpdated(WaypointSet *waypointSet);

public slots:
    void slotAppState(AppState::RunState state);

private:
    int loadLocked();
    void loadRecords(const QByteArray &contents);
    int storeLocked();
    int indexByName(const QByteArray &storedName) const;
    void insertSorted(const Waypoint &waypoint);
    void notify() { emit signalWaypointListUpdated(this); }

    mutable std::mutex m_mutex;
    std::atomic<int> m_count { 0 };
    bool m_deletionsPending = false;
    // The last store failed: the file lags behind the array.
    bool m_storeFailed = false;
    std::array<Waypoint, maxWaypoints> m_waypoints {};
};
