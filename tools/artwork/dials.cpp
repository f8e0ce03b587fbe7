// The circular flasher's dial pictures: a metal bezel, a clear annulus over
// the echo ring and a centre lens with a cream scale face around a slate
// glass that carries the depth readout.
#include "artwork.h"

#include "display/flasherparams.h"
#include "hardware/lcd.h"

#include <QConicalGradient>
#include <QFileInfo>
#include <QPainter>
#include <QRadialGradient>

namespace {
// Ring radii are in half panel heights; one half height is this many pixels.
constexpr double halfPanelHeight = 240.0;

void disc(QPainter &p, double r, const QBrush &brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawEllipse(QPointF(0, 0), r, r);
}

void ring(QPainter &p, double r, const QColor &color, double width)
{
    p.setPen(QPen(color, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), r, r);
}

QImage drawDial(const QSize &size, const FlasherParams &params)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Work in vertical pixels around the dial centre; the panel's pixels are
    // not square, so horizontal lengths shrink by its width factor.
    p.translate(size.width() / 2.0, size.height() / 2.0);
    p.scale(Lcd::widthFactor(), 1.0);

    const double outer = size.height() / 2.0 - 1.0;
    const double ringOuter = params.ringOuterRadius * halfPanelHeight;
    const double ringInner = params.ringInnerRadius * halfPanelHeight;
    // The glass stays clear of the range numbers inside the scale face.
    const double glass = params.labelRadius - 0.25 * ringInner;

    // Bezel: brushed gunmetal with light from the upper left.
    QConicalGradient metal(0, 0, 135);
    metal.setColorAt(0.00, QColor(205, 210, 216));
    metal.setColorAt(0.20, QColor(96, 102, 110));
    metal.setColorAt(0.45, QColor(58, 62, 68));
    metal.setColorAt(0.55, QColor(150, 156, 164));
    metal.setColorAt(0.75, QColor(70, 74, 80));
    metal.setColorAt(1.00, QColor(205, 210, 216));
    disc(p, outer, metal);
    ring(p, outer - 0.5, QColor(20, 22, 26), 1.0);
    ring(p, outer - 2.5, QColor(235, 238, 242, 120), 1.0);
    // Inner lip of the bezel, shading into the ring.
    QRadialGradient lip(0, 0, ringOuter + 4);
    lip.setColorAt((ringOuter - 4) / (ringOuter + 4), QColor(10, 10, 12));
    lip.setColorAt(1.0, QColor(10, 10, 12, 0));
    disc(p, ringOuter + 4, lip);

    // Four screws on the bezel.
    const double screwRadius = (outer + ringOuter) / 2.0;
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.rotate(45 + 90 * i);
        p.translate(screwRadius, 0);
        QRadialGradient head(-1, -1, 4);
        head.setColorAt(0, QColor(230, 232, 236));
        head.setColorAt(1, QColor(90, 94, 100));
        disc(p, 3.2, head);
        p.setPen(QPen(QColor(40, 42, 46), 1.0));
        p.drawLine(QPointF(-2.2, 0), QPointF(2.2, 0));
        p.restore();
    }

    // The clear annulus over the echo ring; the bezel keeps its outermost
    // two pixels.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setRenderHint(QPainter::Antialiasing, false);
    disc(p, ringOuter - 2.0, Qt::black);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing, true);

    // The lens: a cream scale face ...
    QRadialGradient face(-ringInner * 0.3, -ringInner * 0.3, ringInner * 1.4);
    face.setColorAt(0.0, QColor(250, 246, 232));
    face.setColorAt(1.0, QColor(214, 204, 178));
    disc(p, ringInner, face);
    ring(p, ringInner - 1.0, QColor(60, 50, 40), 2.0);
    ring(p, params.tickOuterRadius + 3.0, QColor(150, 130, 100, 140), 1.0);

    // ... around a slate glass for the depth readout.
    ring(p, glass + 2.0, QColor(120, 124, 130), 3.0);
    QRadialGradient slate(-glass * 0.35, -glass * 0.45, glass * 1.5);
    slate.setColorAt(0.0, QColor(112, 132, 152));
    slate.setColorAt(1.0, QColor(58, 74, 92));
    disc(p, glass, slate);
    ring(p, glass, QColor(30, 36, 44), 1.0);
    // A soft reflection across the upper part of the glass.
    QRadialGradient shine(-glass * 0.2, -glass * 0.75, glass * 0.9);
    shine.setColorAt(0.0, QColor(255, 255, 255, 60));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(QPointF(-glass * 0.1, -glass * 0.55), glass * 0.75, glass * 0.38);
    p.end();
    return image.convertToFormat(QImage::Format_RGBA8888);
}

std::vector<ArtworkPicture> dials()
{
    std::vector<ArtworkPicture> pictures;
    const struct
    {
        bool big;
        QSize size;
    } dials[] = { { false, QSize(367, 390) }, { true, QSize(448, 476) } };
    for (const auto &dial : dials) {
        const FlasherParams &params = FlasherParams::getParams(dial.big);
        pictures.push_back({ QFileInfo(QString::fromLatin1(params.imagePath)).fileName(),
                             drawDial(dial.size, params) });
    }
    return pictures;
}
} // namespace

ORDO_ARTWORK("dials", dials);
