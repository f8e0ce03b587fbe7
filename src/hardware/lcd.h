#pragma once

#include <QSize>

// The built-in 800 x 480 panel and its backlight.
class Lcd
{
public:
    static QSize size() { return QSize(800, 480); }
    // Horizontal extents that must keep their proportions (the flasher's
    // circles, range scales, the sonar image) are multiplied by this.
    static constexpr double widthFactor() { return 0.9293873312564901; }
    static constexpr float frameRate() { return 64.0f; }
    static constexpr float framePeriod() { return 1.0f / 64.0f; }

    static constexpr unsigned maxBacklightLevel = 20;
    static constexpr unsigned nightBacklightLevel = 4;

    // Level 0 switches the backlight off only when allowOff is set; otherwise
    // it gives the dimmest level, 1.
    static void setBacklightBrightness(unsigned level, bool allowOff);
    // The level the backlight has now; 1 when it cannot be read.
    static int backlightBrightness();
};
