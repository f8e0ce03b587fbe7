#pragma once

#include "app/appstate.h"
#include "gps/geolocation.h"
#include "waypoint.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

#include <cmath>

// What the unit knows of one hole beyond its waypoint (which holds its name
// and position): the depth and how sure the sonar was of it, the water
// temperature, the bottom's hardness, the position's estimated error, when it
// was marked and the catches with their times. Times are UTC seconds since
// the epoch.
struct Hole
{
    enum DepthQuality : quint8 { Searching = 0, Locked = 1 };
    enum Hardness : quint8 { HardnessUnknown = 0, Soft = 1, Medium = 2, Hard = 3 };

    QString name; // the waypoint's
    GeoPos2D position;
    qint64 markedUtc = 0;
    float depthMetres = 0.0f; // 0: the sonar had no depth
    DepthQuality depthQuality = Searching;
    float temperatureC = NAN; // NaN: no sensor reading
    Hardness hardness = HardnessUnknown;
    float errorMetres = 0.0f; // 0: not known
    QVector<qint64> catches;

    // Holes are waypoints with this icon.
    static constexpr uint8_t colour = BasicColors::Aqua;
    static constexpr uint8_t shape = BasicShapes::Circle;

    bool hasDepth() const { return depthMetres > 0.0f; }
    // The waypoint that carries the hole: its name, position and icon, and
    // the depth in metres as its comment.
    Waypoint waypoint() const;
    bool hasTemperature() const { return std::isfinite(temperatureC); }
    bool operator==(const Hole &other) const;
};

// The holes beside the waypoint store: one file in the waypoint folder,
// replaced whole (temporary file, synced, renamed), so a power cut leaves the
// holes as they were before the change or after it. The file ends with a
// CRC-32 of what comes before; a file that fails it is kept aside as
// ".damaged" and the store starts empty rather than show half of it. GUI
// thread only; changed() follows every change.
class HoleStore : public QObject
{
    Q_OBJECT
public:
    enum Result : int {
        Done = 0,
        NameUsed = -3,
        StoreFull = -4,
        NoFile = -6,
        CannotOpen = -7,
        Damaged = -8,
        FileError = -10,
        NotFound = -11,
    };

    static constexpr int maxHoles = 1000; // as many as waypoints
    static constexpr int maxCatches = 500;
    static constexpr const char *fileName = "holes";
    static constexpr const char *fileExtension = ".cbh";
    static constexpr const char *damagedSuffix = ".damaged";

    HoleStore();

    const QVector<Hole> &holes() const { return m_holes; }
    // Null when no hole has that name.
    const Hole *find(const QString &name) const;

    int load();
    int add(const Hole &hole);
    // The hole of hole.name, replaced.
    int update(const Hole &hole);
    int remove(const QString &name);
    int addCatch(const QString &name, qint64 utc);
    int removeLastCatch(const QString &name);
    // Holes not held yet (by name and time marked), with one store; `added`
    // counts them.
    int addMissing(const QVector<Hole> &holes, int &added);

    static QString filePath();
    static QByteArray encode(const QVector<Hole> &holes);
    // False for anything but a whole, sound file.
    static bool decode(const QByteArray &contents, QVector<Hole> &holes);

signals:
    void changed();

public slots:
    void slotAppState(AppState::RunState state);

private:
    int indexOf(const QString &name) const;
    int store();

    QVector<Hole> m_holes;
};
