#include "replaytrack.h"

bool ReplayTrack::append(const GeoPos2D &position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_points.size() >= maxPoints || (!m_points.empty() && m_points.back() == position))
        return false;
    m_points.push_back(position);
    return true;
}

void ReplayTrack::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The memory goes too: a replay may have held a day's fixes.
    std::vector<GeoPos2D>().swap(m_points);
}

bool ReplayTrack::isEmpty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_points.empty();
}
