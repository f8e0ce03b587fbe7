#pragma once

#include "gps/geolocation.h"

#include <algorithm>

// Steering to a go-to destination: how far and which way it lies from the
// boat, where the arrow points, and how close the boat is. The arrow is
// relative to the course over ground while the boat moves; a standing
// receiver's course is noise, so then it is relative to north.
class GoSteering
{
public:
    // Slower than this the boat stands (a walk is about 4 km/h).
    static constexpr float movingKmh = 1.0f;
    // The close-up and the large readout take over from here.
    static constexpr double fineApproachMetres = 30.0;
    static constexpr double arrivalMetres = 5.0;
    // A spot known better than the fix still needs a circle one can reach.
    static constexpr double minArrivalMetres = 1.5;
    // The arrival tone sounds again only after the boat has been this far
    // out: a fix wandering across the arrival circle rings it once.
    static constexpr double rearmMetres = 10.0;

    enum Approach { Far, Fine, Arrived };

    struct Steer
    {
        double distanceMetres = 0.0;
        // True bearing from the boat to the destination, 0 to 360.
        double bearingDeg = 0.0;
        // Clockwise from the course (or from north), -180 to 180.
        double arrowDeg = 0.0;
        bool fromNorth = true;
        Approach approach = Far;
        // The destination's offset from the boat.
        double eastMetres = 0.0;
        double northMetres = 0.0;
    };

    // A spot with an error of its own (a hole's averaged position) is
    // reached within that error; others within arrivalMetres.
    static double arrivalRadius(double spotErrorMetres)
    {
        return spotErrorMetres > 0.0 ? std::max(spotErrorMetres, minArrivalMetres) : arrivalMetres;
    }

    static Steer steer(const GeoPos2D &boat, const GeoPos2D &destination, float courseDeg,
                       float speedKmh, double arrivalRadiusMetres = arrivalMetres);

    // True the first time the boat is within the arrival radius, and again
    // only after it has left beyond the rearm radius (or twice the arrival
    // radius) and come back.
    bool arrivalTone(double distanceMetres, double arrivalRadiusMetres = arrivalMetres);
    // A new destination: its arrival sounds.
    void rearm() { m_armed = true; }

private:
    bool m_armed = true;
};
