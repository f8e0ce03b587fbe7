#include "autozoom.h"

#include "settings/usersettings.h"

#include <cmath>

namespace {
// Zoom ranges in the unit itself: feet, metres.
constexpr int zoomRanges[2][AutoZoom::rangeCount] = { { 5, 10, 20, 40 }, { 2, 3, 6, 12 } };

// The bottom may sit between these fractions of the window's height.
constexpr float lowestBottom = 0.9f;
constexpr float highestBottom = 0.6f;

constexpr float minKnownDepth = 0.1f;

float toMeters(int units, int value)
{
    return units > Units::Feet ? float(value) : Units::feetToMeters(float(value));
}
} // namespace

AutoZoom::AutoZoom() = default;

void AutoZoom::holdCounters()
{
    m_downCount = downFrames;
    m_upCount = upFrames;
}

void AutoZoom::update(float depthMeters)
{
    const float zr = indexedRangeMeters();
    if (qAbs(zr - m_range) > 0.01f) {
        m_range = zr;
        emit signalZoomRange(zr);
    }

    float z = m_depth;
    if (!_userSettings.zoomDepthAuto()) {
        z = Units::userRoundedMeters(_userSettings.zoomDepthMeters());
        holdCounters();
    } else if (!(depthMeters > minKnownDepth)) {
        holdCounters();
    } else {
        z = autoDepth(depthMeters, zr);
    }

    if (qAbs(z - m_depth) > 0.01f) {
        m_depth = z;
        emit signalZoomDepth(z);
    }
}

float AutoZoom::autoDepth(float d, float zr)
{
    const float z0 = m_depth;
    float z = z0;
    // Bottom in the lowest tenth of the window or below it.
    if (z0 + lowestBottom * zr <= d) {
        if (m_upCount < upFrames)
            ++m_upCount;
        else
            z = recentred(d, zr);
    } else {
        m_upCount = 0;
    }
    // Bottom in the upper 60 % of the window or above it.
    if (z0 + highestBottom * zr < d) {
        m_downCount = 0;
    } else if (m_downCount < downFrames) {
        ++m_downCount;
    } else {
        z = recentred(d, zr);
    }
    z = boundedDepth(z);
    _userSettings.setZoomDepthMeters(z);
    return z;
}

float AutoZoom::recentred(float d, float zr) const
{
    const float z = d - bottomAt * zr;
    // Whole feet, or half metres: depths the zoom bar and the zoom scale
    // write exactly, and fine enough to keep the bottom between 60 % and
    // 90 % of the smallest (2 m) window.
    return _userSettings.lengthUnits() == Units::Feet ? Units::userRoundedMeters(z)
                                                      : std::round(2.0f * z) / 2.0f;
}

int AutoZoom::indexedRange(int units, int index)
{
    return zoomRanges[units > Units::Feet ? 1 : 0][qBound(0, index, rangeCount - 1)];
}

float AutoZoom::indexedRangeMeters()
{
    const int units = _userSettings.lengthUnits();
    return toMeters(units, indexedRange(units, _userSettings.zoomRangeIndex()));
}

float AutoZoom::minRange()
{
    const int units = _userSettings.lengthUnits();
    return toMeters(units, indexedRange(units, minRangeIndex));
}

float AutoZoom::maxRange()
{
    const int units = _userSettings.lengthUnits();
    return toMeters(units, indexedRange(units, maxRangeIndex));
}

float AutoZoom::boundedRange(float rangeMeters)
{
    return qBound(minRange(), rangeMeters, maxRange());
}

float AutoZoom::boundedDepth(float depthMeters)
{
    return qBound(minDepth(), depthMeters, maxDepth());
}
