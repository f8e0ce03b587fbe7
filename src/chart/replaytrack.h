#pragma once

#include "gps/geolocation.h"

#include <mutex>
#include <vector>

// The track of a replayed recording: held in memory only, drawn on the chart
// in a style of its own while the replay plays, never written to a route
// file or any store, and forgotten when the replay ends. Grown on the GUI
// thread, drawn from the chart's render thread.
class ReplayTrack
{
public:
    // A fix a second for a day's recording; later fixes are left out.
    static constexpr size_t maxPoints = 100000;

    // False when nothing was added: the same place again, or the track full.
    bool append(const GeoPos2D &position);
    void clear();
    bool isEmpty() const;
    // Calls draw(points) with the track held still (the render thread).
    template<typename Draw> void draw(Draw draw) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        draw(m_points);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<GeoPos2D> m_points;
};
