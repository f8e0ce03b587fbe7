#pragma once

#include "settings/units.h"

#include <QObject>

// Chooses the zoom window (start depth and one of four zoom ranges) once per
// frame so that the bottom stays in the lower part of the zoom pictures. The
// automatic zoom depth is written back to the user settings.
class AutoZoom : public QObject
{
    Q_OBJECT
public:
    enum Ranges : int {
        Zoom0 = 0,
        Zoom1,
        Zoom2,
        Zoom3,
    };
    Q_ENUM(Ranges)

    static constexpr int rangeCount = 4;
    static constexpr int minRangeIndex = Zoom0;
    static constexpr int maxRangeIndex = Zoom3;
    // Frames the bottom must stay too deep / too shallow before the window
    // moves.
    static constexpr unsigned upFrames = 5;
    static constexpr unsigned downFrames = 10;
    // The window re-centres the bottom at this fraction of its height.
    static constexpr float bottomAt = 0.75f;

    AutoZoom();

    // depthMeters is the display depth: water depth plus transducer offset.
    void update(float depthMeters);
    float depth() const { return m_depth; }
    float range() const { return m_range; }

    // Zoom range in the unit itself (units above 0 count as metres).
    static int indexedRange(int units, int index);
    // The user's zoom range, in metres.
    static float indexedRangeMeters();
    static float minRange();
    static float maxRange();
    static float boundedRange(float rangeMeters);
    static constexpr float minDepth() { return 0.0f; }
    static constexpr float maxDepth() { return 100.0f; }
    static float boundedDepth(float depthMeters);

signals:
    void signalZoomDepth(float depthMeters);
    void signalZoomRange(float rangeMeters);

private:
    float autoDepth(float depthMeters, float zoomRange);
    float recentred(float depthMeters, float zoomRange) const;
    void holdCounters();

    unsigned m_downCount = downFrames;
    unsigned m_upCount = upFrames;
    float m_depth = -1.0f;
    float m_range = -1.0f;
};

extern AutoZoom _autoZoom;
