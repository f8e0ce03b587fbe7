#pragma once

#include "holestore.h"
#include "positionaverager.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class WaypointSet;

// The hole key: marks a hole where the unit stands, with no typing. The hole
// is stored at once from the current fix, with the sonar's depth (locked, or
// the last one while it searches), the water temperature and the time, as a
// waypoint named "Hole N" (numbered per local day) and a record in the hole
// store. While the angler stands still its position is averaged and stored
// again when the average ends: at a key (finish()), when the unit moves,
// after a minute or once the error stops shrinking. Each step says what was
// stored through signalMessage. Without a 3D fix at the key the hole waits
// for the first one.
class HoleMarker : public QObject
{
    Q_OBJECT
public:
    static constexpr int messageMs = 3000;

    HoleMarker(WaypointSet &waypoints, HoleStore &holes, QObject *parent = nullptr);

    // Tests move time by hand: a monotonic clock for the average, UTC
    // seconds for the hole's times.
    void setClocks(std::function<qint64()> monotonicMs, std::function<qint64()> utcSeconds);
    void setUtcOffsetMinutes(int minutes) { m_utcOffsetMinutes = minutes; }

    // The key: a new hole, or ends the average running.
    void mark();
    void finish();
    bool isAveraging() const { return m_averaging; }
    // The hole marked last (empty before the first).
    QString currentName() const { return m_hole.name; }

    // The next free hole name of the local day holding utc.
    QString nextName(qint64 utc) const;

public slots:
    // The GPS's fix, each second; takeFix is what the tests call.
    void slotPositionUpdated();
    void takeFix(const PositionAverager::Fix &fix);
    void slotDepthUpdated(float metres);
    void slotWaterTemperature(float celsius, bool valid);

signals:
    void signalMessage(const QString &text, int showMs);

private:
    void storeFirst();
    void end(PositionAverager::Status why);
    int storeWaypoint(bool update);

    WaypointSet &m_waypoints;
    HoleStore &m_holes;
    std::function<qint64()> m_monotonicMs;
    std::function<qint64()> m_utcSeconds;
    PositionAverager m_averager;
    QTimer m_timeout;
    Hole m_hole;
    bool m_averaging = false;
    bool m_stored = false;
    int m_utcOffsetMinutes = 0;
    float m_depthNow = 0.0f;
    float m_lastDepth = 0.0f;
    float m_temperatureC = NAN;
};
