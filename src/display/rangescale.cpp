#include "display/rangescale.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr float feetPerMetre = 3.28084f;
constexpr float minStep = 0.1f; // keeps the walk finite
constexpr float clearTop = 0.12f; // fraction of the range left free at the top
constexpr int majorTickLength = 7;
constexpr int minorTickLength = 5;
} // namespace

ScaleParams RangeScale::params(const Picture &picture)
{
    ScaleParams p;
    if (picture.isZoom) {
        ScaleParams::getZoom(p, picture.lengthUnits, picture.rangeMetres);
        if (picture.inBarFlasher)
            p.step *= 2.0f;
    } else {
        ScaleParams::getMain(p, picture.lengthUnits, picture.rangeMetres);
    }
    return p;
}

void RangeScale::paint(QImage &image, int width, int height, const Picture &picture)
{
    image.fill(picture.backColor);
    const bool metric = picture.lengthUnits >= 1;
    const float toUnit = metric ? 1.0f : feetPerMetre;
    const float start = picture.startMetres * toUnit;
    const float range = picture.rangeMetres * toUnit;
    // A negative or empty range has nothing to show.
    if (!(range > 0.0f) || width <= 0 || height <= 0)
        return;

    const ScaleParams p = params(picture);
    const float step = std::max(p.step, minStep);
    const unsigned perLabel = std::max(p.ticksPerLabel, 1u);
    const unsigned perMajor = std::max(p.ticksPerMajor, 1u);
    const int pointSize = picture.font.pointSize();
    const int half = pointSize / 2;
    const qreal labelHeight = 1.25 * pointSize;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, picture.antialiased);
    painter.setRenderHint(QPainter::TextAntialiasing, picture.antialiased);
    painter.setFont(picture.font);
    QPen minorPen(QBrush(picture.foreColor), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    QPen majorPen(minorPen);
    majorPen.setWidth(2);
    const QPen textPen(picture.fontColor);
    painter.setBrush(picture.foreColor);

    const float end = start + range;
    for (unsigned k = 0;; ++k) {
        const float d = start + float(k) * step;
        if (d > end)
            break;
        if (d < clearTop * range)
            continue;
        int y = std::min(int((d - start) * float(height) / range + 0.5f), height);
        if (k % perLabel == 0) {
            painter.setPen(textPen);
            const QRectF box(0, y - labelHeight, width, labelHeight);
            painter.drawText(box, depthString(d / toUnit, metric, picture.showTenths),
                             picture.textOption);
        } else if (picture.showTickMarks) {
            if (half <= y)
                y -= half;
            const bool major = k % perMajor == 0;
            painter.setPen(major ? majorPen : minorPen);
            painter.drawLine(0, y, (major ? majorTickLength : minorTickLength) - 1, y);
        }
    }
}

QColor RangeScale::colorForBackground(int backgroundColorId, bool inBarFlasher)
{
    if (backgroundColorId == 2)
        return QColor(Qt::lightGray);
    if ((backgroundColorId == 1 || backgroundColorId >= 3) && !inBarFlasher)
        return QColor(Qt::black);
    return QColor(Qt::white);
}

QString RangeScale::depthString(float metres, bool metric, bool tenths)
{
    int decimals = 0;
    float value = metres;
    if (metric) {
        if (value >= 0.37f && value < 20.0f && tenths)
            decimals = 1;
    } else {
        value = metres * feetPerMetre;
        if (value >= 1.2f && value < 10.0f && tenths)
            decimals = 1;
    }
    return QString::number(double(value), 'f', decimals);
}
