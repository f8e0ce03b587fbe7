#include "autorange.h"

#include "settings/usersettings.h"

namespace {
// The down threshold of an index is 82.5 % of the next smaller range, the
// up threshold 87.5 % of its own range; nothing is deeper than the last.
struct Range
{
    float meters;
    float down;
    float up;
};

// Per unit (feet, metres): 10..300 ft and 3..100 m, in metres.
constexpr Range ranges[2][AutoRange::rangeCount] = {
    {
        { 3.048f, 0.0f, 2.667f },
        { 6.096f, 2.5146f, 5.334f },
        { 12.192f, 5.0292f, 10.668f },
        { 18.288f, 10.0584f, 16.002f },
        { 24.384f, 15.0876f, 21.336f },
        { 36.576f, 20.1168f, 32.004f },
        { 54.864f, 30.1752f, 48.006f },
        { 73.152f, 45.2628f, 64.008f },
        { 91.44f, 60.3504f, 10000.0f },
    },
    {
        { 3.0f, 0.0f, 2.625f },
        { 6.0f, 2.475f, 5.25f },
        { 12.0f, 4.95f, 10.5f },
        { 20.0f, 9.9f, 17.5f },
        { 30.0f, 16.5f, 26.25f },
        { 40.0f, 24.75f, 35.0f },
        { 60.0f, 33.0f, 52.5f },
        { 80.0f, 49.5f, 70.0f },
        { 100.0f, 66.0f, 10000.0f },
    },
};

// Limits in the unit itself: feet, metres.
constexpr int minSonarRanges[2] = { 10, 3 };
constexpr int maxSonarRanges[2] = { 300, 100 };

// Dynamic range: about this much water below the bottom, replaced only when
// off by more than the tolerance.
constexpr float dynamicFactor = 1.2f;
constexpr float dynamicTolerance = 0.03f;

// The sonar process's test for a known depth.
constexpr float minKnownDepth = 0.1f;

const Range &range(int units, int index)
{
    return ranges[units == Units::Meters ? 1 : 0][qBound(0, index, AutoRange::rangeCount - 1)];
}

float limitMeters(const int (&limits)[2], int units)
{
    return units == Units::Meters ? float(limits[1]) : Units::feetToMeters(float(limits[0]));
}
} // namespace

AutoRange::AutoRange()
{
    // The menu may follow the range through queued connections.
    qRegisterMetaType<AutoRange::Ranges>();
    reset();
}

void AutoRange::reset()
{
    m_viewRange = -1.0f;
    holdCounters();
    update(0.0f);
}

void AutoRange::holdCounters()
{
    // Armed so that a switch follows at once when tracking resumes.
    m_downCount = downFrames;
    m_upCount = upFrames;
}

void AutoRange::update(float depthMeters)
{
    const float r
        = _userSettings.rangeDynamic() ? dynamicRange(depthMeters) : fixedRange(depthMeters);
    const float rounded = Units::userRoundedMeters(boundedRange(r));
    if (qAbs(rounded - m_viewRange) > 0.01f) {
        m_viewRange = rounded;
        emit signalRange(m_viewRange, _userSettings.rangeIndex());
    }
}

float AutoRange::fixedRange(float d)
{
    if (!_userSettings.rangeAuto() || !(d > minKnownDepth)) {
        holdCounters();
        return indexedRangeMeters();
    }
    const int units = getIntLengthUnits();
    int i = qBound(minRangeIndex, int(_userSettings.rangeIndex()), maxRangeIndex);
    // Deeper: several steps in one frame once the count has run out.
    for (;;) {
        if (d < upThreshold(units, i)) {
            m_upCount = 0;
            break;
        }
        if (m_upCount < upFrames) {
            ++m_upCount;
            break;
        }
        if (i >= maxRangeIndex || ++i == maxRangeIndex)
            break;
    }
    // Shallower, from where the climb ended.
    for (;;) {
        if (d > downThreshold(units, i)) {
            m_downCount = 0;
            break;
        }
        if (m_downCount < downFrames) {
            ++m_downCount;
            break;
        }
        if (i <= minRangeIndex || --i == minRangeIndex)
            break;
    }
    _userSettings.setRangeIndex(Ranges(i));
    return indexedRangeMeters();
}

float AutoRange::dynamicRange(float d)
{
    if (!_userSettings.rangeAuto() || !(d > minKnownDepth)) {
        holdCounters();
        return _userSettings.dynamicRangeMeters();
    }
    const float target = boundedRange(dynamicFactor * d);
    float candidate = m_viewRange;
    if (m_viewRange < (1.0f - dynamicTolerance) * target
        || m_viewRange > (1.0f + dynamicTolerance) * target)
        candidate = (target + 0.05f) * 10.0f * 0.1f;
    _userSettings.setDynamicRangeMeters(Units::userRoundedMeters(candidate));
    return _userSettings.dynamicRangeMeters();
}

float AutoRange::indexedRangeMeters()
{
    return rangeMeters(getIntLengthUnits(), _userSettings.rangeIndex());
}

float AutoRange::rangeMeters(int units, int index)
{
    return range(units, index).meters;
}

float AutoRange::downThreshold(int units, int index)
{
    return range(units, index).down;
}

float AutoRange::upThreshold(int units, int index)
{
    return range(units, index).up;
}

int AutoRange::minSonarRange(int units)
{
    return minSonarRanges[units == Units::Meters ? 1 : 0];
}

int AutoRange::maxSonarRange(int units)
{
    return maxSonarRanges[units == Units::Meters ? 1 : 0];
}

float AutoRange::minRangeMeters()
{
    return minRangeMeters(getIntLengthUnits());
}

float AutoRange::maxRangeMeters()
{
    return maxRangeMeters(getIntLengthUnits());
}

float AutoRange::minRangeMeters(int units)
{
    return limitMeters(minSonarRanges, units);
}

float AutoRange::maxRangeMeters(int units)
{
    return limitMeters(maxSonarRanges, units);
}

float AutoRange::boundedRange(float rangeMeters)
{
    return qBound(minRangeMeters(), rangeMeters, maxRangeMeters());
}

int AutoRange::getIntLengthUnits()
{
    const int units = _userSettings.lengthUnits();
    return units > Units::Meters ? Units::Feet : units;
}
