/*
 * Maps Mercator metres to screen pixels for a view centred on (centerX, centerY) at resolution
 * metres a pixel, turned so the heading points up, and optionally tilted with perspective. A map
 * point is scaled and rotated into ground pixels, then groundToScreen projects it. The reverse
 * path runs screenToGround and then the inverse rotation. The constructor precomputes every trig
 * value and the focal length, and nothing changes them afterwards.
 */
#include "navsdk/mapcontext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace navsdk {

namespace {
// Half of the 45-degree vertical view; the focal length is derived from it.
const double kHalfFovTan = std::tan(22.5 * M_PI / 180.0);
// Points behind the camera stay this near it: far below the view.
constexpr double kNearestDepth = 0.02;
} // namespace

// A resolution of zero or below becomes 1, and sizes are at least one pixel. A NaN tilt becomes 0,
// and others are clamped to [0, kMaxTilt]. At a height of 800 the focal length is 400 /
// tan(22.5°), about 966 px.
MapContext::MapContext(double centerX, double centerY, double resolution, double headingDeg,
                       int width, int height, double tiltDeg)
    : m_cx(centerX)
    , m_cy(centerY)
    , m_resolution(resolution > 0 ? resolution : 1.0)
    , m_heading(headingDeg)
    , m_cos(std::cos(headingDeg * M_PI / 180.0))
    , m_sin(std::sin(headingDeg * M_PI / 180.0))
    , m_width(std::max(width, 1))
    , m_height(std::max(height, 1))
    , m_tilt(std::isfinite(tiltDeg) ? std::clamp(tiltDeg, 0.0, kMaxTilt) : 0.0)
    , m_tiltCos(std::cos(m_tilt * M_PI / 180.0))
    , m_tiltSin(std::sin(m_tilt * M_PI / 180.0))
    , m_focal(m_height / 2.0 / kHalfFovTan)
{
    if (m_tilt > 0)
        m_farEdge = m_height / 2.0 - m_focal * m_tiltCos / m_tiltSin * (1.0 - 1.0 / kFarDepth);
}

double MapContext::GetHorizon() const
{
    if (m_tilt <= 0)
        return -std::numeric_limits<double>::infinity();
    // The row that ground infinitely far ahead approaches: the centre minus focal × cot(tilt).
    return m_height / 2.0 - m_focal * m_tiltCos / m_tiltSin;
}

double MapContext::DepthOf(double east, double north) const
{
    // gy is the screen-down component of an (east, north) offset turned by the heading. The result
    // is depth relative to the centre, which is always 1 when untilted.
    const double gy = -east * m_sin - north * m_cos;
    return std::max(kNearestDepth, 1.0 - gy * m_tiltSin / m_focal);
}

// The camera stands m_focal pixels from the centre, leaning m_tilt toward
// the viewer: a ground point gy below the centre is at depth f - gy sin t
// and shows f / depth times as large as at the centre.
void MapContext::groundToScreen(double gx, double gy, double &x, double &y) const
{
    if (m_tilt <= 0) {
        x = m_width / 2.0 + gx;
        y = m_height / 2.0 + gy;
        return;
    }
    // The floor keeps points behind the camera from flipping sign or dividing by zero.
    const double depth = std::max(kNearestDepth * m_focal, m_focal - gy * m_tiltSin);
    x = m_width / 2.0 + m_focal * gx / depth;
    y = m_height / 2.0 + m_focal * gy * m_tiltCos / depth;
}

void MapContext::screenToGround(double x, double y, double &gx, double &gy) const
{
    const double sx = x - m_width / 2.0;
    if (m_tilt <= 0) {
        gx = sx;
        gy = y - m_height / 2.0;
        return;
    }
    // Clamping at m_farEdge keeps rows near or above the horizon from mapping to infinitely
    // distant ground.
    const double sy = std::max(y, m_farEdge) - m_height / 2.0;
    // Inverse of groundToScreen: solving sy = f·gy·cos t / (f − gy·sin t) for gy.
    gy = sy * m_focal / (m_focal * m_tiltCos + sy * m_tiltSin);
    gx = sx * (m_focal - gy * m_tiltSin) / m_focal;
}

// The heading's bearing points up: a map offset (east, north) turns by the
// heading into screen pixels (x right, y down).
void MapContext::ConvertMMToPixel(double mmX, double mmY, double &x, double &y) const
{
    const double ux = (mmX - m_cx) / m_resolution;
    // Mercator north is up, while pixel y grows down.
    const double uy = -(mmY - m_cy) / m_resolution;
    groundToScreen(ux * m_cos + uy * m_sin, -ux * m_sin + uy * m_cos, x, y);
}

void MapContext::ConvertPixelToMM(double x, double y, double &mmX, double &mmY) const
{
    double sx, sy;
    screenToGround(x, y, sx, sy);
    const double ux = sx * m_cos - sy * m_sin;
    const double uy = sx * m_sin + sy * m_cos;
    mmX = m_cx + ux * m_resolution;
    mmY = m_cy - uy * m_resolution;
}

void MapContext::ConvertLatLonToPixel(double latDeg, double lonDeg, double &x, double &y) const
{
    ConvertMMToPixel(LongitudeToMM(lonDeg), LatitudeToMM(latDeg), x, y);
}

void MapContext::ConvertLatLonToPixel(const GeographicPosition &pos, double &x, double &y) const
{
    ConvertMMToPixel(pos.GetMMX(), pos.GetMMY(), x, y);
}

GeographicPosition MapContext::ConvertPixelToLatLon(double x, double y) const
{
    double mx, my;
    ConvertPixelToMM(x, y, mx, my);
    GeographicPosition pos;
    pos.SetMM(mx, my);
    return pos;
}

GeographicRect MapContext::GetGeographicExtents() const
{
    // Extents come from the four screen corners; when tilted, the top corners are first clamped to
    // the far edge.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    const double xs[2] = { 0.0, double(m_width) };
    const double ys[2] = { 0.0, double(m_height) };
    for (double px : xs)
        for (double py : ys) {
            double mx, my;
            ConvertPixelToMM(px, py, mx, my);
            minX = std::min(minX, mx);
            maxX = std::max(maxX, mx);
            minY = std::min(minY, my);
            maxY = std::max(maxY, my);
        }
    double west = MMToLongitude(minX), east = MMToLongitude(maxX);
    if (east - west >= 360.0) {
        west = -180.0;
        east = 180.0;
    } else {
        // Puts longitudes into [-180, 180): 190 becomes -170. West may then exceed east, which
        // GeographicRect reads as crossing the antimeridian.
        auto wrap = [](double lon) { return lon - 360.0 * std::floor((lon + 180.0) / 360.0); };
        west = wrap(west);
        east = wrap(east);
    }
    return GeographicRect(GeographicPosition(MMToLatitude(minY), west),
                          GeographicPosition(MMToLatitude(maxY), east));
}

} // namespace navsdk
