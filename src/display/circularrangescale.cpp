/*
 * Paints the echo ring's tick marks and depth labels into a square picture and keeps it as this
 * view's texture. Each setter stores its value and marks the texture dirty only on change, and
 * depth or range changes only count for the mode (main or zoom) currently shown. updateTexture
 * then resizes the view to the picture and uploads a fresh paintScale. paintScale takes tick
 * spacing and label and major intervals from ScaleParams, works in the displayed unit, and maps
 * depth to an angle running clockwise from the top of the picture.
 */
#include "circularrangescale.h"

#include "depthnumber.h"
#include "flasherparams.h"
#include "hardware/lcd.h"
#include "scaleparams.h"

#include <QPainter>

#include <cmath>

// Transparent backdrop with brown ticks and text; blending keeps the empty parts of the picture
// see-through.
CircularRangeScale::CircularRangeScale(QWindow *window, GLView *parent)
    : SonarView(window, parent)
{
    setBlendTexure(true);
    GLView::setBackColor(QColor(0, 0, 0, 0));
    GLView::setForeColor(QColor(80, 50, 30));
    GLView::setFontColor(QColor(80, 50, 30));
    GLView::setAntialiased(true);
}

void CircularRangeScale::setIsBig(bool big)
{
    // Size is kept in m_big rather than in the base class; paintScale and updateTexture read it.
    if (big != m_big) {
        m_big = big;
        GLView::setShouldUpdateTexture(true);
    }
}

void CircularRangeScale::setIsZoom(bool zoom)
{
    if (zoom == isZoom())
        return;
    SonarView::setIsZoom(zoom);
    GLView::setShouldUpdateTexture(true);
}

void CircularRangeScale::setRangeAuto(bool on)
{
    if (on == rangeAuto())
        return;
    SonarView::setRangeAuto(on);
    GLView::setShouldUpdateTexture(true);
}

void CircularRangeScale::setRangeDynamic(bool on)
{
    if (on == rangeDynamic())
        return;
    SonarView::setRangeDynamic(on);
    GLView::setShouldUpdateTexture(true);
}

void CircularRangeScale::setRangeIndex(int index)
{
    if (index == rangeIndex())
        return;
    SonarView::setRangeIndex(index);
    GLView::setShouldUpdateTexture(true);
}

void CircularRangeScale::setZoomRangeIndex(int index)
{
    if (index == zoomRangeIndex())
        return;
    SonarView::setZoomRangeIndex(index);
    GLView::setShouldUpdateTexture(true);
}

void CircularRangeScale::setAntialiased(bool on)
{
    if (on == antialiased())
        return;
    SonarView::setAntialiased(on);
    GLView::setShouldUpdateTexture(true);
}

void CircularRangeScale::setFontColor(const QColor &color)
{
    if (color == fontColor())
        return;
    SonarView::setFontColor(color);
    GLView::setShouldUpdateTexture(true);
}

void CircularRangeScale::setFont(const QFont &font)
{
    if (font != this->font()) {
        SonarView::setFont(font);
        GLView::setShouldUpdateTexture(true);
    }
    setSize(size());
}

void CircularRangeScale::setViewDepth(float depth)
{
    if (isDepthEqual(depth, viewDepth()))
        return;
    storeViewDepth(depth);
    if (!isZoom())
        GLView::setShouldUpdateTexture(true);
}

void CircularRangeScale::setViewRange(float range)
{
    if (isRangeEqual(range, viewRange()))
        return;
    storeViewRange(range);
    if (!isZoom())
        GLView::setShouldUpdateTexture(true);
}

void CircularRangeScale::setZoomViewDepth(float depth)
{
    if (isDepthEqual(depth, zoomViewDepth()))
        return;
    storeZoomViewDepth(depth);
    if (isZoom())
        GLView::setShouldUpdateTexture(true);
}

void CircularRangeScale::setZoomViewRange(float range)
{
    if (isRangeEqual(range, zoomViewRange()))
        return;
    storeZoomViewRange(range);
    if (isZoom())
        GLView::setShouldUpdateTexture(true);
}

QImage CircularRangeScale::paintScale() const
{
    const FlasherParams &params = FlasherParams::getParams(m_big);
    ScaleParams scale;
    if (isZoom())
        ScaleParams::getZoom(scale, lengthUnits(), zoomViewRange());
    else
        ScaleParams::getMain(scale, lengthUnits(), viewRange());

    const int side = params.scaleImageSize;
    QImage image(np2Size(side, side), QImage::Format_RGBA8888);
    image.fill(backColor());

    const bool feet = !isMetric();
    // Metres to feet; start and end below are in the displayed unit, and label values are divided
    // back into metres for getDepthString.
    const float toDisplay = feet ? 3.28084f : 1.0f;
    const float start = (isZoom() ? zoomViewDepth() : viewDepth()) * toDisplay;
    const float end = start + (isZoom() ? zoomViewRange() : viewRange()) * toDisplay;
    // The floor of 0.1 keeps the loop finite when the scale's step is zero or negative.
    const float step = std::max(scale.step, 0.1f);
    // Nothing to draw, so the picture stays filled with the backdrop colour; end > 0 also keeps
    // the division by end in the loop defined.
    if (end < start || end <= 0.0f)
        return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased());
    painter.setRenderHint(QPainter::TextAntialiasing, antialiased());
    const QBrush brush(foreColor(), Qt::SolidPattern);
    const QPen minorPen(brush, params.minorTickWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen majorPen(brush, params.majorTickWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen labelPen(brush, params.labelTickWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen textPen(fontColor());
    const QFont labelFont = resizeFont(font(), params.scaleFontSize);
    painter.setFont(labelFont);
    const QFontMetrics metrics(labelFont);

    // m is the picture's centre; every x offset is scaled by Lcd::widthFactor() and the centre's y
    // is shifted one pixel down.
    const double m = side * 0.5;
    const double w = Lcd::widthFactor();
    // Both counters start at 0, so the first tick is labelled; after each tick a counter at 0 is
    // reloaded and then decremented, so with ticksPerLabel 4 the ticks 0, 4, 8 get labels while
    // the counter reads 3, 2, 1, 0 between them.
    unsigned labelCount = 0;
    unsigned majorCount = 0;
    for (float d = start; d <= end; d += step) {
        // The full circle spans 0 to end, not start to end: with end = 30, d = 7.5 gives π/2, so s
        // = 1, k = 0 and the tick points right of centre; image y grows downward, so −k puts d = 0
        // at the top and depth runs clockwise.
        const double theta = 2.0 * M_PI * d / end;
        const double s = std::sin(theta);
        const double k = std::cos(theta);
        // A labelled tick uses the label pen and is never drawn as a major tick, though the major
        // counter still reloads on it.
        const QPen *tickPen = &minorPen;
        if (labelCount == 0) {
            tickPen = &labelPen;
            // The end tick lands at 2π, where the start label already sits when start is 0, so it
            // gets no label; the 0.01 tolerance absorbs error from summing step.
            if (std::abs(d - end) >= 0.01f) {
                const QString text
                    = inLanguage(DepthNumber::getDepthString(d / toDisplay, !feet, showTenths()));
                const QRect box = metrics.tightBoundingRect(text);
                const double tw = box.width();
                const double th = box.height();
                const double lx = m + w * s * params.labelRadius;
                const double ly = m + 1 - k * params.labelRadius;
                double x;
                double y;
                // Text goes inward from the label point, chosen by the tick's share of the circle:
                // below 20 % centred with its baseline one text height down; up to 45 %
                // right-aligned to the point and vertically centred; up to 70 % centred just above
                // it; beyond that starting at the point, two pixels further left for text
                // beginning with '1'.
                if (d < 0.2f * end) {
                    x = lx - tw / 2 - (m_big ? 0 : 1);
                    y = ly + th;
                } else if (d < 0.45f * end) {
                    x = lx - tw;
                    y = ly + th / 2;
                } else if (d < 0.7f * end) {
                    x = lx - tw / 2;
                    y = ly - 0.5;
                } else {
                    x = lx - (text.startsWith(QLatin1Char('1')) ? 2 : 0);
                    y = ly + th / 2;
                }
                painter.setPen(textPen);
                // Adding 0.5 before truncating rounds positive coordinates to the nearest pixel.
                painter.drawText(QPoint(int(x + 0.5), int(y + 0.5)), text);
            }
        } else if (majorCount == 0) {
            tickPen = &majorPen;
        }
        painter.setPen(*tickPen);
        painter.drawLine(
            QPointF(m + w * s * params.tickInnerRadius, m + 1 - k * params.tickInnerRadius),
            QPointF(m + w * s * params.tickOuterRadius, m + 1 - k * params.tickOuterRadius));
        if (majorCount == 0)
            majorCount = scale.ticksPerMajor;
        if (labelCount == 0)
            labelCount = scale.ticksPerLabel;
        --majorCount;
        --labelCount;
    }
    return image;
}

void CircularRangeScale::updateTexture()
{
    const int side = FlasherParams::getParams(m_big).scaleImageSize;
    // The view takes the picture's pixel size in GL units before the upload, so switching between
    // big and small resizes it too.
    setSizeDirect(windowPixelSizeToGLSize(QSizeF(side, side)));
    replaceTexture(paintScale(), false, true);
}
