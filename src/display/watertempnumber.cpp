/*
 * Shows the water temperature as text. Each setter marks the texture stale only on a real change.
 * Every visible drawGL runs averageWaterTemp, which smooths the reading over the frame steps and
 * marks the texture stale when the shown text changes. updateTexture then paints the text and asks
 * for vertices, which updateVertices sizes from the painted pixels.
 */
#include "watertempnumber.h"

#include "depthnumber.h"

#include <cmath>

WaterTempNumber::WaterTempNumber(QWindow *window, GLView *parent)
    : GLView(window, parent)
{
    setBlendTexure(true);
    GLView::setBackColor(Qt::transparent);
}

QString WaterTempNumber::getTemperatureString(float celsius, int units)
{
    // Example: 20 °C in unit 0 gives 68 and "68 °F"; in unit 1 it gives "20 °C". Any other unit
    // gives "20 " with no sign.
    const float value = units == 0 ? celsius * 9.0f / 5.0f + 32.0f : celsius;
    QString text = QString::number(double(value), 'f', 0) + QLatin1Char(' ');
    if (units == 0)
        text += QStringLiteral("\u00b0F");
    else if (units == 1)
        text += QStringLiteral("\u00b0C");
    return text;
}

void WaterTempNumber::setWaterTemperature(float celsius)
{
    // Changes under 0.1 degrees are dropped, so small jitter in the reading causes no repaint.
    if (std::abs(celsius - m_waterTemperature) < 0.1f)
        return;
    m_waterTemperature = celsius;
    setShouldUpdateTexture(true);
}

void WaterTempNumber::setWaterTemperatureUnits(int units)
{
    if (units == m_units)
        return;
    m_units = units;
    setShouldUpdateTexture(true);
}

void WaterTempNumber::setBackgroundColorId(int id)
{
    if (id == m_backgroundColorId)
        return;
    m_backgroundColorId = id;
    // The colour comes from the background, with gray as the fallback; setFontColor repaints only
    // if it differs.
    setFontColor(DepthNumber::readoutColor(id, Qt::gray));
}

void WaterTempNumber::setAntialiased(bool on)
{
    if (on == antialiased())
        return;
    GLView::setAntialiased(on);
    setShouldUpdateTexture(true);
}

void WaterTempNumber::setFont(const QFont &font)
{
    if (font == this->font())
        return;
    GLView::setFont(font);
    setShouldUpdateTexture(true);
}

void WaterTempNumber::setFontColor(const QColor &color)
{
    if (color == fontColor())
        return;
    GLView::setFontColor(color);
    GLView::setForeColor(color);
    setShouldUpdateTexture(true);
}

void WaterTempNumber::averageWaterTemp()
{
    const float average = m_smoother.update(m_waterTemperature, frameSteps());
    // m_shownTemperature starts at -1000, so the first call always passes this test.
    if (std::abs(average - m_shownTemperature) < 0.1f && !shouldUpdateTexture())
        return;
    m_shownTemperature = average;
    const QString text = getTemperatureString(average, m_units);
    // Text longer than maxTextLength, or the same as the shown text, leaves the texture as it is.
    if (text.size() > maxTextLength || text == m_text)
        return;
    m_text = text;
    setShouldUpdateTexture(true);
}

void WaterTempNumber::updateTexture()
{
    // Painted from the current reading; the smoothing decides when.
    const QString text = getTemperatureString(m_waterTemperature, m_units);
    // When the text is too long, the previous pixel size stays for the vertices.
    if (text.size() <= maxTextLength)
        m_textPixels = updateTextTexture(text, QSize(1, 2));
    setShouldUpdateVertices(true);
}

void WaterTempNumber::updateVertices()
{
    updateTextVertices(m_textPixels);
}

void WaterTempNumber::drawGL()
{
    // The smoothing advances only while the number is visible.
    if (visible())
        averageWaterTemp();
    GLView::drawGL();
}
