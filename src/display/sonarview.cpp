/*
 * Stores the sonar picture's parameters in every node and pushes each change down the tree. Each
 * setter writes its field and repeats itself on the children that are sonar views, which repeat it
 * on theirs, so a call on the root reaches every sonar node below it. The unit and language
 * setters clamp to 0 or 1, stop at a node that already holds the value, and mark a texture stale
 * only on a real change. The update-flag overrides reach every direct child, sonar view or not.
 */
#include "sonarview.h"

#include <cmath>

SonarView::SonarView(QWindow *window, GLView *parent)
    : GLView(window, parent)
{
}

// Depths within 1 cm count as equal: 2.004 and 2.013 differ by 0.009 and match.
bool SonarView::isDepthEqual(float a, float b)
{
    return std::abs(a - b) <= 0.01f;
}

void SonarView::setPingBufferTexture(PingBufferTexture *texture)
{
    m_pingBufferTexture = texture;
    // The same texture pointer is stored in every sonar node below; this node does not own it.
    forEachSonarChild([texture](SonarView *v) { v->setPingBufferTexture(texture); });
}

void SonarView::setViewDepth(float depth)
{
    m_viewDepth = depth;
    forEachSonarChild([depth](SonarView *v) { v->setViewDepth(depth); });
}

void SonarView::setViewRange(float range)
{
    m_viewRange = range;
    forEachSonarChild([range](SonarView *v) { v->setViewRange(range); });
}

void SonarView::setZoomViewDepth(float depth)
{
    m_zoomViewDepth = depth;
    forEachSonarChild([depth](SonarView *v) { v->setZoomViewDepth(depth); });
}

void SonarView::setZoomViewRange(float range)
{
    m_zoomViewRange = range;
    forEachSonarChild([range](SonarView *v) { v->setZoomViewRange(range); });
}

void SonarView::setWaterDepth(float depth)
{
    m_waterDepth = depth;
    forEachSonarChild([depth](SonarView *v) { v->setWaterDepth(depth); });
}

void SonarView::setRangeAuto(bool on)
{
    m_rangeAuto = on;
    forEachSonarChild([on](SonarView *v) { v->setRangeAuto(on); });
}

void SonarView::setRangeDynamic(bool on)
{
    m_rangeDynamic = on;
    forEachSonarChild([on](SonarView *v) { v->setRangeDynamic(on); });
}

void SonarView::setRangeIndex(int index)
{
    m_rangeIndex = index;
    forEachSonarChild([index](SonarView *v) { v->setRangeIndex(index); });
}

void SonarView::setZoomRangeIndex(int index)
{
    m_zoomRangeIndex = index;
    forEachSonarChild([index](SonarView *v) { v->setZoomRangeIndex(index); });
}

void SonarView::setLengthUnits(int units)
{
    // Any value of 1 or more becomes 1 and the rest become 0, so 2 stores 1 and -1 stores 0.
    units = units >= 1 ? 1 : 0;
    // An unchanged value ends the walk here, so the subtree is not visited and no texture is
    // marked.
    if (units == m_lengthUnits)
        return;
    m_lengthUnits = units;
    // The base version marks only this node; each child marks itself when its own value changes.
    GLView::setShouldUpdateTexture(true);
    forEachSonarChild([units](SonarView *v) { v->setLengthUnits(units); });
}

void SonarView::setLanguage(int language)
{
    language = language >= 1 ? 1 : 0;
    if (language == m_language)
        return;
    m_language = language;
    GLView::setShouldUpdateTexture(true);
    forEachSonarChild([language](SonarView *v) { v->setLanguage(language); });
}

void SonarView::setIsZoom(bool zoom)
{
    m_isZoom = zoom;
    forEachSonarChild([zoom](SonarView *v) { v->setIsZoom(zoom); });
}

void SonarView::setIsBig(bool big)
{
    m_isBig = big;
    forEachSonarChild([big](SonarView *v) { v->setIsBig(big); });
}

void SonarView::setIsScaleOnRight(bool right)
{
    m_isScaleOnRight = right;
    forEachSonarChild([right](SonarView *v) { v->setIsScaleOnRight(right); });
}

void SonarView::setNumPlotterColumns(int columns)
{
    m_numPlotterColumns = columns;
    forEachSonarChild([columns](SonarView *v) { v->setNumPlotterColumns(columns); });
}

void SonarView::setBackgroundColorId(int id)
{
    m_backgroundColorId = id;
    forEachSonarChild([id](SonarView *v) { v->setBackgroundColorId(id); });
}

void SonarView::setWaterTemperature(float celsius)
{
    m_waterTemperature = celsius;
    forEachSonarChild([celsius](SonarView *v) { v->setWaterTemperature(celsius); });
}

void SonarView::setWaterTemperatureVisible(bool visible)
{
    m_waterTemperatureVisible = visible;
    forEachSonarChild([visible](SonarView *v) { v->setWaterTemperatureVisible(visible); });
}

void SonarView::setWaterTemperatureUnits(int units)
{
    m_waterTemperatureUnits = units;
    forEachSonarChild([units](SonarView *v) { v->setWaterTemperatureUnits(units); });
}

void SonarView::setShouldUpdateTexture(bool update)
{
    // Unlike the parameter setters, this reaches every child, not just sonar views, and each
    // child's own override decides whether the flag goes deeper.
    GLView::setShouldUpdateTexture(update);
    for (int i = 0; i < numChildren(); ++i)
        if (GLView *c = child(i))
            c->setShouldUpdateTexture(update);
}

void SonarView::setShouldUpdateVertices(bool update)
{
    GLView::setShouldUpdateVertices(update);
    for (int i = 0; i < numChildren(); ++i)
        if (GLView *c = child(i))
            c->setShouldUpdateVertices(update);
}
