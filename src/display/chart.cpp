/*
 * Builds a history chart from four child views and keeps their layout tied to the plot's size and
 * the chart's location. The constructor creates and adds the plot, range scale, depth number and
 * water-temperature number and hides the chart's own node. setSize sizes the plot and scale, then
 * reruns setLocation, which places the other children from the plot's size.
 */
#include "chart.h"

#include "depthnumber.h"
#include "plot.h"
#include "rangescale.h"
#include "watertempnumber.h"

Chart::Chart(QWindow *window, GLView *parent)
    : SonarView(window, parent)
    , m_plot(new Plot(window, this))
    , m_rangeScale(new RangeScale(window, this))
    , m_depthNumber(new DepthNumber(window, this))
    , m_waterTempNumber(new WaterTempNumber(window, this))
{
    addChild(m_plot);
    addChild(m_rangeScale);
    addChild(m_depthNumber);
    addChild(m_waterTempNumber);
    setNodeVisible(false);
    m_depthNumber->setFont(resizeFont(m_depthNumber->font(), 26));
    m_depthNumber->setShowTenths(true);
    m_waterTempNumber->setFont(resizeFont(m_waterTempNumber->font(), 16));
}

void Chart::setSize(const QSizeF &size)
{
    SonarView::setSize(size);
    m_plot->setSize(size);
    m_rangeScale->setSize(size);
    // The child positions are computed from the plot size just set, so the layout is redone at the
    // unchanged location.
    setLocation(location());
}

void Chart::setLocation(const QPointF &p)
{
    SonarView::setLocation(p);
    // side mirrors every x offset: with the scale on the right, a plot 1.0 wide and a scale 0.1
    // wide, the scale sits at p.x + 0.9; on the left, at p.x − 0.9.
    const double side = isScaleOnRight() ? 1.0 : -1.0;
    const QSizeF plotSize = m_plot->size();
    m_plot->setLocation(p);
    m_rangeScale->setLocation(
        QPointF(p.x() + side * (plotSize.width() - m_rangeScale->size().width()), p.y()));
    const double x = p.x() + side * (plotSize.width() - 0.005);
    m_depthNumber->setLocation(QPointF(x, p.y() + plotSize.height() - 0.065));
    // Same x as the depth number, 0.11 lower.
    m_waterTempNumber->setLocation(QPointF(x, p.y() + plotSize.height() - 0.175));
}

void Chart::setBackgroundColorId(int id)
{
    m_waterTempNumber->setBackgroundColorId(id);
    SonarView::setBackgroundColorId(id);
}

void Chart::setWaterTemperature(float celsius)
{
    SonarView::setWaterTemperature(celsius);
    m_waterTempNumber->setWaterTemperature(celsius);
}

void Chart::setWaterTemperatureUnits(int units)
{
    SonarView::setWaterTemperatureUnits(units);
    m_waterTempNumber->setWaterTemperatureUnits(units);
}

void Chart::setWaterTemperatureVisible(bool visible)
{
    SonarView::setWaterTemperatureVisible(visible);
    m_waterTempNumber->setVisible(visible);
}
