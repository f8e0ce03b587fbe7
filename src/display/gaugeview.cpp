/*
 * Forms the base of the gauge panel tree, holding the values every gauge may show and passing each
 * one to the children that are gauge views too. The children's list is rebuilt whenever one is
 * added or inserted. The base setters store and forward without comparing; subclasses override
 * them with tolerance checks. Redraw flags reach every child, gauge or not.
 */
#include "display/gaugeview.h"

#include "display/depthnumber.h"

#include <cmath>

GaugeView::GaugeView(QWindow *window, GLView *parent)
    : GLView(window, parent)
{
}

// Rebuilt from scratch each time, so children added in any order are all found; dynamic_cast
// leaves out plain views.
void GaugeView::collectGaugeChildren()
{
    m_gaugeChildren.clear();
    for (int i = 0; i < numChildren(); ++i) {
        if (auto *view = dynamic_cast<GaugeView *>(child(i)))
            m_gaugeChildren.append(view);
    }
}

void GaugeView::addChild(GLView *child)
{
    GLView::addChild(child);
    collectGaugeChildren();
}

void GaugeView::insertChild(GLView *child, int index)
{
    GLView::insertChild(child, index);
    collectGaugeChildren();
}

void GaugeView::setShouldUpdateTexture(bool update)
{
    GLView::setShouldUpdateTexture(update);
    // Each child gets the flag, and a child that is a GaugeView passes it further down.
    for (int i = 0; i < numChildren(); ++i) {
        if (GLView *c = child(i))
            c->setShouldUpdateTexture(update);
    }
}

void GaugeView::setShouldUpdateVertices(bool update)
{
    GLView::setShouldUpdateVertices(update);
    for (int i = 0; i < numChildren(); ++i) {
        if (GLView *c = child(i))
            c->setShouldUpdateVertices(update);
    }
}

void GaugeView::setMinValue(float value)
{
    m_minValue = value;
    forEachGaugeChild([value](GaugeView *v) { v->setMinValue(value); });
}

void GaugeView::setMaxValue(float value)
{
    m_maxValue = value;
    forEachGaugeChild([value](GaugeView *v) { v->setMaxValue(value); });
}

void GaugeView::setCurrentValue(float value)
{
    m_currentValue = value;
    forEachGaugeChild([value](GaugeView *v) { v->setCurrentValue(value); });
}

void GaugeView::setWaterDepth(float metres)
{
    m_waterDepth = metres;
    forEachGaugeChild([metres](GaugeView *v) { v->setWaterDepth(metres); });
}

void GaugeView::setUnits(int units)
{
    // Any value of 1 or more becomes 1 (metric) and the rest 0. Because m_units starts at 2, the
    // first call always counts as a change.
    const int reduced = units >= 1 ? 1 : 0;
    if (reduced == m_units)
        return;
    m_units = reduced;
    // Only this node's flag is raised here; each child raises its own in its setUnits.
    GLView::setShouldUpdateTexture(true);
    forEachGaugeChild([reduced](GaugeView *v) { v->setUnits(reduced); });
}

void GaugeView::setLanguage(int language)
{
    const int reduced = language >= 1 ? 1 : 0;
    if (reduced == m_language)
        return;
    m_language = reduced;
    GLView::setShouldUpdateTexture(true);
    forEachGaugeChild([reduced](GaugeView *v) { v->setLanguage(reduced); });
}

void GaugeView::setConeAngle(int angle)
{
    m_coneAngle = angle;
    forEachGaugeChild([angle](GaugeView *v) { v->setConeAngle(angle); });
}

void GaugeView::setSensitivity(float sensitivity)
{
    m_sensitivity = sensitivity;
    forEachGaugeChild([sensitivity](GaugeView *v) { v->setSensitivity(sensitivity); });
}

void GaugeView::setWaterTemperature(float celsius)
{
    m_waterTemperature = celsius;
    forEachGaugeChild([celsius](GaugeView *v) { v->setWaterTemperature(celsius); });
}

void GaugeView::setWaterTemperatureVisible(bool visible)
{
    m_waterTemperatureVisible = visible;
    forEachGaugeChild([visible](GaugeView *v) { v->setWaterTemperatureVisible(visible); });
}

void GaugeView::setWaterTemperatureUnits(int units)
{
    m_waterTemperatureUnits = units;
    forEachGaugeChild([units](GaugeView *v) { v->setWaterTemperatureUnits(units); });
}

void GaugeView::setBackgroundColorId(int id)
{
    m_backgroundColorId = id;
    forEachGaugeChild([id](GaugeView *v) { v->setBackgroundColorId(id); });
}

bool GaugeView::areValuesEqual(float a, float b)
{
    // An absolute tolerance: 0.004 and 0 count as equal, while 0.02 and 0 do not.
    return std::fabs(a - b) < 0.01f;
}

QColor GaugeView::textColor(int backgroundColorId)
{
    // Light grey is passed to readoutColor as its second argument.
    return DepthNumber::readoutColor(backgroundColorId, Qt::lightGray);
}
