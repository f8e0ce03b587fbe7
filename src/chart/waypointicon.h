#pragma once

#include "basicshapes.h"
#include "settings/basiccolors.h"

#include <QImage>
#include <QObject>

#include <array>
#include <mutex>

// The waypoint icons, 19 × 19 pixels, drawn on first use and cached by icon
// key (colour + 16 × shape, 0–79; 80 is blank). Read by the GUI thread and
// the chart's render thread, hence the mutex.
class WaypointIcon : public QObject
{
    Q_OBJECT
public:
    static constexpr int iconSize = 19;
    static constexpr int blankKey = BasicColors::count * BasicShapes::count;
    static constexpr int keyCount = blankKey + 1;

    QImage getImage(int key);
    QImage getImage(BasicShapes shape, BasicColors color);

    static int iconKey(BasicShapes shape, BasicColors color)
    {
        return color.index() + BasicColors::count * shape.index();
    }
    // Draws the icon of a key; keys of 80 and above are left transparent.
    static QImage createImage(int key);

private:
    std::mutex m_mutex;
    std::array<QImage, keyCount> m_images;
};

extern WaypointIcon _waypointIcon;
