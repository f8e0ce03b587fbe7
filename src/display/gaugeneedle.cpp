/*
 * Draws a gauge's needle as a short red stroke on an arc whose pivot lies below the picture, with
 * the value text centred under it, into a 77 x 30 picture held in a 128 x 32 texture. The range
 * and value setters store numbers within a 0.01 tolerance and raise the texture flag.
 * updateTexture turns the numbers into an angle, paints the picture and raises the vertex flag.
 * angle and paint are static, so they can be called without a view.
 */
#include "display/gaugeneedle.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {
constexpr double sweep = 1.6057029; // 92 degrees
constexpr double halfSweep = 0.80285144; // 46 degrees
// The pivot lies 24 pixels below the 30 pixel picture, so only the needle's tip between radii 40
// and 48 falls inside it.
constexpr double pivotX = 38.5, pivotY = 54.0;
constexpr double innerRadius = 40.0, outerRadius = 48.0;
constexpr int textBaseline = 28;
} // namespace

GaugeNeedle::GaugeNeedle(QWindow *window, GLView *parent)
    : GaugeView(window, parent)
{
    GLView::setForeColor(QColor(170, 0, 0));
    GLView::setFontColor(QColor(140, 0, 0));
    GLView::setFont(QFont(QStringLiteral("Arial"), 11));
    setBlendTexure(true);
    GLView::setAntialiased(true);
    setExactPixelLocation(true);
    GLView::setBackColor(Qt::transparent);
}

void GaugeNeedle::setMinValue(float value)
{
    if (areValuesEqual(value, minValue()))
        return;
    storeMinValue(value);
    GLView::setShouldUpdateTexture(true);
}

void GaugeNeedle::setMaxValue(float value)
{
    if (areValuesEqual(value, maxValue()))
        return;
    storeMaxValue(value);
    GLView::setShouldUpdateTexture(true);
}

void GaugeNeedle::setCurrentValue(float value)
{
    if (areValuesEqual(value, currentValue()))
        return;
    storeCurrentValue(value);
    GLView::setShouldUpdateTexture(true);
}

void GaugeNeedle::setValueString(const QString &text)
{
    if (text == m_valueString)
        return;
    m_valueString = text;
    GLView::setShouldUpdateTexture(true);
}

double GaugeNeedle::angle(float minimum, float maximum, float value)
{
    const double span = double(maximum) - double(minimum);
    // A zero span would divide by zero, so the needle rests at the minimum end instead.
    if (span == 0.0)
        return -halfSweep;
    // With a range of 0 to 300, the value 150 gives 150 * sweep / 300 - halfSweep = 0, straight
    // up; the value 0 gives -halfSweep.
    return (double(value) - double(minimum)) * sweep / span - halfSweep;
}

void GaugeNeedle::paint(QImage &image, double theta, const QString &text, const QFont &font,
                        const QColor &needle, const QColor &textColor, bool antialiased)
{
    // The picture is padded to 128 x 32; clearing it keeps the unused columns transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.setRenderHint(QPainter::TextAntialiasing, antialiased);
    painter.setPen(QPen(QBrush(needle), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const double s = std::sin(theta), c = std::cos(theta);
    // Image y grows downwards, so the cosine is subtracted. At angle 0 the line runs from (38.5,
    // 14) to (38.5, 6).
    painter.drawLine(QPointF(pivotX + innerRadius * s, pivotY - innerRadius * c),
                     QPointF(pivotX + outerRadius * s, pivotY - outerRadius * c));
    painter.setFont(font);
    painter.setPen(textColor);
    const int width = QFontMetrics(font).horizontalAdvance(text);
    // (77 - w) / 2 centres the text; a 21 pixel string starts at x 28.
    painter.drawText(QPoint((pictureWidth - 1 - (width - 1)) / 2, textBaseline), text);
}

void GaugeNeedle::updateTexture()
{
    setSizeDirect(windowPixelSizeToGLSize(QSizeF(pictureWidth, pictureHeight)));
    QImage image(np2Size(pictureWidth, pictureHeight), QImage::Format_RGBA8888);
    paint(image, angle(minValue(), maxValue(), currentValue()), m_valueString, font(), foreColor(),
          fontColor(), antialiased());
    // The picture is replaced whole each time, and the vertex flag follows because the texture's
    // size can change.
    replaceTexture(image, false, true);
    GLView::setShouldUpdateVertices(true);
}

void GaugeNeedle::updateVertices()
{
    updateImageVertices(QSize(pictureWidth, pictureHeight));
}
