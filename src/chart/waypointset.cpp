/*
 * Holds the waypoints in a fixed array, stored as a main file plus a backup. Loading runs on the
 * LoadData app state, and it falls back to a sound backup when the main file cannot be read whole
 * or holds a record with an unknown mark. Each change is stored at once through storeLocked, which
 * first copies a sound main file to the backup. Records are inserted in longitude order and found
 * by their Latin-1 stored name. A deletion only marks a record, and performDeletions takes it out
 * of the array later through a queued call. Public calls take m_mutex, and those that change the
 * set call notify after releasing it.
 */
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
    // Zeroing sets mark to 0, which is neither validMark nor deletedMark, whereas a
    // default-constructed Waypoint would carry validMark.
    Waypoint slot;
    std::memset(static_cast<void *>(&slot), 0, sizeof slot);
    return slot;
}

// True when `held` is `imported` itself, or the copy of it that an earlier
// import renamed with a number.
bool isCopyOf(const Waypoint &held, const Waypoint &imported)
{
    // Everything except the name, mark, billboard and reserved bytes must match. The comment is
    // compared as all 28 raw bytes.
    if (held.color != imported.color || held.shape != imported.shape || held.lat != imported.lat
        || held.lon != imported.lon
        || std::memcmp(held.comment, imported.comment, sizeof held.comment) != 0)
        return false;
    const QString heldName = held.getName();
    const QString name = imported.getName();
    if (heldName == name)
        return true;
    // Example: held "Buoy 3" against imported "Buoy" gives space 4, and "3" parses as a number.
    // "Buoy" starts with "Buoy", so the result is true. The condition space > 0 demands a base
    // name before the space.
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
    // All count records go into the contents map, including deleted-marked ones, but only valid
    // records reserve their names.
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
        // Records equal in everything but the name share a key, so the scan is limited to them and
        // isCopyOf then checks the names.
        const auto range = m_byContents.equal_range(contentsKey(record));
        return std::any_of(range.first, range.second,
                           [&](const Waypoint &held) { return isCopyOf(held, record); });
    }

    // name, or name with the first free number from 2 (shortened to fit).
    QString freeName(const QString &name)
    {
        // Names are compared in stored form, so two texts that differ only past 28 bytes, or only
        // in characters Latin-1 lacks, count as the same name.
        if (!m_names.contains(Waypoint::storedName(name)))
            return name;
        // For each name, m_next keeps the last number returned. Importing many records of one name
        // therefore resumes there instead of testing again from 2.
        int &next = m_next[name];
        for (next = qMax(next, 2);; ++next) {
            const QString suffix = QStringLiteral(" %1").arg(next);
            // The base name is shortened so the suffix survives the 28-byte cut. For example, a
            // 28-character name with " 2" keeps its first 26 characters.
            const QString candidate = name.left(Waypoint::textSize - suffix.size()) + suffix;
            if (!m_names.contains(Waypoint::storedName(candidate)))
                return candidate;
        }
    }

private:
    // Name, reserved, mark and billboard are zeroed, so the key bytes hold only colour, shape,
    // position and comment.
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

// Returns true only if the file opened and was read without error. The contents may be empty.
bool readFile(const QString &path, QByteArray &contents)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    contents = file.readAll();
    return file.error() == QFile::NoError;
}

bool copyFile(const QString &from, const QString &to)
{
    QByteArray contents;
    return readFile(from, contents) && FileWriter::replace(to, contents) == FileWriter::Written;
}
} // namespace

WaypointSet::WaypointSet()
{
    qRegisterMetaType<WaypointSet *>();
    // Every slot starts empty, so slots past m_count never look valid or deleted.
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

bool WaypointSet::isSound(const QByteArray &contents)
{
    // Only whole records are checked. A 170-byte file checks the records at 0 and 80 and ignores
    // the last 10 bytes, and an empty file counts as sound.
    const int whole = contents.size() - contents.size() % int(sizeof(Waypoint));
    for (int at = 0; at < whole; at += int(sizeof(Waypoint))) {
        uint16_t mark;
        std::memcpy(&mark, contents.constData() + at, sizeof mark);
        if (mark != Waypoint::validMark && mark != Waypoint::deletedMark)
            return false;
    }
    return true;
}

int WaypointSet::loadLocked()
{
    const QString mainFile = filePath(mainFileName);
    const QString backupFile = filePath(backupFileName);
    const bool hasMain = QFile::exists(mainFile);
    const bool hasBackup = QFile::exists(backupFile);
    // When only one of the two files exists, it is first copied to the other. A failed copy does
    // not stop the load.
    if (!hasMain && hasBackup)
        copyFile(backupFile, mainFile);
    else if (hasMain && !hasBackup)
        copyFile(mainFile, backupFile);

    QFile file(mainFile);
    if (!file.exists())
        return NoFile;
    // On NoFile or CannotOpen the array keeps what it held before.
    if (!file.open(QIODevice::ReadOnly))
        return CannotOpen;
    const QByteArray contents = file.readAll();
    const bool readWhole = file.error() == QFile::NoError;
    // A damaged main file gives way to the backup, which holds the contents
    // before the last change; the next store replaces the damaged file.
    QByteArray backup;
    // The backup is used only if it can be read and is sound itself. Otherwise the main file's
    // contents are loaded as they are, and FileError reports a partial read.
    if ((!readWhole || !isSound(contents)) && readFile(backupFile, backup) && isSound(backup)) {
        loadRecords(backup);
        return Done;
    }
    loadRecords(contents);
    return readWhole ? Done : FileError;
}

void WaypointSet::loadRecords(const QByteArray &contents)
{
    // Pending deletions and an earlier failed store belong to the contents being replaced, so both
    // flags are dropped.
    m_count = 0;
    m_deletionsPending = false;
    m_storeFailed = false;
    // Trailing bytes short of a whole record are ignored.
    const int records = contents.size() / int(sizeof(Waypoint));
    Waypoint record;
    // Records after the first maxWaypoints valid ones are ignored, and deleted-marked records are
    // dropped here.
    for (int i = 0; i < records && m_count < maxWaypoints; ++i) {
        std::memcpy(static_cast<void *>(&record), contents.constData() + i * int(sizeof record),
                    sizeof record);
        if (!record.isValid())
            continue;
        record.billboard = 0;
        insertSorted(record);
    }
    std::fill(m_waypoints.begin() + m_count, m_waypoints.end(), emptySlot());
}

int WaypointSet::store()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return storeLocked();
}

int WaypointSet::storeLocked()
{
    // The backup holds the main file's contents before this store, and each
    // file is replaced whole, so a power cut never damages both. A damaged
    // main file never replaces a sound backup. Records marked for deletion are
    // left out, so a deletion is stored when it is made. An empty set is
    // stored as an empty file: the last deleted waypoint stays deleted.
    QDir().mkpath(SystemPaths::resolve(QString::fromLatin1(folderName)));
    const QString mainFile = filePath(mainFileName);
    QByteArray previous;
    // The backup is replaced only with a readable, sound main file. If that replacement fails, the
    // main file is left as it is, and m_storeFailed lets performDeletions retry.
    if (readFile(mainFile, previous) && isSound(previous)
        && FileWriter::replace(filePath(backupFileName), previous) != FileWriter::Written) {
        m_storeFailed = true;
        return FileError;
    }
    QByteArray contents;
    contents.reserve(m_count * int(sizeof(Waypoint)));
    // Only valid records are written, so deleted-marked ones disappear from the file.
    for (int i = 0; i < m_count; ++i) {
        const Waypoint &record = m_waypoints[size_t(i)];
        if (record.isValid())
            contents.append(reinterpret_cast<const char *>(&record), int(sizeof record));
    }
    const FileWriter::Result written = FileWriter::replace(mainFile, contents);
    m_storeFailed = written != FileWriter::Written;
    switch (written) {
    case FileWriter::Written:
        return Done;
    case FileWriter::CannotOpen:
        return CannotOpen;
    default:
        return FileError;
    }
}

// Callers make sure m_count < maxWaypoints, since move_backward shifts into slot m_count.
// upper_bound places equal longitudes after existing ones: with longitudes 10, 20, 20, 30, a new
// 20 goes to index 3.
void WaypointSet::insertSorted(const Waypoint &waypoint)
{
    auto end = m_waypoints.begin() + m_count;
    auto at = std::upper_bound(m_waypoints.begin(), end, waypoint,
                               [](const Waypoint &a, const Waypoint &b) { return a.lon < b.lon; });
    std::move_backward(at, end, end + 1);
    *at = waypoint;
    ++m_count;
}

// This is a linear scan of valid records. An empty stored name never matches.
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
        // A full set reports SetFull even when the name is also taken. The caller's waypoint gets
        // its mark and billboard set. If storing fails, the record stays in memory and the store's
        // code is returned.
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
        // Each added record also goes into held, so later records in the same batch skip copies of
        // it and avoid its name.
        HeldRecords held(m_waypoints.data(), m_count);
        for (Waypoint record : records) {
            // The loop stops at the first record that does not fit. Records added before it are
            // still stored.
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
        // Nothing is stored when nothing was added. A failed store's code replaces SetFull.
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
        // The name check comes first, so a rename onto another waypoint's name returns NameUsed
        // even if oldName is not found. Keeping the same name is allowed.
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
    int result;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int index = indexByName(Waypoint::storedName(name));
        if (index < 0) {
            result = NotFound;
        } else {
            // A deleted-marked record is no longer valid, so indexByName stops finding it while it
            // still holds its slot.
            m_waypoints[size_t(index)].mark = Waypoint::deletedMark;
            m_deletionsPending = true;
            result = storeLocked();
        }
    }
    // The marked record leaves the array once the caller is done: indices
    // held meanwhile stay good.
    if (result != NotFound)
        QMetaObject::invokeMethod(this, &WaypointSet::performDeletions, Qt::QueuedConnection);
    notify();
    return result;
}

int WaypointSet::performDeletions()
{
    // The deletions were stored when made; a store that failed since is tried
    // again here.
    std::unique_lock<std::mutex> lock(m_mutex);
    // With nothing pending and no failed store, this returns without notifying.
    if (!m_deletionsPending && !m_storeFailed)
        return Done;
    if (m_deletionsPending) {
        m_deletionsPending = false;
        auto end = m_waypoints.begin() + m_count;
        // remove_if keeps the surviving records in their order, so the longitude order still
        // holds.
        auto kept = std::remove_if(m_waypoints.begin(), end,
                                   [](const Waypoint &w) { return w.isMarkedForDeletion(); });
        std::fill(kept, end, emptySlot());
        m_count = int(kept - m_waypoints.begin());
    }
    // The deletions were already written when they were made, so storing happens here only after
    // an earlier failed store.
    const int result = m_storeFailed ? storeLocked() : Done;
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

// A shape or colour of -1 matches any value. Names are appended to the list passed in, in array
// order.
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
