#pragma once

#include "navsdk/geo.h"

#include <algorithm>
#include <limits>

namespace navsdk {

// One view of the chart as the viewer draws it: the centre, the scale in
// Mercator metres per pixel at the centre, the heading (degrees clockwise;
// the chart turns the other way on screen), the size in pixels and the tilt.
// Handed to the overlay and billboard callbacks so that they draw in the
// frame's own geometry. A default-constructed context is an empty 1 x 1 view
// of (0, 0).
//
// Tilted (3D), the camera looks at the centre from the altitude's distance,
// leaning tiltDeg from straight down toward the top of the view: the ground
// is drawn in perspective, finer toward the bottom, and ends kFarDepth times
// the centre's distance away, below the horizon; above that row is sky.
class MapContext
{
public:
    static constexpr double kMaxTilt = 80.0;
    static constexpr double kFarDepth = 8.0;

    MapContext() = default;
    MapContext(double centerX, double centerY, double resolution, double headingDeg, int width,
               int height, double tiltDeg = 0.0);

    // Pixel of a position (x right, y down); positions off screen give
    // pixels outside [0, width) x [0, height), those behind the camera
    // pixels far below the view.
    void ConvertLatLonToPixel(double latDeg, double lonDeg, double &x, double &y) const;
    void ConvertLatLonToPixel(const GeographicPosition &pos, double &x, double &y) const;
    void ConvertMMToPixel(double mmX, double mmY, double &x, double &y) const;
    // A pixel above the ground's far edge (GetFarEdge) gives the point of
    // the far edge in its column.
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
    double GetTilt() const { return m_tilt; }
    // The row where the drawn ground ends (negative when above the view,
    // minus infinity untilted), the same within the view (0 when the ground
    // fills it) and the horizon's row (negative when above the view).
    double GetFarEdge() const { return m_farEdge; }
    double GetGroundTop() const { return std::max(0.0, m_farEdge); }
    double GetHorizon() const;
    // The focal length in pixels: the camera's distance to the centre.
    double GetFocalLength() const { return m_focal; }
    // The depth of a ground point (pixels of the centre's scale east and
    // north of it) along the camera's axis, in focal lengths: 1 at the
    // centre, smaller toward the bottom of the view. Always 1 untilted.
    double DepthOf(double east, double north) const;

private:
    // Ground offset from the centre (pixels of the centre's scale, x right
    // and y down on the untilted view) to and from the screen.
    void groundToScreen(double gx, double gy, double &x, double &y) const;
    void screenToGround(double x, double y, double &gx, double &gy) const;

    double m_cx = 0.0;
    double m_cy = 0.0;
    double m_resolution = 1.0;
    double m_heading = 0.0;
    double m_cos = 1.0;
    double m_sin = 0.0;
    int m_width = 1;
    int m_height = 1;
    double m_tilt = 0.0;
    double m_tiltCos = 1.0;
    double m_tiltSin = 0.0;
    double m_focal = 1.0;
    double m_farEdge = -std::numeric_limits<double>::infinity();
};

} // namespace navsdk
