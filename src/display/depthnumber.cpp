/*
 * Turns the smoothed water depth into text and draws it. In a chart corner it is plain text; in
 * the flashers it sits on a dark rounded plate. drawGL smooths the depth each visible frame.
 * averageWaterDepth changes m_text and flags a texture rebuild only when the shown text would
 * change. updateTexture then paints either the plate or plain text, and flags updateVertices to
 * lay the result out. Colour follows the background id, with a separate rule over a picture.
 */
#include "depthnumber.h"

#include "chart.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

DepthNumber::DepthNumber(QWindow *window, GLView *parent)
    : SonarView(window, parent)
{
    setShowTenths(true);
    setBlendTexure(true);
    GLView::setBackColor(Qt::transparent);
}

QString DepthNumber::getDepthString(float meters, bool metric, bool tenths)
{
    const float value = metric ? meters : meters * 3.28084f;
    const float tenthsFrom = metric ? 0.37f : 1.2f;
    const float tenthsBelow = metric ? 20.0f : 10.0f;
    // For example, 3 m is 9.84 ft, below 10, so with tenths it reads "9.8"; 4 m is 13.12 ft and
    // reads "13".
    const int decimals = (tenths && value >= tenthsFrom && value < tenthsBelow) ? 1 : 0;
    return QString::number(double(value), 'f', decimals);
}

QColor DepthNumber::pictureReadoutColor(int backgroundColorId)
{
    return backgroundColorId == 2 ? QColor(Qt::lightGray) : QColor(Qt::white);
}

bool DepthNumber::overPicture() const
{
    // Any parent other than a Chart counts as a picture; with no parent the readout is treated as
    // a chart corner.
    return parent() && !dynamic_cast<const Chart *>(parent());
}

// Id 2 takes the given night colour, ids 1 and 3 take black, and every other id, including unknown
// ones, takes white.
QColor DepthNumber::readoutColor(int backgroundColorId, const QColor &night)
{
    switch (backgroundColorId) {
    case 2:
        return night;
    case 1:
    case 3:
        return Qt::black;
    default:
        return Qt::white;
    }
}

void DepthNumber::setAntialiased(bool on)
{
    if (on == antialiased())
        return;
    SonarView::setAntialiased(on);
    GLView::setShouldUpdateTexture(true);
}

void DepthNumber::setFont(const QFont &font)
{
    if (font == this->font())
        return;
    SonarView::setFont(font);
    GLView::setShouldUpdateTexture(true);
}

void DepthNumber::setFontColor(const QColor &color)
{
    if (color == fontColor())
        return;
    SonarView::setFontColor(color);
    SonarView::setForeColor(color);
    GLView::setShouldUpdateTexture(true);
}

void DepthNumber::setBackgroundColorId(int id)
{
    if (id == backgroundColorId())
        return;
    SonarView::setBackgroundColorId(id);
    // The colour setter does nothing when the colour is unchanged, so only a real colour change
    // repaints.
    setFontColor(overPicture() ? pictureReadoutColor(id) : readoutColor(id, Qt::lightGray));
}

void DepthNumber::averageWaterDepth()
{
    const float average = m_smoother.update(waterDepth(), frameSteps());
    // A pending rebuild, such as one from a font or colour change, bypasses the 0.03 m threshold,
    // so the text is reformatted in the current unit.
    if (std::abs(average - m_shownDepth) < 0.03f && !shouldUpdateTexture())
        return;
    m_shownDepth = average;
    const QString text = inLanguage(getDepthString(average, isMetric(), showTenths()));
    // m_shownDepth has already moved, so rejected text waits for the next depth change of 0.03 m
    // or more.
    if (text.size() > maxTextLength || text == m_text)
        return;
    m_text = text;
    GLView::setShouldUpdateTexture(true);
}

QImage DepthNumber::platedText(const QString &text, const QFont &font, const QColor &color,
                               bool antialiased, QSize &pixels)
{
    const QFontMetrics metrics(font);
    const QRect box = metrics.tightBoundingRect(text);
    // The padding grows with the font but never drops below 4 by 3 pixels; for example, a font
    // height of 60 gives padX 10 and padY 6.
    const int padX = std::max(4, metrics.height() / 6), padY = std::max(3, metrics.height() / 10);
    pixels = QSize(box.width() + 2 * padX, box.height() + 2 * padY);
    QImage image(np2Size(pixels.width(), pixels.height()), QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, antialiased);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.setPen(Qt::NoPen);
    painter.setBrush(plateColor());
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(pixels)), padY + 2, padY + 2);
    painter.setPen(color);
    painter.setFont(font);
    // Offsetting by the tight box's left and top puts the ink exactly inside the padding, whatever
    // the glyphs' bearings.
    painter.drawText(QPoint(padX - box.left(), padY - box.top()), text);
    painter.end();
    return image;
}

void DepthNumber::updateTexture()
{
    if (overPicture()) {
        const QImage image = platedText(m_text, font(), fontColor(), antialiased(), m_textPixels);
        // Over a picture, the node is resized to the plate's pixel size, so the plate is neither
        // stretched nor cropped.
        setSizeDirect(windowPixelSizeToGLSize(m_textPixels));
        replaceTexture(image, false, true);
    } else {
        m_textPixels = updateTextTexture(m_text, QSize(3, 2));
    }
    GLView::setShouldUpdateVertices(true);
}

void DepthNumber::updateVertices()
{
    updateTextVertices(m_textPixels);
}

void DepthNumber::drawGL()
{
    // Unlike the cone number, the base draw still runs while hidden; only the smoothing stops.
    if (visible())
        averageWaterDepth();
    SonarView::drawGL();
}
