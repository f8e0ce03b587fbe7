#pragma once

#include "navsdk/geo.h"

namespace navsdk {

// One view of the chart as the viewer draws it: the centre, the scale in
// Mercator metres per pixel, the heading (degrees clockwise; the chart turns
// the other way on screen) and the size in pixels. Handed to the overlay and
// billboard callbacks so that they draw in the frame's own geometry. A
// default-constructed context is an empty 1 x 1 view of (0, 0).
class MapContext
{
public:
    MapContext() = default;
    MapContext(double centerX, double centerY, double resolution, double headingDeg, int width,
               int height);

    // Pixel of a position (x right, y down); positions off screen give
    // pixels outside [0, width) x [0, height).
    void ConvertLatLonToPixel(double latDeg, double lonDeg, double &x, double &y) const;
    void ConvertLatLonToPixel(const GeographicPosition &pos, double &x, double &y) const;
    void ConvertMMToPixel(double mmX, double mmY, double &x, double &y) const;
    void ConvertPixelToMM(double x, double y, double &mmX, double &mmY) const;
    GeographicPosition ConvertPixelToLatLon(double x, double y) const;

    // The latitude/longitude box holding the whole (possibly turned) view.
    GeographicRect GetGeographicExtents() const;

    double GetCenterMMX() const { return m_cx; }
    double GetCenterMMY() const { return m_cy; }
    double GetResolution() const { return m_resolution; }
    double GetHeading() const { return m_heading; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    double m_cx = 0.0;
    double m_cy = 0.0;
    double m_resolution = 1.0;
    double m_heading = 0.0;
    double m_cos = 1.0;
    double m_sin = 0.0;
    int m_width = 1;
    int m_height = 1;
};

} // namespace navsdk
