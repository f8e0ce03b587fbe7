#pragma once

#include "settings/units.h"

#include <QObject>

// Chooses the main view range once per frame: one of nine fixed ranges per
// length unit, stepped with hysteresis and debouncing as the bottom moves,
// or in dynamic mode about 1.2 times the depth. The chosen range index and
// dynamic range are written back to the user settings.
class AutoRange : public QObject
{
    Q_OBJECT
public:
    enum Ranges : int {
        Range0 = 0,
        Range1,
        Range2,
        Range3,
        Range4,
        Range5,
        Range6,
        Range7,
        Range8,
    };
    Q_ENUM(Ranges)

    static constexpr int rangeCount = 9;
    static constexpr int minRangeIndex = Range0;
    static constexpr int maxRangeIndex = Range8;
    // Frames the bottom must stay past a threshold before the range steps.
    static constexpr unsigned upFrames = 5;
    static constexpr unsigned downFrames = 40;

    AutoRange();

    void reset();
    // depthMeters is the display depth: water depth plus transducer offset.
    void update(float depthMeters);
    float viewRange() const { return m_viewRange; }

    // The fixed range of the user's unit and range index, in metres.
    static float indexedRangeMeters();
    static float rangeMeters(int units, int index);
    // (down, up) thresholds of a range index, in metres.
    static float downThreshold(int units, int index);
    static float upThreshold(int units, int index);

    // Limits in the unit itself (feet or metres), for the range slider.
    static int minSonarRange(int units);
    static int maxSonarRange(int units);
    // Limits of the user's unit (or the given one), in metres.
    static float minRangeMeters();
    static float maxRangeMeters();
    static float boundedRange(float rangeMeters);
    static float minRangeMeters(int units);
    static float maxRangeMeters(int units);
    static int getIntLengthUnits();

signals:
    void signalRange(float rangeMeters, AutoRange::Ranges rangeIndex);

private:
    float fixedRange(float depthMeters);
    float dynamicRange(float depthMeters);
    void holdCounters();

    float m_viewRange = -1.0f;
    unsigned m_downCount = downFrames;
    unsigned m_upCount = upFrames;
};

extern AutoRange _autoRange;
