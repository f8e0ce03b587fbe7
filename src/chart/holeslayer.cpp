/*
 * Turns a list of holes into chart billboards. setHoles ages each hole against a given time,
 * builds its ring key, depth label and priority, and swaps the result in under the mutex. The
 * render side copies the holes that fall inside the view under the same lock, and adds the night
 * offset to each key as it reads it, so a palette change needs only a redraw. ring paints the
 * image for each of the six keys.
 */
#include "holeslayer.h"

#include "holetext.h"

#include <QPainter>

HolesLayer::HolesLayer()
    : MapLayer(HoleLayer, QStringLiteral("Map holes"))
{
    setEnabled(true);
}

HolesLayer::Age HolesLayer::ageOf(qint64 markedUtc, qint64 nowUtc, int utcOffsetMinutes)
{
    // Age goes by local calendar day, not elapsed time, so a hole marked at 23:50 is Season at
    // 00:10 the next day, and a mark later than now counts as Today. With seasonDays at 150, a
    // hole marked 150 days ago is still Season; at 151 days it is Older.
    const QDate marked = HoleText::localDay(markedUtc, utcOffsetMinutes);
    const QDate today = HoleText::localDay(nowUtc, utcOffsetMinutes);
    if (marked >= today)
        return Today;
    return marked.daysTo(today) <= seasonDays ? Season : Older;
}

QImage HolesLayer::ring(int key)
{
    QImage image(iconSize, iconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Keys outside 0–5 give a fully transparent image.
    if (key < 0 || key > 5)
        return image;
    const bool night = key >= 3;
    static const int alpha[] = { 255, 150, 80 };
    // Day: dark water in white ice. Night: the dim amber and brown of the
    // night palette, nothing bright.
    QColor rim = night ? QColor(0xc8, 0xb2, 0x84) : QColor(0x0b, 0x3d, 0x91);
    QColor water = night ? QColor(0x26, 0x22, 0x1a) : QColor(0x12, 0x1e, 0x2e);
    QColor ice = night ? QColor(0x4a, 0x40, 0x30) : QColor(255, 255, 255);
    for (QColor *c : { &rim, &water, &ice })
        c->setAlpha(alpha[key % 3]);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ice, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(1.5, 1.5, iconSize - 3, iconSize - 3));
    painter.setPen(QPen(rim, 2));
    painter.setBrush(water);
    painter.drawEllipse(QRectF(3.5, 3.5, iconSize - 7, iconSize - 7));
    return image;
}

void HolesLayer::setHoles(const QVector<Hole> &holes, qint64 nowUtc, int utcOffsetMinutes)
{
    QVector<HoleBillboard> shown;
    QSet<QString> names;
    shown.reserve(holes.size());
    for (const Hole &h : holes) {
        const Age age = ageOf(h.markedUtc, nowUtc, utcOffsetMinutes);
        // Keys are stored without the night offset. The priority 2 - age puts Today at 2 and Older
        // at 0. A hole without a depth gets an empty label.
        shown.append({ iconKey(age, false), h.position,
                       h.hasDepth() ? HoleText::depth(h) : QString(), 2 - int(age) });
        names.insert(h.name);
    }
    {
        // Building outside the lock keeps the render thread waiting only for the two swaps. The
        // old lists are freed when shown and names go out of scope.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holes.swap(shown);
        m_names.swap(names);
    }
    fullMapUpdate();
}

bool HolesLayer::isHole(const QString &name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_names.contains(name);
}

void HolesLayer::slotNightMode(bool night)
{
    m_night = night;
    fullMapUpdate();
}

QVector<HoleBillboard> HolesLayer::GetBillboardObjects(const LayerView &view) const
{
    QVector<HoleBillboard> inside;
    const GeoRect extents = view.extents();
    const int nightOffset = m_night ? 3 : 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const HoleBillboard &b : m_holes) {
        if (!GeoRect(b.position, b.position).isWithinRect(extents))
            continue;
        inside.append(b);
        inside.last().iconKey += nightOffset;
    }
    return inside;
}

std::vector<navsdk::OemBillboard> HolesLayer::GetBillboardObjects(const navsdk::MapContext &context)
{
    std::vector<navsdk::OemBillboard> out;
    if (!isEnabled())
        return out;
    for (const HoleBillboard &b : GetBillboardObjects(layerView(context))) {
        navsdk::OemBillboard billboard;
        billboard.layerType = layerType();
        billboard.iconKey = b.iconKey;
        billboard.position.Set(b.position.lat / 1e7, b.position.lon / 1e7);
        billboard.label = b.label;
        billboard.priority = b.priority;
        out.push_back(billboard);
    }
    return out;
}
