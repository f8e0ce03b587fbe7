/*
 * Draws and caches the waypoint icons. getImage and getNightImage both go through cached, which
 * maps out-of-range keys to blankKey and, under the mutex, draws an icon with createImage only the
 * first time it is asked for. The icon is then kept in the day or night half of m_images. A key
 * splits into a colour, the key modulo BasicColors::count, and a shape, the key divided by it.
 */
#include "waypointicon.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

namespace {
// The night chart's coast line.
const QColor nightRim(0x8a, 0x74, 0x4c);
} // namespace

// The value is scaled by nightRim's value out of 255, so a colour of full value comes out exactly
// as bright as the rim while its saturation is kept.
QColor WaypointIcon::nightColor(const QColor &day)
{
    int h, s, v;
    day.getHsv(&h, &s, &v);
    // The hue stays, so a red mark is still red; nothing outshines the coast.
    return QColor::fromHsv(h, s, v * nightRim.value() / 255);
}

QImage WaypointIcon::createImage(int key, bool night)
{
    QImage image(iconSize, iconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The blank key and any key out of range are left fully transparent.
    if (key < 0 || key >= blankKey)
        return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor day = BasicColors(uint8_t(key % BasicColors::count)).toQColor();
    const QColor color = night ? nightColor(day) : day;
    painter.setPen(night ? QPen(nightRim, 2) : QPen(color));
    painter.setBrush(color);
    // Any shape index other than the four listed is drawn as a circle.
    switch (key / BasicColors::count) {
    case BasicShapes::Square:
        painter.drawPolygon(QPolygon({ { 18, 0 }, { 18, 18 }, { 0, 18 }, { 0, 0 } }));
        break;
    case BasicShapes::Diamond:
        painter.drawPolygon(QPolygon({ { 9, 0 }, { 18, 9 }, { 9, 18 }, { 0, 9 } }));
        break;
    case BasicShapes::Triangle:
        painter.drawPolygon(QPolygon({ { 9, 0 }, { 17, 14 }, { 1, 14 } }));
        break;
    case BasicShapes::Hexagon:
        painter.drawPolygon(
            QPolygon({ { 9, 0 }, { 17, 5 }, { 17, 13 }, { 9, 18 }, { 1, 13 }, { 1, 5 } }));
        break;
    default:
        painter.drawEllipse(QRect(QPoint(1, 1), QPoint(17, 17)));
        break;
    }
    return image;
}

QImage WaypointIcon::getImage(int key)
{
    return cached(key, false);
}

QImage WaypointIcon::getNightImage(int key)
{
    return cached(key, true);
}

// The lock is held while drawing, so two threads that ask for the same uncached icon draw it only
// once. Every out-of-range key shares blankKey's slot.
QImage WaypointIcon::cached(int key, bool night)
{
    if (key < 0 || key >= keyCount)
        key = blankKey;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Night images sit keyCount slots after the day ones, so a key k at night uses slot k +
    // keyCount.
    QImage &cached = m_images[size_t(key + (night ? keyCount : 0))];
    if (cached.isNull())
        cached = createImage(key, night);
    return cached;
}

QImage WaypointIcon::getImage(BasicShapes shape, BasicColors color)
{
    return getImage(iconKey(shape, color));
}
