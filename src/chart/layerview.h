#pragma once

#include "gps/geolocation.h"

#include <QPointF>

#include <cmath>
#include <functional>

// What a map layer needs of the chart view it draws into: the view's
// geographic corners and the conversion of a position to a pixel of the
// image being drawn. The chart engine's map context fills one per render.
struct LayerView
{
    GeoLocation lowerLeft;
    GeoLocation upperRight;
    std::function<QPointF(const GeoLocation &)> toPixel;

    // The corners in 1e-7 degree units, cut toward zero.
    GeoRect extents() const
    {
        return GeoRect(
            { int32_t(std::trunc(lowerLeft.lat * 1e7)), int32_t(std::trunc(lowerLeft.lon * 1e7)) },
            { int32_t(std::trunc(upperRight.lat * 1e7)),
              int32_t(std::trunc(upperRight.lon * 1e7)) });
    }
    QPointF pixel(const GeoPos2D &position) const
    {
        return toPixel({ position.lat / 1e7, position.lon / 1e7 });
    }
    bool isValid() const { return bool(toPixel); }
};
