/*
 * Draws the caption under a gauge: the legend centred at the bottom and the minimum and maximum
 * numbers near the two ends, in a 99 x 32 picture held in a 128 x 32 texture. Each setter compares
 * the new value with the stored one and raises only the texture flag when it changes. Painting
 * happens later in updateTexture, which raises the vertex flag so that updateVertices maps just
 * the 99 x 32 part.
 */
#include "display/gaugeinfo.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {
// Rounds half away from zero before printing, so 299.6 gives "300" and -0.5 gives "-1".
QString rounded(float value)
{
    return QString::number(int(std::lround(value)));
}
} // namespace

GaugeInfo::GaugeInfo(QWindow *window, GLView *parent)
    : GaugeView(window, parent)
{
    GLView::setForeColor(Qt::gray);
    GLView::setFontColor(Qt::gray);
    GLView::setFont(QFont(QStringLiteral("Arial"), 10));
    setBlendTexure(true);
    GLView::setAntialiased(true);
    setExactPixelLocation(true);
    GLView::setBackColor(Qt::transparent);
}

void GaugeInfo::setString(QString &field, const QString &text)
{
    if (text == field)
        return;
    field = text;
    GLView::setShouldUpdateTexture(true);
}

void GaugeInfo::setMinValue(float value)
{
    // Changes under 0.01 are ignored, so a noisy value does not repaint every frame.
    if (areValuesEqual(value, minValue()))
        return;
    // Stores without the base setter, so the value is not handed on to child gauges.
    storeMinValue(value);
    GLView::setShouldUpdateTexture(true);
    // While the override is on, the owner's text stays and only the stored number changes.
    if (!m_overrideMin)
        setString(m_minString, rounded(value));
}

void GaugeInfo::setMaxValue(float value)
{
    if (areValuesEqual(value, maxValue()))
        return;
    storeMaxValue(value);
    GLView::setShouldUpdateTexture(true);
    setString(m_maxString, rounded(value));
}

void GaugeInfo::setLegendString(const QString &text)
{
    setString(m_legend, text);
}

void GaugeInfo::setMinValueString(const QString &text)
{
    setString(m_minString, text);
}

void GaugeInfo::setMaxValueString(const QString &text)
{
    setString(m_maxString, text);
}

void GaugeInfo::setOverrideMinValueString(bool on)
{
    if (on == m_overrideMin)
        return;
    m_overrideMin = on;
    GLView::setShouldUpdateTexture(true);
}

void GaugeInfo::setBackgroundColorId(int id)
{
    // The base setter runs first so the stored id and the child gauges always follow. The colour
    // is recomputed only on a change, and m_colorId starting at -1 makes the first call always
    // apply it.
    GaugeView::setBackgroundColorId(id);
    if (id == m_colorId)
        return;
    m_colorId = id;
    const QColor color = textColor(id);
    GLView::setForeColor(color);
    GLView::setFontColor(color);
    GLView::setShouldUpdateTexture(true);
}

void GaugeInfo::updateTexture()
{
    setSizeDirect(windowPixelSizeToGLSize(QSizeF(pictureWidth, pictureHeight)));
    QImage image(np2Size(pictureWidth, pictureHeight), QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased());
    painter.setRenderHint(QPainter::TextAntialiasing, antialiased());
    painter.setFont(font());
    painter.setPen(fontColor());
    const QFontMetrics metrics(font());
    const int legendWidth = metrics.horizontalAdvance(m_legend);
    // (99 - 1 - (w - 1)) / 2 is (99 - w) / 2; a 40 pixel legend starts at x 29, with its baseline
    // on the bottom row.
    painter.drawText(QPoint((pictureWidth - 1 - (legendWidth - 1)) / 2, 32), m_legend);
    // The numbers are centred on x 24 and x 75 with their baseline at y 18.
    painter.drawText(QPoint(24 - metrics.horizontalAdvance(m_minString) / 2, 18), m_minString);
    painter.drawText(QPoint(75 - metrics.horizontalAdvance(m_maxString) / 2, 18), m_maxString);
    painter.end();
    // Nearest filtering when shrinking and linear when enlarging. The new texture may differ in
    // size, so the vertices are rebuilt after it.
    replaceTexture(image, false, true);
    GLView::setShouldUpdateVertices(true);
}

void GaugeInfo::updateVertices()
{
    updateImageVertices(QSize(pictureWidth, pictureHeight));
}
