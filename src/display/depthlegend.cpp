/*
 * Draws the unit word under the flasher's depth, or "ZOOM" in a bar flasher, as a text texture on
 * a transparent background. Each setter that changes the look compares against the current value
 * first and asks for a texture rebuild only on a real change. The text colour follows the
 * background through DepthNumber's rule for readouts over a picture.
 */
#include "depthlegend.h"

#include "depthnumber.h"
#include "flasher.h"

DepthLegend::DepthLegend(QWindow *window, GLView *parent)
    : SonarView(window, parent)
{
    setBlendTexure(true);
    GLView::setBackColor(Qt::transparent);
}

bool DepthLegend::inBarFlasher() const
{
    // With no parent this gives false, so the legend shows the unit.
    return parent() && !dynamic_cast<const Flasher *>(parent());
}

QString DepthLegend::text() const
{
    // The text is read again at every texture rebuild, so the unit follows isMetric() as of that
    // rebuild.
    if (inBarFlasher())
        return tr("ZOOM");
    return isMetric() ? QStringLiteral("M") : tr("FEET");
}

void DepthLegend::setAntialiased(bool on)
{
    if (on == antialiased())
        return;
    SonarView::setAntialiased(on);
    GLView::setShouldUpdateTexture(true);
}

void DepthLegend::setIsBig(bool big)
{
    if (big == isBig())
        return;
    SonarView::setIsBig(big);
    GLView::setShouldUpdateTexture(true);
}

void DepthLegend::setFont(const QFont &font)
{
    if (font == this->font())
        return;
    SonarView::setFont(font);
    GLView::setShouldUpdateTexture(true);
}

void DepthLegend::setFontColor(const QColor &color)
{
    if (color == fontColor())
        return;
    SonarView::setFontColor(color);
    SonarView::setForeColor(color);
    GLView::setShouldUpdateTexture(true);
}

void DepthLegend::setBackgroundColorId(int id)
{
    if (id == backgroundColorId())
        return;
    SonarView::setBackgroundColorId(id);
    // Always over a flasher's own picture.
    setFontColor(DepthNumber::pictureReadoutColor(id));
}

void DepthLegend::updateTexture()
{
    m_textPixels = updateTextTexture(text(), QSize(3, 2));
    GLView::setShouldUpdateVertices(true);
}

void DepthLegend::updateVertices()
{
    updateTextVertices(m_textPixels);
}
