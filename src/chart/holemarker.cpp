/*
 * Marks a hole in two stages: mark() records the time, name, depth and temperature and starts a
 * position average. The first averaged position stores the hole as a new waypoint and hole-store
 * record through storeFirst, and end() rewrites both with the final average. GPS fixes reach
 * takeFix from slotPositionUpdated or directly, while the depth and temperature slots only cache
 * readings for the next mark(). m_averaging and m_stored tie the stages together: end() acts at
 * most once per mark, and only a hole already stored gets updated.
 */
#include "holemarker.h"

#include "gps/gpsprocessor.h"
#include "holetext.h"
#include "sonar/sonarprocess.h"
#include "waypointset.h"

#include <QDateTime>

#include <cmath>

namespace {
// Kept as written out (centimetres, tenths), so a hole read back from the
// card is the hole stored.
float rounded(double value, double steps)
{
    // With steps 100, 3.456 m becomes 3.46, the two decimals toGpx writes for depth.
    return float(std::round(value * steps) / steps);
}
} // namespace

HoleMarker::HoleMarker(WaypointSet &waypoints, HoleStore &holes, QObject *parent)
    : QObject(parent)
    , m_waypoints(waypoints)
    , m_holes(holes)
    , m_monotonicMs([] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_utcSeconds([] { return QDateTime::currentSecsSinceEpoch(); })
    , m_averager([this] { return m_monotonicMs(); })
{
    // A receiver gone silent still ends the average.
    m_timeout.setSingleShot(true);
    // Set 1.5 s beyond the averager's own longest run, so it matters only when no fix arrives to
    // let the averager stop itself.
    m_timeout.setInterval(int(PositionAverager::maxDurationMs) + 1500);
    connect(&m_timeout, &QTimer::timeout, this, [this] { end(PositionAverager::TimedOut); });
}

void HoleMarker::setClocks(std::function<qint64()> monotonicMs, std::function<qint64()> utcSeconds)
{
    m_monotonicMs = std::move(monotonicMs);
    m_utcSeconds = std::move(utcSeconds);
}

QString HoleMarker::nextName(qint64 utc) const
{
    const QDate day = HoleText::localDay(utc, m_utcOffsetMinutes);
    // n starts one past the count of holes marked on the same local day, so with two such holes
    // "Hole 3" is tried first.
    int n = 1;
    for (const Hole &h : m_holes.holes())
        if (HoleText::localDay(h.markedUtc, m_utcOffsetMinutes) == day)
            ++n;
    auto taken = [this](const QString &name) {
        return m_waypoints.getIndexByName(name) >= 0 || m_holes.find(name);
    };
    // An older day's hole of that number keeps its name: this one carries the date.
    for (;; ++n) {
        const QString plain = tr("Hole %1").arg(n);
        if (!taken(plain))
            return plain;
        // When the plain name is held, the same number with " MM-dd" appended is tried before
        // moving on to the next number.
        const QString dated = plain + day.toString(QStringLiteral(" MM-dd"));
        if (!taken(dated))
            return dated;
    }
}

void HoleMarker::mark()
{
    // A key press during an average ends that average instead of marking again.
    if (m_averaging) {
        finish();
        return;
    }
    m_hole = Hole();
    m_hole.markedUtc = m_utcSeconds();
    m_hole.name = nextName(m_hole.markedUtc);
    const bool locked = SonarProcess::isDepthKnown(m_depthNow);
    // A locked depth is the current reading. Otherwise the last known depth is used, which is 0 if
    // none was ever known.
    m_hole.depthMetres = rounded(locked ? m_depthNow : m_lastDepth, 100);
    m_hole.depthQuality = locked ? Hole::Locked : Hole::Searching;
    m_hole.temperatureC = rounded(m_temperatureC, 10);
    m_averaging = true;
    m_stored = false;
    m_averager.start();
    m_timeout.start();
    // Takes the current fix at once. If that already stored the hole, the waiting message is not
    // shown.
    slotPositionUpdated();
    if (!m_stored && m_averaging)
        emit signalMessage(tr("%1: waiting for a 3D fix…").arg(m_hole.name), messageMs);
}

void HoleMarker::finish()
{
    if (m_averaging)
        end(PositionAverager::Averaging);
}

void HoleMarker::slotPositionUpdated()
{
    if (!m_averaging)
        return;
    PositionAverager::Fix fix;
    GpsProcessor::RMC_FixMode mode;
    GpsProcessor::GSA_FixType type;
    GpsProcessor::GGA_FixQuality quality;
    float pdop = 0.0f;
    float vdop = 0.0f;
    // Without a position or fix info, this update adds nothing to the average.
    if (!_gpsProcessor.getPosition(fix.lat, fix.lon)
        || !_gpsProcessor.getFixInfo(mode, type, quality))
        return;
    fix.fix3D = type == GpsProcessor::Fix3D;
    _gpsProcessor.getFixDOP(pdop, fix.hdop, vdop);
    _gpsProcessor.getSpeedKph(fix.speedKmh);
    takeFix(fix);
}

void HoleMarker::takeFix(const PositionAverager::Fix &fix)
{
    if (!m_averaging)
        return;
    const PositionAverager::Status status = m_averager.add(fix);
    // The first fix that gives the averager a position stores the hole, and m_stored keeps it to
    // one store.
    if (m_averager.hasPosition() && !m_stored)
        storeFirst();
    // m_averaging is checked again because storeFirst may have stopped the average after a failed
    // store.
    if (m_averaging && !m_averager.isRunning())
        end(status);
}

void HoleMarker::slotDepthUpdated(float metres)
{
    m_depthNow = metres;
    if (SonarProcess::isDepthKnown(metres))
        m_lastDepth = metres;
}

void HoleMarker::slotWaterTemperature(float celsius, bool valid)
{
    // An invalid reading is kept as NaN rather than keeping the last value.
    m_temperatureC = valid ? celsius : NAN;
}

int HoleMarker::storeWaypoint(bool update)
{
    // Degrees times 1e7, rounded, with the error in tenths of a metre as written to the card.
    m_hole.position = { int32_t(std::lround(m_averager.latitude() * 1e7)),
                         int32_t(std::lround(m_averager.longitude() * 1e7)) };
    m_hole.errorMetres = rounded(m_averager.errorMetres(), 10);
    Waypoint record = m_hole.waypoint();
    return update ? m_waypoints.updateWaypoint(m_hole.name, record)
                  : m_waypoints.addWaypoint(record);
}

void HoleMarker::storeFirst()
{
    // Set before storing, so a failed store is not retried on the next fix. A failure stops the
    // average without calling end(), so no second message follows.
    m_stored = true;
    if (storeWaypoint(false) != WaypointSet::Done || m_holes.add(m_hole) != HoleStore::Done) {
        m_averaging = false;
        m_timeout.stop();
        emit signalMessage(tr("%1 could not be stored.").arg(m_hole.name), messageMs);
        return;
    }
    QStringList parts { HoleText::depth(m_hole) };
    if (m_hole.hasTemperature())
        parts << HoleText::temperature(m_hole);
    parts << HoleText::error(m_hole.errorMetres);
    emit signalMessage(tr("%1 marked: %2\nAveraging: stand still, any key ends.")
                           .arg(m_hole.name, parts.join(QStringLiteral(", "))),
                       messageMs);
}

void HoleMarker::end(PositionAverager::Status why)
{
    // Guards against a second end, for example from the timer after the averager or finish() has
    // already ended the average.
    if (!m_averaging)
        return;
    m_averaging = false;
    m_timeout.stop();
    if (!m_stored) {
        emit signalMessage(tr("No 3D fix: %1 not marked.").arg(m_hole.name), messageMs);
        return;
    }
    // The && skips the hole-store update when the waypoint update fails.
    const bool stored = storeWaypoint(true) == WaypointSet::Done
        && m_holes.update(m_hole) == HoleStore::Done;
    QString reason;
    switch (why) {
    case PositionAverager::Moved:
        reason = tr("the unit moved");
        break;
    case PositionAverager::TimedOut:
        reason = tr("one minute");
        break;
    case PositionAverager::CannotImprove:
        reason = tr("cannot improve further");
        break;
    // Averaging, the status finish() passes, adds no reason.
    default:
        break;
    }
    QString text = stored ? tr("%1 stored: %2 from %3 fixes")
                                .arg(m_hole.name, HoleText::error(m_hole.errorMetres))
                                .arg(m_averager.fixesUsed())
                          : tr("%1: the averaged position could not be stored.").arg(m_hole.name);
    if (!reason.isEmpty())
        text += QStringLiteral(" (") + reason + QLatin1Char(')');
    emit signalMessage(text, messageMs);
}
