#pragma once

#include "tilerasterizer.h"

#include <QImage>

#include <cstdint>

namespace navsdk {

class StationObject;

// A chart object's symbol as a small picture of a fixed size in screen
// pixels, whatever the zoom: a shape per object type from the symbol set,
// 1.6 times larger in easy view; with dynamic icons a tide or current
// station shows its state at the style's time. The picture is centred on the
// object's position (ARGB32, premultiplied).
QImage paintObjectSymbol(uint8_t type, const ChartStyle &style,
                         const StationObject *station = nullptr);

} // namespace navsdk
