#include "waypointset.h"

#include "filewriter.h"
#include "platform/systempaths.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace {
// A free slot: neither a valid nor a deleted record.
Waypoint emptySlot()
{
    Waypoint slot;
    std::memset(static_cast<void *>(&slot), 0, sizeof slot);
    return slot;
}

// True when `held` is `imported` itself, or the copy of it that an earlier
// import renamed with a number.
bool isCopyOf(const Waypoint &held, const Waypoint &imported)
{
    if (held.color != imported.color || held.shape != imported.shape || held.lat != imported.lat
        || held.lon != imported.lon
        || std::memcmp(held.comment, imported.comment, sizeof held.comment) != 0)
        return false;
    const QString heldName = held.getName();
    const QString name = imported.getName();
    if (heldName == name)
        return true;
    const int space = heldName.lastIndexOf(QLatin1Char(' '));
    bool numbered = false;
    heldName.midRef(space + 1).toInt(&numbered);
    return space > 0 && numbered && name.startsWith(heldName.left(space));
}

// The records held, looked up by name and by everything but the name, so
// that adding many costs no scan of the set per record and name.
class HeldRecords
{
public:
    HeldRecords(const Waypoint *records, int count)
    {
        for (int i = 0; i < count; ++i)
            add(records[i]);
    }

    void add(const Waypoint &record)
    {
        m_byContents.insert(contentsKey(record), record);
        if (record.isValid())
            m_names.insert(Waypoint::storedName(record.getName()));
    }

    bool holdsCopyOf(const Waypoint &record) const
    {
        const auto range = m_byContents.equal_range(contentsKey(record));
        return std::any_of(range.first, range.second,
                           [&](const Waypoint &held) { return isCopyOf(held, record); });
    }

    // name, or name with the first free number from 2 (shortened to fit).
    QString freeName(const QString &name)
    {
        if (!m_names.contains(Waypoint::storedName(name)))
            return name;
        int &next = m_next[name];
        for (next = qMax(next, 2);; ++next) {
            const QString suffix = QStringLiteral(" %1").arg(next);
            const QString candidate = name.left(Waypoint::textSize - suffix.size()) + suffix;
            if (!m_names.contains(Waypoint::storedName(candidate)))
                return candidate;
        }
    }

private:
    static QByteArray contentsKey(const Waypoint &record)
    {
        Waypoint key = record;
        std::memset(key.name, 0, sizeof key.name);
        std::memset(key.reserved, 0, sizeof key.reserved);
        key.mark = 0;
        key.billboard = 0;
        return QByteArray(reinterpret_cast<const char *>(&key), sizeof key);
    }

    QMultiHash<QByteArray, Waypoint> m_byContents;
    QSet<QByteArray> m_names;
    QHash<QString, int> m_next;
};

bool copyFile(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray contents = source.readAll();
    return source.error() == QFile::NoError
        && FileWriter::replace(to, contents) == FileWriter::Written;
}
} // namespace

WaypointSet::WaypointSet()
{
    qRegisterMetaType<WaypointSet *>();
    m_waypoints.fill(emptySlot());
    connect(&_AppState, &AppState::signalAppState, this, &WaypointSet::slotAppState);
}

QString WaypointSet::filePath(const char *baseName)
{
    return QStringLiteral("%1/%2%3").arg(SystemPaths::resolve(QString::fromLatin1(folderName)),
                                         QString::fromLatin1(baseName),
                                         QString::fromLatin1(fileExtension));
}

void WaypointSet::slotAppState(AppState::RunState state)
{
    if (state == AppState::LoadData)
        load();
}

int WaypointSet::load()
{
    QDir().mkpath(SystemPaths::resolve(QString::fromLatin1(folderName)));
    int result;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        result = loadLocked();
    }
    notify();
    return result;
}

int WaypointSet::loadLocked()
{
    const QString mainFile = filePath(mainFileName);
    const QString backupFile = filePath(backupFileName);
    const bool hasMain = QFile::exists(mainFile);
    const bool hasBackup = QFile::exists(backupFile);
    if (!hasMain && hasBackup)
        copyFile(backupFile, mainFile);
    else if (hasMain && !hasBackup)
        copyFile(mainFile, backupFile);

    QFile file(mainFile);
    if (!file.exists())
        return NoFile;
    if (!file.open(QIODevice::ReadOnly))
        return CannotOpen;

    m_count = 0;
    m_deletionsPending = false;
    Waypoint record;
    // Trailing bytes short of a whole record are ignored.
    while (m_count < maxWaypoints) {
        const qint64 got = file.read(reinterpret_cast<char *>(&record), sizeof record);
        if (got != qint64(sizeof record))
            break;
        if (!record.isValid())
            continue;
        record.billboard = 0;
        insertSorted(record);
    }
    std::fill(m_waypoints.begin() + m_count, m_waypoints.end(), emptySlot());
    return file.error() == QFile::NoError ? Done : FileError;
}

int WaypointSet::store()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return storeLocked();
}

int WaypointSet::storeLocked()
{
    // The backup always holds what the main file held before this store, and
    // each file is replaced whole, so a power cut never damages both. An empty
    // set is stored as an empty file: the last deleted waypoint stays deleted.
    QDir().mkpath(SystemPaths::resolve(QString::fromLatin1(folderName)));
    const QString mainFile = filePath(mainFileName);
    if (QFile::exists(mainFile) && !copyFile(mainFile, filePath(backupFileName)))
        return FileError;
    const QByteArray contents(reinterpret_cast<const char *>(m_waypoints.data()),
                              m_count * int(sizeof(Waypoint)));
    switch (FileWriter::replace(mainFile, contents)) {
    case FileWriter::Written:
        return Done;
    case FileWriter::CannotOpen:
        return CannotOpen;
    default:
        return FileError;
    }
}

void WaypointSet::insertSorted(const Waypoint &waypoint)
{
    auto end = m_waypoints.begin() + m_count;
    auto at = std::upper_bound(m_waypoints.begin(), end, waypoint,
                               [](const Waypoint &a, const Waypoint &b) { return a.lon < b.lon; });
    std::move_backward(at, end, end + 1);
    *at = waypoint;
    ++m_count;
}

int WaypointSet::indexByName(const QByteArray &storedName) const
{
    if (storedName.isEmpty())
        return -1;
    for (int i = 0; i < m_count; ++i) {
        const Waypoint &record = m_waypoints[size_t(i)];
        if (record.isValid() && Waypoint::storedName(record.getName()) == storedName)
            return i;
    }
    return -1;
}

int WaypointSet::getIndexByName(const QString &name) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return indexByName(Waypoint::storedName(name));
}

int WaypointSet::addWaypoint(Waypoint &waypoint)
{
    int result;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_count >= maxWaypoints) {
            result = SetFull;
        } else if (indexByName(Waypoint::storedName(waypoint.getName())) >= 0) {
            result = NameUsed;
        } else {
            waypoint.mark = Waypoint::validMark;
            waypoint.billboard = 0;
            insertSorted(waypoint);
            result = storeLocked();
        }
    }
    notify();
    return result;
}

int WaypointSet::addWaypoints(const QVector<Waypoint> &records, int &added)
{
    added = 0;
    int result = Done;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        HeldRecords held(m_waypoints.data(), m_count);
        for (Waypoint record : records) {
            if (m_count >= maxWaypoints) {
                result = SetFull;
                break;
            }
            if (held.holdsCopyOf(record))
                continue; // already held: importing it again adds nothing
            record.setName(held.freeName(record.getName()));
            record.mark = Waypoint::validMark;
            record.billboard = 0;
            insertSorted(record);
            held.add(record);
            ++added;
        }
        if (added > 0) {
            const int stored = storeLocked();
            if (stored != Done)
                result = stored;
        }
    }
    notify();
    return result;
}

int WaypointSet::updateWaypoint(const QString &oldName, Waypoint &waypoint)
{
    int result;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const QByteArray oldKey = Waypoint::storedName(oldName);
        const QByteArray newKey = Waypoint::storedName(waypoint.getName());
        const int index = indexByName(oldKey);
        if (newKey != oldKey && indexByName(newKey) >= 0) {
            result = NameUsed;
        } else if (index < 0) {
            result = NotFound;
        } else {
            // Overwritten in place: the longitude order is kept only by
            // additions and loading.
            waypoint.mark = Waypoint::validMark;
            waypoint.billboard = 0;
            m_waypoints[size_t(index)] = waypoint;
            result = storeLocked();
        }
    }
    notify();
    return result;
}

int WaypointSet::deleteWaypoint(const QString &name)
{
    int result = Done;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int index = indexByName(Waypoint::storedName(name));
        if (index < 0) {
            result = NotFound;
        } else {
            m_waypoints[size_t(index)].mark = Waypoint::deletedMark;
            m_deletionsPending = true;
        }
    }
    notify();
    return result;
}

int WaypointSet::performDeletions()
{
    // Called from every billboard request of the chart: stores only when
    // something was deleted, so the card is not rewritten each frame and the
    // backup keeps the contents before the last real change.
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_deletionsPending)
        return Done;
    m_deletionsPending = false;
    auto end = m_waypoints.begin() + m_count;
    auto kept = std::remove_if(m_waypoints.begin(), end,
                               [](const Waypoint &w) { return w.isMarkedForDeletion(); });
    std::fill(kept, end, emptySlot());
    m_count = int(kept - m_waypoints.begin());
    const int result = storeLocked();
    lock.unlock();
    notify();
    return result;
}

int WaypointSet::getWaypoint(const QString &name, Waypoint &out) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const int index = indexByName(Waypoint::storedName(name));
    if (index < 0)
        return NotFound;
    out = m_waypoints[size_t(index)];
    return Done;
}

int WaypointSet::getNames(QStringList &names, int shape, int colour) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (int i = 0; i < m_count; ++i) {
        const Waypoint &record = m_waypoints[size_t(i)];
        if (record.isValid() && (shape == -1 || record.shape == shape)
            && (colour == -1 || record.color == colour))
            names.append(record.getName());
    }
    return Done;
}
