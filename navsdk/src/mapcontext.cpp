#include "navsdk/mapcontext.h"

#include <algorithm>
#include <cmath>

namespace navsdk {

MapContext::MapContext(double centerX, double centerY, double resolution, double headingDeg,
                       int width, int height)
    : m_cx(centerX)
    , m_cy(centerY)
    , m_resolution(resolution > 0 ? resolution : 1.0)
    , m_heading(headingDeg)
    , m_cos(std::cos(headingDeg * M_PI / 180.0))
    , m_sin(std::sin(headingDeg * M_PI / 180.0))
    , m_width(std::max(width, 1))
    , m_height(std::max(height, 1))
{
}

// The heading's bearing points up: a map offset (east, north) turns by the
// heading into screen pixels (x right, y down).
void MapContext::ConvertMMToPixel(double mmX, double mmY, double &x, double &y) const
{
    const double ux = (mmX - m_cx) / m_resolution;
    const double uy = -(mmY - m_cy) / m_resolution;
    x = m_width / 2.0 + ux * m_cos + uy * m_sin;
    y = m_height / 2.0 - ux * m_sin + uy * m_cos;
}

void MapContext::ConvertPixelToMM(double x, double y, double &mmX, double &mmY) const
{
    const double sx = x - m_width / 2.0;
    const double sy = y - m_height / 2.0;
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
        auto wrap = [](double lon) { return lon - 360.0 * std::floor((lon + 180.0) / 360.0); };
        west = wrap(west);
        east = wrap(east);
    }
    return GeographicRect(GeographicPosition(MMToLatitude(minY), west),
                          GeographicPosition(MMToLatitude(maxY), east));
}

} // namespace navsdk
