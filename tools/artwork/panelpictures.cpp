// The bar flasher frames, the gauge arc and the cone pictures, in the
// dials' materials (gunmetal bezel with slotted screws, cream scale face,
// deep blue glass) so that the panel reads as one instrument.
#include "artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {

// The dials' materials.
const QColor graphiteLight(150, 156, 164);
const QColor graphite(70, 74, 80);
const QColor graphiteDark(20, 22, 26);
const QColor bandBlue(18, 52, 120);
const QColor bandBlueLight(44, 92, 178);
const QColor windowBlack(6, 8, 12);
const QColor ivory(250, 246, 232);
const QColor ivoryShade(214, 204, 178);
const QColor ink(60, 50, 40);

// The brushed graphite bezel with a bevel: light from the top left.
void paintBezel(QPainter &p, const QRectF &r, qreal radius)
{
    QLinearGradient metal(r.topLeft(), r.bottomRight());
    metal.setColorAt(0.0, graphiteLight);
    metal.setColorAt(0.45, graphite);
    metal.setColorAt(1.0, graphiteDark);
    p.setPen(QPen(QColor(10, 10, 12), 1.0));
    p.setBrush(metal);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // Inner bevel line.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), radius - 2, radius - 2);
}

// A recessed panel: dark rim at the top left, light at the bottom right.
void paintRecess(QPainter &p, const QRectF &r, qreal radius, const QBrush &fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    QLinearGradient rim(r.topLeft(), r.bottomRight());
    rim.setColorAt(0.0, QColor(0, 0, 0, 200));
    rim.setColorAt(1.0, QColor(255, 255, 255, 70));
    p.setPen(QPen(QBrush(rim), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, radius, radius);
}

QBrush blueBand(const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0.0, bandBlue.darker(130));
    g.setColorAt(0.5, bandBlueLight);
    g.setColorAt(1.0, bandBlue.darker(130));
    return g;
}

void screw(QPainter &p, const QPointF &c)
{
    QRadialGradient g(c - QPointF(0.8, 0.8), 3.0);
    g.setColorAt(0.0, QColor(230, 232, 236));
    g.setColorAt(1.0, QColor(90, 94, 100));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, 2.6, 2.6);
    p.setPen(QPen(QColor(40, 42, 46), 0.9));
    p.drawLine(c + QPointF(-1.8, 0), c + QPointF(1.8, 0));
}

QImage transparentImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    return image;
}

QImage barFlasherFrame(bool zoom)
{
    // Geometry matches the nodes drawn over it: the echo column sits in the
    // dark window (x 16..66 main, 55..95 zoom; rows 20..392), the numbers
    // and zoom bar in the blue band, the depth in the foot.
    const int w = 110, h = 477;
    QImage image = transparentImage(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    paintBezel(p, QRectF(0, 0, w, h), 9);

    const QRectF window = zoom ? QRectF(54, 19, 42, 375) : QRectF(15, 19, 52, 375);
    const QRectF band = zoom ? QRectF(9, 19, 43, 375) : QRectF(69, 19, 32, 375);
    const QRectF foot(9, 402, 92, 66);

    paintRecess(p, band, 4, blueBand(band));
    QLinearGradient glass(window.topLeft(), window.topRight());
    glass.setColorAt(0.0, windowBlack);
    glass.setColorAt(0.5, QColor(16, 20, 28));
    glass.setColorAt(1.0, windowBlack);
    paintRecess(p, window, 3, glass);
    QLinearGradient footFill(foot.topLeft(), foot.bottomLeft());
    footFill.setColorAt(0.0, QColor(70, 104, 160)); // the dials' glass, bluer
    footFill.setColorAt(1.0, QColor(30, 52, 96));
    paintRecess(p, foot, 6, footFill);

    // Glass highlight down the window's left edge.
    p.setPen(QPen(QColor(255, 255, 255, 28), 2));
    p.drawLine(window.topLeft() + QPointF(3, 4), window.bottomLeft() + QPointF(3, -4));

    // Screws at the corners of the bezel, as on the dial rims.
    screw(p, QPointF(w / 2.0, 9.5));
    screw(p, QPointF(w / 2.0, h - 5.0));
    return image;
}

QImage gaugeArc()
{
    // The needle turns about (38.5, 54), below the picture, through +-46
    // degrees between radii 40 and 48; the value is written at the foot.
    const int w = 77, h = 30;
    QImage image = transparentImage(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);

    const QRectF plate(0, 0, w, h);
    QLinearGradient rim(plate.topLeft(), plate.bottomRight());
    rim.setColorAt(0.0, graphiteLight);
    rim.setColorAt(1.0, graphiteDark);
    p.setPen(Qt::NoPen);
    p.setBrush(rim);
    p.drawRoundedRect(plate, 5, 5);
    QLinearGradient face(0, 0, 0, h);
    face.setColorAt(0.0, ivory);
    face.setColorAt(1.0, ivoryShade);
    p.setBrush(face);
    p.drawRoundedRect(plate.adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);

    const QPointF pivot(38.5, 54.0);
    const qreal sweep = 46.0;
    auto at = [&](qreal degrees, qreal radius) {
        const qreal a = qDegreesToRadians(degrees);
        return QPointF(pivot.x() + radius * qSin(a), pivot.y() - radius * qCos(a));
    };

    // The scale line just inside the needle's path.
    QPainterPath arc;
    for (int i = 0; i <= 92; ++i) {
        const QPointF q = at(-sweep + i, 40.0);
        if (i == 0)
            arc.moveTo(q);
        else
            arc.lineTo(q);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arc);

    // Graduations: ten divisions, the ends and the middle long.
    for (int i = 0; i <= 10; ++i) {
        const qreal d = -sweep + i * (2 * sweep / 10);
        const bool major = i == 0 || i == 5 || i == 10;
        p.setPen(QPen(ink, major ? 1.6 : 1.0, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(at(d, 40.0), at(d, major ? 48.5 : 45.0));
    }
    // Half divisions.
    for (int i = 0; i < 10; ++i) {
        const qreal d = -sweep + (i + 0.5) * (2 * sweep / 10);
        p.setPen(QPen(ink, 0.7, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(at(d, 40.0), at(d, 42.8));
    }
    return image;
}

QImage cone(bool wide, bool white)
{
    const int w = wide ? 46 : 24, h = 70;
    QImage image = transparentImage(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor line = white ? QColor(245, 245, 245) : QColor(12, 12, 12);
    QColor fill = line;
    fill.setAlpha(white ? 70 : 60);

    // The transducer puck at the top, the beam spreading to the bottom and
    // its footprint there.
    const qreal cx = w / 2.0;
    const qreal top = 9.0, bottom = h - 6.0;
    const qreal half = w / 2.0 - 1.5;
    QPainterPath beam;
    beam.moveTo(cx - 2.0, top);
    beam.lineTo(cx - half, bottom);
    beam.arcTo(QRectF(cx - half, bottom - 4.0, 2 * half, 8.0), 180, 180);
    beam.lineTo(cx + 2.0, top);
    beam.closeSubpath();
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0.0, QColor(fill.red(), fill.green(), fill.blue(), fill.alpha() * 2));
    g.setColorAt(1.0, fill);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(beam);
    p.setPen(QPen(line, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(cx - 2.0, top), QPointF(cx - half, bottom));
    p.drawLine(QPointF(cx + 2.0, top), QPointF(cx + half, bottom));
    p.drawEllipse(QRectF(cx - half, bottom - 4.0, 2 * half, 8.0));
    // Centre line of the beam, dashed.
    p.setPen(QPen(line, 0.8, Qt::DashLine));
    p.drawLine(QPointF(cx, top + 2), QPointF(cx, bottom - 2));
    // Puck.
    p.setPen(QPen(line, 1.0));
    p.setBrush(line);
    p.drawRoundedRect(QRectF(cx - 5.0, 1.5, 10.0, 7.0), 2.5, 2.5);
    return image;
}

std::vector<ArtworkPicture> panelPictures()
{
    const QString prefix = QStringLiteral("Image_640X480");
    return {
        {prefix + QStringLiteral("Vuzadode.png"), barFlasherFrame(false)},
        {prefix + QStringLiteral("VuzadodeZoom.png"), barFlasherFrame(true)},
        {prefix + QStringLiteral("Gauge.png"), gaugeArc()},
        {prefix + QStringLiteral("Cone8_Black.png"), cone(false, false)},
        {prefix + QStringLiteral("Cone8_White.png"), cone(false, true)},
        {prefix + QStringLiteral("Cone20_Black.png"), cone(true, false)},
        {prefix + QStringLiteral("Cone20_White.png"), cone(true, true)},
    };
}
} // namespace

ORDO_ARTWORK("panel", panelPictures);
