/*
 * Paints the depth numbers and tick marks of a scale node into an image that becomes its texture.
 * Each setter stores its value and flags the texture for repainting only when the value really
 * changes, and the depth and range setters repaint only for the mode (main or zoom) being shown.
 * updateTexture gathers the node's state into a Picture and hands it to paint. paint draws what
 * marks computes from the row params picks in ScaleParams. paint, marks and params are static and
 * need only a Picture, so they run without a GL context.
 */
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
constexpr double labelHeightPerPoint = 1.25; // the box a number is centred in
constexpr int backingAlpha = 176; // the echo still shows through, dimmed
constexpr qreal backingMargin = 2.0;

// Differences of 1 cm or less count as unchanged, so 5.000 m against 5.008 m does not repaint the
// scale.
bool changed(float a, float b)
{
    return std::fabs(a - b) > minChange;
}
} // namespace

RangeScale::RangeScale(QWindow *window, GLView *parent)
    : SonarView(window, parent)
{
    // The back colour set below is fully transparent, so blending lets the chart beneath show
    // between the marks.
    setBlendTexure(true);
    GLView::setBackColor(QColor(0, 0, 0, 0));
    GLView::setForeColor(Qt::white);
    GLView::setFontColor(Qt::white);
}

bool RangeScale::inBarFlasher() const
{
    // A null parent, or a parent of any other type, gives false.
    return dynamic_cast<VerticalFlasher *>(parent()) != nullptr;
}

void RangeScale::setSize(const QSizeF &size)
{
    // The width ignores the argument: e.g. a window factor of 1 and a 16 pt font give 1 × 0.003 ×
    // 16 = 0.048.
    const double width = glWindowFactor().x() * widthPerPoint * font().pointSize();
    SonarView::setSize(QSizeF(width, size.height()));
}

void RangeScale::setFont(const QFont &font)
{
    if (font != this->font()) {
        SonarView::setFont(font);
        GLView::setShouldUpdateTexture(true);
    }
    // setSize runs even when the font is unchanged, so the width is recomputed from the current
    // font and window factor on every call.
    setSize(size());
}

void RangeScale::setFontColor(const QColor &color)
{
    // Ticks and numbers take one colour through this setter; setForeColor forwards here too.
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
    // The value is stored whatever the mode, but only the main mode's picture uses it, so only
    // that mode repaints.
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
    // m_colorId starts at -1, so the first call always applies its colours.
    if (id == m_colorId)
        return;
    m_colorId = id;
    SonarView::setBackgroundColorId(id);
    const QColor color = colorForBackground(id, inBarFlasher());
    // SonarView's setters are called directly, so the colour is applied even when it equals the
    // current one.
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
    // Any language id of 1 or more writes decimal commas.
    p.decimalComma = language() >= 1;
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
    // A zero-sized node has nothing to paint and keeps its old texture.
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return;
    // The image may be larger than the node's pixels; paint fills all of it with the back colour
    // and draws only in the top-left pixels.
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
        // E.g. a 10 ft zoom range picks the row with step 0.5, which a bar flasher widens to 1 ft.
        if (picture.inBarFlasher)
            p.step *= 2.0f;
    } else {
        ScaleParams::getMain(p, picture.lengthUnits, picture.rangeMetres);
    }
    return p;
}

std::vector<RangeScale::Mark> RangeScale::marks(const Picture &picture, int height)
{
    std::vector<Mark> result;
    // Any lengthUnits of 1 or more is metric, as in ScaleParams.
    const bool metric = picture.lengthUnits >= 1;
    const float toUnit = metric ? 1.0f : feetPerMetre;
    const float start = picture.startMetres * toUnit;
    const float range = picture.rangeMetres * toUnit;
    // A negative or empty range has nothing to show.
    if (!(range > 0.0f) || height <= 0)
        return result;

    const ScaleParams p = params(picture);
    // The floors keep the loop finite and keep the modulo tests below from dividing by zero.
    const float step = std::max(p.step, minStep);
    const long perLabel = long(std::max(p.ticksPerLabel, 1u));
    const long perMajor = long(std::max(p.ticksPerMajor, 1u));
    // Whole multiples of the step, so that a window starting anywhere still
    // writes each number where its depth is.
    const float first = start + clearTop * range;
    const float end = start + range;
    // The 1e-3 slack keeps a depth exactly on a multiple from being lost to float rounding, at
    // either end.
    for (auto i = long(std::ceil(first / step - 1e-3f)); float(i) * step <= end + 1e-3f; ++i) {
        const float d = float(i) * step;
        // Rounded to the nearest row; at 400 rows, 10 of 40 ft gives row 100. The last depth can
        // reach row == height, which paint pulls back inside.
        const int row = std::min(int((d - start) * float(height) / range + 0.5f), height);
        if (i % perLabel == 0) {
            // The depth goes back to metres, as getDepthString takes metres and a metric flag.
            QString text = DepthNumber::getDepthString(d / toUnit, metric, picture.showTenths);
            if (picture.decimalComma)
                text.replace(QLatin1Char('.'), QLatin1Char(','));
            result.push_back({ Mark::Number, row, d, text });
        } else if (picture.showTickMarks) {
            result.push_back({ i % perMajor == 0 ? Mark::MajorTick : Mark::MinorTick, row, d, {} });
        }
    }
    return result;
}

void RangeScale::paint(QImage &image, int width, int height, const Picture &picture)
{
    image.fill(picture.backColor);
    // The image is filled before this check, so even an empty picture leaves it all in the back
    // colour.
    if (width <= 0 || height <= 0)
        return;
    // E.g. a 16 pt font gives boxes 20 rows high.
    const int labelHeight = int(labelHeightPerPoint * picture.font.pointSize() + 0.5);
    QTextOption centred = picture.textOption;
    // The horizontal alignment is kept and the vertical becomes centred, so the default
    // AlignLeft|AlignBaseline becomes AlignLeft|AlignVCenter and each number centres on its row.
    centred.setAlignment((centred.alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, picture.antialiased);
    painter.setRenderHint(QPainter::TextAntialiasing, picture.antialiased);
    painter.setFont(picture.font);
    QPen minorPen(QBrush(picture.foreColor), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    QPen majorPen(minorPen);
    majorPen.setWidth(2);
    const QPen textPen(picture.fontColor);
    // Numbers lie over the echoes: a one-pixel halo of the opposite
    // lightness keeps them readable over an echo of their own colour.
    const QColor haloColor = qGray(picture.fontColor.rgb()) > 127 ? Qt::black : Qt::white;
    const QPen haloPen(haloColor);
    // The main bar flasher's numbers stand on its echo column (the zoom
    // one's beside it): each gets a see-through backing around its digits.
    const bool backed = picture.inBarFlasher && !picture.isZoom;
    QColor backing = haloColor;
    backing.setAlpha(backingAlpha);
    painter.setBrush(picture.foreColor);

    for (const Mark &mark : marks(picture, height)) {
        if (mark.kind == Mark::Number) {
            // The box stays between row 1 and height - labelHeight - 1: with 400 rows and 20-row
            // boxes, row 0 gives top 1 and row 400 gives top 379.
            const int top
                = std::clamp(mark.row - labelHeight / 2, 1, std::max(height - labelHeight - 1, 1));
            const QRectF box(0, top, width - 1, labelHeight);
            if (backed) {
                // The backing follows the digits' own bounds, 2 px wider each side, clipped to the
                // picture.
                const QRectF digits = painter.boundingRect(box, mark.text, centred);
                painter.fillRect(digits.adjusted(-backingMargin, 0, backingMargin, 0)
                                     .intersected(QRectF(0, 0, width, height)),
                                 backing);
            }
            painter.setPen(haloPen);
            // Four copies one pixel off in each direction form the halo; the number is then drawn
            // over them.
            for (const QPointF offset :
                 { QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1) })
                painter.drawText(box.translated(offset), mark.text, centred);
            painter.setPen(textPen);
            painter.drawText(box, mark.text, centred);
        } else {
            const bool major = mark.kind == Mark::MajorTick;
            // marks can return row == height, one past the last row.
            const int row = std::min(mark.row, height - 1);
            painter.setPen(major ? majorPen : minorPen);
            painter.drawLine(0, row, (major ? majorTickLength : minorTickLength) - 1, row);
        }
    }
}

QColor RangeScale::colorForBackground(int backgroundColorId, bool inBarFlasher)
{
    const QColor color = DepthNumber::readoutColor(backgroundColorId, Qt::lightGray);
    // Only black changes, and only inside a bar flasher.
    return inBarFlasher && color == QColor(Qt::black) ? QColor(Qt::white) : color;
}
