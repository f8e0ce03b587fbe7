#pragma once

#include "navsdk/geo.h"
#include "navsdk/mapcontext.h"

#include <QtGlobal>

namespace navsdk {

// The viewer's camera: where it looks, from how high, turned and tilted how
// far, and the smooth time-based motion of the Start* calls. Not
// thread-safe; the viewer guards it.
//
// The pitch is the view's angle in the circle of degrees: 270 looks straight
// down, 270 + t leans t degrees toward the horizon (at most
// MapContext::kMaxTilt); any other pitch looks straight down.
class Camera
{
public:
    static constexpr double kMinAltitude = 30.0;
    static constexpr double kMaxAltitude = 3.0e7;
    static constexpr double kMaxLatitude = 85.0;
    static constexpr double kPanStartSpeed = 200.0; // pixels per second
    static constexpr double kPanAcceleration = 300.0; // pixels per second, per second
    static constexpr double kPanMaxSpeed = 900.0;
    static constexpr double kZoomRate = 1.25; // halvings of the altitude per second

    enum Motion { None, Left, Right, Up, Down, ZoomIn, ZoomOut };

    void setPosition(const GeographicPosition &pos);
    void setView(const GeographicPosition &pos, double altitude, double heading, double pitch);
    void setSize(int width, int height);

    GeographicPosition position() const { return m_position; }
    double altitude() const { return m_altitude; }
    double heading() const { return m_heading; }
    double pitch() const { return m_pitch; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    double tilt() const; // degrees from straight down
    double resolution() const; // Mercator metres per pixel at the centre
    // The view, in perspective with the pitch's tilt when tilted is true.
    MapContext context(bool tilted = false) const;

    void start(Motion motion, qint64 nowMs);
    // Advances the motion to nowMs; true when the view changed.
    bool update(qint64 nowMs);
    // Advances to nowMs, then stops; true when something was moving.
    bool stop(qint64 nowMs);
    bool moving() const { return m_motion != None; }

private:
    GeographicPosition m_position { 46.24, -93.65 };
    double m_altitude = 2.0e7;
    double m_heading = 0.0;
    double m_pitch = 0.0;
    int m_width = 1;
    int m_height = 1;
    Motion m_motion = None;
    qint64 m_motionStart = 0;
    qint64 m_lastUpdate = 0;
};

} // namespace navsdk
