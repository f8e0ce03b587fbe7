#pragma once

#include <QMetaType>

// How the chart camera turns the map: north at the top, or the boat's track.
enum ViewRotationMode : int {
    NorthUp = 0,
    TrackUp = 1,
};
Q_DECLARE_METATYPE(ViewRotationMode)
