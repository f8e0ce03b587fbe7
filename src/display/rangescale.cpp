#include "display/rangescale.h"

#include "display/depthnumber.h"
#include "display/verticalflasher.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr float feetPerMetre = 3.28084f;
constexpr float minStep = 0.1f; // keeps the walk finite
constexpr float clearTop = 0.12f; // fraction of the range left free at the top
constexpr int majorTickLength = 7;
constexpr int minorTickLength = 5;
constexpr double widthPerPoint = 0.003; // scene half-width per font point
constexpr float minChange = 0.01f; // metres

bool changed(float a, float b)
{
    return std::fabs(a - b) > minChange;
}
} // namespace

RangeScale::RangeScale(QWindow *window, GLView *parent)
    : SonarView(window, parent)
{
    setBlendTexure(true);
    GLView::setBackColor(QColor(0, 0, 0, 0));
    GLView::setForeColor(Qt::white);
    GLView::setFontColor(Qt::white);
}

bool RangeScale::inBarFlasher() const
{
    return dynamic_cast<VerticalFlasher *>(parent()) != nullptr;
}

void RangeScale::setSize(const QSizeF &size)
{
    const double width = glWindowFactor().x() * widthPerPoint * font().pointSize();
    SonarView::setSize(QSizeF(width, size.height()));
}

void RangeScale::setFont(const QFont &font)
{
    if (font != this->font()) {
        SonarView::setFont(font);
        GLView::setShouldUpdateTexture(true);
    }
    setSize(size());
}

void RangeScale::setFontColor(const QColor &color)
{
    if (color == fontColor() && color == foreColor())
        return;
    SonarView::setFontColor(color);
    SonarView::setForeColor(color);
    GLView::setShouldUpdateTexture(true);
}

void RangeScale::setAntialiased(bool on)
{
    if (on == antialiased())
        return;
    SonarView::setAntialiased(on);
    GLView::setShouldUpdateTexture(true);
}

void RangeScale::setShowTickMarks(bool on)
{
    if (on == m_showTickMarks)
        return;
    m_showTickMarks = on;
    GLView::setShouldUpdateTexture(true);
}

void RangeScale::setIsZoom(bool zoom)
{
    if (zoom == isZoom())
        return;
    SonarView::setIsZoom(zoom);
    GLView::setShouldUpdateTexture(true);
}

void RangeScale::setRangeAuto(bool on)
{
    if (on == rangeAuto())
        return;
    SonarView::setRangeAuto(on);
    GLView::setShouldUpdateTexture(true);
}

void RangeScale::setRangeDynamic(bool on)
{
    if (on == rangeDynamic())
        return;
    SonarView::setRangeDynamic(on);
    GLView::setShouldUpdateTexture(true);
}

void RangeScale::setRangeIndex(int index)
{
    if (index == rangeIndex())
        return;
    SonarView::setRangeIndex(index);
    GLView::setShouldUpdateTexture(true);
}

void RangeScale::setZoomRangeIndex(int index)
{
    if (index == zoomRangeIndex())
        return;
    SonarView::setZoomRangeIndex(index);
    GLView::setShouldUpdateTexture(true);
}

void RangeScale::setViewDepth(float depth)
{
    if (!changed(depth, viewDepth()))
        return;
    storeViewDepth(depth);
    if (!isZoom())
        GLView::setShouldUpdateTexture(true);
}

void RangeScale::setViewRange(float range)
{
    if (!changed(range, viewRange()))
        return;
    storeViewRange(range);
    if (!isZoom())
        GLView::setShouldUpdateTexture(true);
}

void RangeScale::setZoomViewDepth(float depth)
{
    if (!changed(depth, zoomViewDepth()))
        return;
    storeZoomViewDepth(depth);
    if (isZoom())
        GLView::setShouldUpdateTexture(true);
}

void RangeScale::setZoomViewRange(float range)
{
    if (!changed(range, zoomViewRange()))
        return;
    storeZoomViewRange(range);
    if (isZoom())
        GLView::setShouldUpdateTexture(true);
}

void RangeScale::setBackgroundColorId(int id)
{
    if (id == m_colorId)
        return;
    m_colorId = id;
    SonarView::setBackgroundColorId(id);
    const QColor color = colorForBackground(id, inBarFlasher());
    SonarView::setFontColor(color);
    SonarView::setForeColor(color);
    GLView::setShouldUpdateTexture(true);
}

RangeScale::Picture RangeScale::picture() const
{
    Picture p;
    p.lengthUnits = lengthUnits();
    p.isZoom = isZoom();
    p.startMetres = isZoom() ? zoomViewDepth() : viewDepth();
    p.rangeMetres = isZoom() ? zoomViewRange() : viewRange();
    p.inBarFlasher = inBarFlasher();
    p.showTickMarks = m_showTickMarks;
    p.showTenths = showTenths();
    p.antialiased = antialiased();
    p.font = font();
    p.foreColor = foreColor();
    p.fontColor = fontColor();
    p.backColor = backColor();
    p.textOption = textOption();
    return p;
}

void RangeScale::updateTexture()
{
    const QSize pixels = glSizeToWindowPixelSize(size());
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return;
    QImage image(np2Size(pixels.width(), pixels.height()), QImage::Format_RGBA8888);
    paint(image, pixels.width(), pixels.height(), picture());
    replaceTexture(image, false, true);
    GLView::setShouldUpdateVertices(true);
}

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
            painter.drawText(box,
                             DepthNumber::getDepthString(d / toUnit, metric, picture.showTenths),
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
    const QColor color = DepthNumber::readoutColor(backgroundColorId, Qt::lightGray);
    return inBarFlasher && color == QColor(Qt::black) ? QColor(Qt::white) : color;
}
