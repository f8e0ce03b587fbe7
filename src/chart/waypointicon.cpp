#include "waypointicon.h"

#include <QPainter>
#include <QPolygon>

QImage WaypointIcon::createImage(int key)
{
    QImage image(iconSize, iconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (key < 0 || key >= blankKey)
        return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = BasicColors(uint8_t(key % BasicColors::count)).toQColor();
    painter.setPen(color);
    painter.setBrush(color);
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
    if (key < 0 || key >= keyCount)
        key = blankKey;
    std::lock_guard<std::mutex> lock(m_mutex);
    QImage &cached = m_images[size_t(key)];
    if (cached.isNull())
        cached = createImage(key);
    return cached;
}

QImage WaypointIcon::getImage(BasicShapes shape, BasicColors color)
{
    return getImage(iconKey(shape, color));
}
