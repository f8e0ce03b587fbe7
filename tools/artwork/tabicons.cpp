// The 16 x 16 icons of the menu tabs: sonar, display, system, GPS map,
// satellites and waypoints, each as a dark glyph ("-rgb32", grey 32) for
// light tabs and a light glyph ("-rgb224", grey 224) for dark tabs, plus the
// GPS status icon in both. Drawn four times larger and scaled down, so the
// strokes stay smooth at 16 pixels.
#include "artwork.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr int iconSize = 16;
constexpr int scale = 4;
constexpr int canvas = iconSize * scale;

using Glyph = void (*)(QPainter &, const QColor &);

QPen stroke(const QColor &color, double width = 5.0)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A transducer at the top sending a widening cone, with two echo arcs.
void sonar(QPainter &p, const QColor &c)
{
    p.setPen(stroke(c));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(32, 8), QPointF(12, 50));
    p.drawLine(QPointF(32, 8), QPointF(52, 50));
    p.drawArc(QRectF(10, -14, 44, 44), 225 * 16, 90 * 16);
    p.drawArc(QRectF(2, -14, 60, 64), 235 * 16, 70 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(32, 8), 6, 6);
    p.drawRoundedRect(QRectF(22, 52, 20, 7), 3, 3);
}

// A screen on a foot.
void display(QPainter &p, const QColor &c)
{
    p.setPen(stroke(c));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6, 9, 52, 36), 5, 5);
    p.drawLine(QPointF(32, 46), QPointF(32, 54));
    p.drawLine(QPointF(20, 56), QPointF(44, 56));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(14, 30, 6, 9));
    p.drawRect(QRectF(24, 24, 6, 15));
    p.drawRect(QRectF(34, 18, 6, 21));
    p.drawRect(QRectF(44, 27, 6, 12));
}

// A gear of eight teeth around a hub.
void system(QPainter &p, const QColor &c)
{
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        const double angle = (i + 0.5) * M_PI * 2 / (teeth * 4);
        const double r = (i % 4 < 2) ? 27.0 : 20.0;
        const QPointF point(32 + r * std::cos(angle), 32 + r * std::sin(angle));
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    gear.addEllipse(QPointF(32, 32), 9, 9);
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(gear);
}

// A map pin.
void gps(QPainter &p, const QColor &c)
{
    QPainterPath pin;
    pin.moveTo(32, 60);
    pin.cubicTo(22, 44, 10, 34, 10, 24);
    pin.arcTo(QRectF(10, 2, 44, 44), 180, -180);
    pin.cubicTo(54, 34, 42, 44, 32, 60);
    pin.addEllipse(QPointF(32, 24), 9, 9);
    pin.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(pin);
}

// A satellite: body and two panels, tilted.
void satellite(QPainter &p, const QColor &c)
{
    p.save();
    p.translate(32, 32);
    p.rotate(-35);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(-7, -9, 14, 18), 3, 3);
    p.drawRect(QRectF(-29, -7, 17, 14));
    p.drawRect(QRectF(12, -7, 17, 14));
    p.setPen(stroke(c, 3.0));
    p.drawLine(QPointF(-12, 0), QPointF(-7, 0));
    p.drawLine(QPointF(7, 0), QPointF(12, 0));
    p.restore();
    p.setPen(stroke(c, 4.0));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(2, 34, 28, 28), 90 * 16, 90 * 16);
    p.drawArc(QRectF(-8, 44, 28, 28), 90 * 16, 90 * 16);
}

// A pennant on a pole.
void waypoint(QPainter &p, const QColor &c)
{
    p.setPen(stroke(c));
    p.drawLine(QPointF(16, 6), QPointF(16, 58));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPolygonF flag;
    flag << QPointF(18, 6) << QPointF(54, 18) << QPointF(18, 32);
    p.drawPolygon(flag);
    p.drawEllipse(QPointF(16, 58), 6, 3.5);
}

QImage drawIcon(Glyph glyph, const QColor &color)
{
    QImage big(canvas, canvas, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing, true);
    glyph(p, color);
    p.end();
    return big.scaled(iconSize, iconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

std::vector<ArtworkPicture> tabIcons()
{
    const QColor dark(32, 32, 32);
    const QColor light(224, 224, 224);
    const struct
    {
        const char *name;
        Glyph glyph;
    } glyphs[] = { { "Sonar", sonar }, { "Display", display },   { "System", system },
                   { "GPS", gps },     { "GPS-Sat", satellite }, { "Waypoint", waypoint } };
    std::vector<ArtworkPicture> pictures;
    for (const auto &g : glyphs) {
        const QString name = QString::fromLatin1(g.name);
        pictures.push_back({ name + QStringLiteral("-16x16-rgb32.png"), drawIcon(g.glyph, dark) });
        pictures.push_back(
            { name + QStringLiteral("-16x16-rgb224.png"), drawIcon(g.glyph, light) });
    }
    // The status tab's own pair: a light pin for dark mode, a dark one else.
    pictures.push_back({ QStringLiteral("GpsIcon.png"), drawIcon(gps, light) });
    pictures.push_back({ QStringLiteral("GpsIconDark.png"), drawIcon(gps, dark) });
    return pictures;
}
} // namespace

ORDO_ARTWORK("tabicons", tabIcons);
