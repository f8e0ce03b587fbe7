#pragma once

#include "basicshapes.h"
#include "settings/basiccolors.h"

#include <QImage>
#include <QObject>

#include <array>
#include <mutex>

// The waypoint icons, 19 × 19 pixels, drawn on first use and cached by icon
// key (colour + 16 × shape, 0–79; 80 is blank) and by day or night. Read by
// the GUI thread and the chart's render thread, hence the mutex.
class WaypointIcon : public QObject
{
    Q_OBJECT
public:
    static constexpr int iconSize = 19;
    static constexpr int blankKey = BasicColors::count * BasicShapes::count;
    static constexpr int keyCount = blankKey + 1;

    QImage getImage(int key);
    QImage getImage(BasicShapes shape, BasicColors color);
    // The icon as the night chart shows it.
    QImage getNightImage(int key);

    static int iconKey(BasicShapes shape, BasicColors color)
    {
        return color.index() + BasicColors::count * shape.index();
    }
    // Draws the icon of a key; keys of 80 and above are left transparent.
    // At night the colour is dimmed as the night chart is, and a rim in the
    // night chart's coast colour keeps dark icons apart from the dark water.
    static QImage createImage(int key, bool night = false);
    static QColor nightColor(const QColor &day);

private:
    QImage cached(int key, bool night);

    std::mutex m_mutex;
    std::array<QImage, 2 * keyCount> m_images; // the day's, then the night's
};

extern WaypointIcon _waypointIcon;
