/*
 * Holds the viewer's camera (position, altitude, heading, pitch), clamping or wrapping each value
 * as it is set, and turns it into a MapContext for drawing and conversions. Smooth motion begins
 * with start at a time; each later update applies only the stretch since the previous update, and
 * stop applies the last stretch before ending. Zooming scales the altitude exponentially with
 * time. Panning moves the centre along a screen direction, its speed ramping up to a maximum.
 */
#include "camera.h"

#include <algorithm>
#include <cmath>

namespace navsdk {

namespace {
constexpr double kDegToRad = M_PI / 180.0;
const double kHalfFovTan = std::tan(22.5 * kDegToRad);

double wrapLongitude(double lon)
{
    // Maps any longitude into [-180, 180): 190 gives 190 - 360 * floor(370 / 360) = -170.
    return lon - 360.0 * std::floor((lon + 180.0) / 360.0);
}

double wrapDegrees(double deg)
{
    // fmod keeps the sign of deg, so -30 stays -30 here and becomes 330 below.
    const double h = std::fmod(deg, 360.0);
    return h < 0 ? h + 360.0 : h;
}

// Pixels travelled between motion times a and b (seconds) while speeding up.
double panDistance(double a, double b)
{
    // The time at which the linear ramp reaches full speed. Taking differences of the total
    // travelled makes uneven update intervals add up to the same distance.
    const double tMax = (Camera::kPanMaxSpeed - Camera::kPanStartSpeed) / Camera::kPanAcceleration;
    auto travelled = [tMax](double t) {
        const double ramp = std::min(t, tMax);
        return Camera::kPanStartSpeed * ramp + 0.5 * Camera::kPanAcceleration * ramp * ramp
            + Camera::kPanMaxSpeed * std::max(0.0, t - tMax);
    };
    return travelled(b) - travelled(a);
}
} // namespace

void Camera::setPosition(const GeographicPosition &pos)
{
    // A position that is no number (no fix yet, a bad conversion) leaves the view.
    if (!std::isfinite(pos.GetLatitude()) || !std::isfinite(pos.GetLongitude()))
        return;
    m_position.Set(std::clamp(pos.GetLatitude(), -kMaxLatitude, kMaxLatitude),
                   wrapLongitude(pos.GetLongitude()));
}

void Camera::setView(const GeographicPosition &pos, double altitude, double heading, double pitch)
{
    // Each non-finite value is skipped alone, so the other fields are still applied.
    setPosition(pos);
    if (std::isfinite(altitude))
        m_altitude = std::clamp(altitude, kMinAltitude, kMaxAltitude);
    if (std::isfinite(heading))
        m_heading = wrapDegrees(heading);
    if (std::isfinite(pitch))
        m_pitch = wrapDegrees(pitch);
}

void Camera::setSize(int width, int height)
{
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
}

double Camera::resolution() const
{
    // Ground metres per pixel; dividing by cos(latitude) gives Mercator metres, e.g. twice as many
    // at 60 degrees.
    const double ground = 2.0 * m_altitude * kHalfFovTan / m_height;
    return ground / std::cos(m_position.GetLatitude() * kDegToRad);
}

double Camera::tilt() const
{
    // Pitch 300 gives a tilt of 30, 355 is capped at 80, and 180 gives 0.
    return m_pitch >= 270.0 ? std::min(m_pitch - 270.0, MapContext::kMaxTilt) : 0.0;
}

MapContext Camera::context(bool tilted) const
{
    return MapContext(m_position.GetMMX(), m_position.GetMMY(), resolution(), m_heading, m_width,
                      m_height, tilted ? tilt() : 0.0);
}

void Camera::start(Motion motion, qint64 nowMs)
{
    m_motion = motion;
    m_motionStart = nowMs;
    m_lastUpdate = nowMs;
}

bool Camera::update(qint64 nowMs)
{
    // Also skips when the clock has not advanced, so the same interval is never applied twice.
    if (m_motion == None || nowMs <= m_lastUpdate)
        return false;
    const double a = (m_lastUpdate - m_motionStart) / 1000.0;
    const double b = (nowMs - m_motionStart) / 1000.0;
    m_lastUpdate = nowMs;
    if (m_motion == ZoomIn || m_motion == ZoomOut) {
        const double factor = std::exp2((m_motion == ZoomIn ? -kZoomRate : kZoomRate) * (b - a));
        const double before = m_altitude;
        m_altitude = std::clamp(m_altitude * factor, kMinAltitude, kMaxAltitude);
        return m_altitude != before;
    }
    // A screen direction, turned by the heading into Mercator metres at the
    // centre's scale, tilted or not.
    const double pixels = panDistance(a, b);
    double sx = 0, sy = 0;
    switch (m_motion) {
    case Left:
        sx = -pixels;
        break;
    case Right:
        sx = pixels;
        break;
    case Up:
        sy = -pixels;
        break;
    default:
        sy = pixels;
        break;
    }
    const MapContext view = context();
    double mx, my;
    view.ConvertPixelToMM(m_width / 2.0 + sx, m_height / 2.0 + sy, mx, my);
    GeographicPosition next;
    next.SetMM(mx, my);
    setPosition(next);
    return true;
}

bool Camera::stop(qint64 nowMs)
{
    if (m_motion == None)
        return false;
    // Applies the motion since the last update before clearing it.
    update(nowMs);
    m_motion = None;
    return true;
}

} // namespace navsdk
