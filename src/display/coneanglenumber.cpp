/*
 * Writes the sonar cone's footprint diameter at the current water depth as text such as "3.5 M".
 * Each drawn frame smooths the diameter, and the text texture is rebuilt only when the smoothed
 * value moves enough or a repaint is already due. Colour and unit changes force that rebuild.
 * updateTexture renders m_text and records its pixel size, and updateVertices lays the vertices
 * out from that size.
 */
#include "display/coneanglenumber.h"

#include <cmath>

namespace {
constexpr float feetPerMetre = 3.28084f;
// A smoothed diameter that moves less than this since the last shown value keeps the old text.
constexpr float minTextChange = 0.03f; // metres
} // namespace

ConeAngleNumber::ConeAngleNumber(QWindow *window, GLView *parent)
    : GaugeView(window, parent)
{
    GLView::setFont(QFont(QStringLiteral("Arial"), 10));
    GLView::setTextOption(QTextOption(Qt::AlignHCenter));
    setBlendTexure(true);
    GLView::setBackColor(Qt::transparent);
}

void ConeAngleNumber::setFontColor(const QColor &color)
{
    if (color == fontColor())
        return;
    GLView::setFontColor(color);
    GLView::setForeColor(color);
    GLView::setShouldUpdateTexture(true);
}

void ConeAngleNumber::setUnits(int units)
{
    const bool wasMetric = isMetric();
    GaugeView::setUnits(units);
    if (wasMetric != isMetric())
        m_shownDiameter = -1000.0f; // new text in the new unit at the next draw
}

float ConeAngleNumber::diameter(float waterDepthMetres, int coneAngle)
{
    // For example, 10 m of water gives 1.4 m with the narrow cone and 3.5 m with the wide one.
    return waterDepthMetres * (coneAngle == 0 ? narrowFactor : wideFactor);
}

QString ConeAngleNumber::getDiameterString(float metres, bool metric)
{
    const float value = metric ? metres : metres * feetPerMetre;
    const float wholeBelow = metric ? 0.37f : 1.2f;
    // For example, 7 m is 22.97 ft, which is 20 or more, so it reads "23 FT"; 0.3 m metric is
    // below 0.37 and reads "0 M".
    const int decimals = (value >= wholeBelow && value < 20.0f) ? 1 : 0;
    return QString::number(double(value), 'f', decimals)
        + (metric ? QStringLiteral(" M") : QStringLiteral(" FT"));
}

void ConeAngleNumber::averageDiameter()
{
    // frameSteps() lets the smoother advance as many steps as the panel periods this frame stands
    // for.
    const float average = m_smoother.update(diameter(waterDepth(), coneAngle()), frameSteps());
    if (std::fabs(average - m_shownDiameter) < minTextChange && !shouldUpdateTexture())
        return;
    m_shownDiameter = average;
    QString text = getDiameterString(average, isMetric());
    if (language() == 1) // a decimal comma in French
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    // The shown value is already updated here, so over-long text is only retried once the diameter
    // moves again.
    if (text.size() > maxTextLength || text == m_text)
        return;
    m_text = text;
    GLView::setShouldUpdateTexture(true);
}

void ConeAngleNumber::drawGL()
{
    // While hidden, the smoother does not advance and nothing is drawn.
    if (!visible())
        return;
    averageDiameter();
    GaugeView::drawGL();
}

void ConeAngleNumber::updateTexture()
{
    m_textPixels = updateTextTexture(m_text, QSize(3, 2));
    GLView::setShouldUpdateVertices(true);
}

void ConeAngleNumber::updateVertices()
{
    updateTextVertices(m_textPixels);
}
