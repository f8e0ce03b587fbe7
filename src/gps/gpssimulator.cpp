/*
 * Moves a position a fixed step on each timer tick, along a heading that drifts at random. start
 * replaces any walk already running, stop ends it, and the accessors read the current position and
 * heading.
 */
#include "gpssimulator.h"

#include <QTimerEvent>

#include <cmath>
#include <cstdlib>

GpsSimulator::GpsSimulator(QObject *parent)
    : QObject(parent)
{
}

void GpsSimulator::start(const GeoLocation &location, float heading, float step, int intervalMs)
{
    // Stopping first leaves only one timer running.
    stop();
    m_location = location;
    m_heading = heading;
    m_step = step;
    m_timerId = startTimer(intervalMs, Qt::CoarseTimer);
    m_running = true;
}

void GpsSimulator::stop()
{
    m_running = false;
    if (m_timerId > 0)
        killTimer(m_timerId);
    m_timerId = 0;
}

void GpsSimulator::currentLocation(double &lat, double &lon) const
{
    lat = m_location.lat;
    lon = m_location.lon;
}

void GpsSimulator::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId || !m_running)
        return;
    // Each tick moves the heading 3% of the way toward a random whole degree from 0 to 359.
    // Example: from 90 with a draw of 0, the heading becomes 87.3.
    m_heading = m_heading * 0.97f + float(std::rand() % 360) * 0.03f;
    const float radians = m_heading * 3.1415927f / 180.0f;
    // Cosine drives latitude (0 is north) and sine drives longitude, both in degrees, with no
    // correction for latitude.
    m_location.lat += double(std::cos(radians) * m_step);
    m_location.lon += double(std::sin(radians) * m_step);
}
