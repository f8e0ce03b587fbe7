#include "objectsymbol.h"

#include "navsdk/chartobject.h"
#include "navsdk/enums.h"
#include "navsdk/tidestation.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace navsdk {

namespace {

const QColor kPortColor(200, 30, 140);
const QColor kTideColor(30, 90, 200);
const QColor kCurrentColor(20, 150, 90);
const QColor kPhotoColor(230, 120, 20);

// A shape per object type, so that each kind can be told at a glance; the
// symbol set chooses the shapes. USA: port disc, tide and current diamonds,
// photo square. International: port ring, tide triangle, current arrow head,
// photo disc.
void drawShape(QPainter &p, uint8_t type, const ChartStyle &style, const ChartColors &colors,
               double scale)
{
    const bool usa = style.symbol == eSymbolUSA;
    p.setPen(QPen(colors.halo, 1.5));
    const auto poly = [&](std::initializer_list<QPointF> points) {
        QPolygonF shape;
        for (const QPointF &point : points)
            shape << point * scale;
        p.drawPolygon(shape);
    };
    switch (type) {
    case eObjectPort:
        if (usa) {
            p.setBrush(kPortColor);
            p.drawEllipse(QPointF(), 5.0 * scale, 5.0 * scale);
        } else {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kPortColor, 2.5 * scale));
            p.drawEllipse(QPointF(), 4.5 * scale, 4.5 * scale);
        }
        break;
    case eObjectTide:
    case eObjectCurrent:
        p.setBrush(type == eObjectTide ? kTideColor : kCurrentColor);
        if (usa)
            poly({ { 0, -5.5 }, { 4.5, 0 }, { 0, 5.5 }, { -4.5, 0 } });
        else if (type == eObjectTide)
            poly({ { 0, -5.5 }, { 5.5, 5 }, { -5.5, 5 } });
        else
            poly({ { -5, -5 }, { 6, 0 }, { -5, 5 }, { -2, 0 } });
        break;
    case eObjectPhoto:
        p.setBrush(kPhotoColor);
        if (usa)
            p.drawRect(QRectF(-QPointF(4, 3.5) * scale, QSizeF(8, 7) * scale));
        else
            p.drawEllipse(QPointF(), 4.5 * scale, 4.5 * scale);
        break;
    default:
        p.setBrush(colors.coast);
        p.drawEllipse(QPointF(), 3.5 * scale, 3.5 * scale);
    }
}

// A tide station as a gauge filled to the present height between the day's
// lowest and highest water; a current station as an arrow along the flood or
// the ebb, as long as the present speed makes it (a ring at slack water).
// False when the station has no prediction for the time.
bool drawState(QPainter &p, const StationObject &station, const ChartStyle &style,
               const ChartColors &colors, double scale)
{
    const TideStation *s = station.GetStation();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(style.dynamicTimeMs, Qt::UTC);
    double value;
    if (!s || !station.GetSinglePrediction(now, value))
        return false;
    p.setPen(QPen(colors.halo, 1.5));
    if (station.GetType() == eObjectTide) {
        QVector<QPointF> day;
        if (!station.GetDailyPrediction(now.toTimeZone(s->timeZone()).date(), day) || day.isEmpty())
            return false;
        double low = day.front().y(), high = low;
        for (const QPointF &point : day) {
            low = std::min(low, point.y());
            high = std::max(high, point.y());
        }
        const double level = high > low ? std::clamp((value - low) / (high - low), 0.0, 1.0) : 0.5;
        const QRectF gauge(-4 * scale, -9 * scale, 8 * scale, 18 * scale);
        p.setBrush(colors.halo);
        p.drawRect(gauge);
        p.setPen(Qt::NoPen);
        p.setBrush(kTideColor);
        const double filled = (gauge.height() - 2) * level;
        p.drawRect(QRectF(gauge.left() + 1, gauge.bottom() - 1 - filled, gauge.width() - 2, filled));
        p.setPen(QPen(kTideColor, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(gauge.adjusted(0.5, 0.5, -0.5, -0.5));
        return true;
    }
    const int direction = value >= 0 ? s->floodDirection() : s->ebbDirection();
    const double speed = std::abs(value);
    if (speed < 0.1 || direction < 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kCurrentColor, 2.0));
        p.drawEllipse(QPointF(), 4 * scale, 4 * scale);
        return true;
    }
    // The arrow points where the water goes; 14 pixels and 6 more a knot, up to 34.
    const double length = std::clamp(14 + 6 * speed, 14.0, 34.0) * scale;
    const double tip = -length / 2, barb = tip + 8 * scale, half = 1.5 * scale;
    p.rotate(direction);
    p.setPen(Qt::NoPen); // a halo would eat the thin head
    p.setBrush(kCurrentColor);
    p.drawPolygon(QPolygonF({ QPointF(-half, length / 2), QPointF(half, length / 2),
                              QPointF(half, barb), QPointF(6.5 * scale, barb), QPointF(0, tip),
                              QPointF(-6.5 * scale, barb), QPointF(-half, barb) }));
    return true;
}

} // namespace

QImage paintObjectSymbol(uint8_t type, const ChartStyle &style, const StationObject *station)
{
    const double scale = style.easyView ? 1.6 : 1.0;
    // Room for the longest current arrow turned any way.
    const int side = int(std::ceil(38 * scale)) | 1;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(side / 2.0, side / 2.0);
    const ChartColors colors = ChartColors::of(style.palette);
    const bool dynamic = station && style.dynamicTimeMs && station->IsValid();
    if (!(dynamic && drawState(p, *station, style, colors, scale))) {
        p.resetTransform();
        p.translate(side / 2.0, side / 2.0);
        drawShape(p, type, style, colors, scale);
    }
    p.end();
    // Trimmed to what was drawn, still centred: the label goes right beside it.
    int margin = 0;
    const auto empty = [&](int m) {
        for (int i = m; i < side - m; ++i)
            if (qAlpha(image.pixel(i, m)) || qAlpha(image.pixel(i, side - 1 - m))
                || qAlpha(image.pixel(m, i)) || qAlpha(image.pixel(side - 1 - m, i)))
                return false;
        return true;
    };
    while (margin < side / 2 - 1 && empty(margin))
        ++margin;
    return image.copy(margin, margin, side - 2 * margin, side - 2 * margin);
}

} // namespace navsdk
