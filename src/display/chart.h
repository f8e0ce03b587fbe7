#pragma once

#include "sonarview.h"

class DepthNumber;
class Plot;
class RangeScale;
class WaterTempNumber;

// A scrolling history chart: the plot with its depth scale along one edge,
// the depth in its top corner and the water temperature under it.
class Chart : public SonarView
{
public:
    Chart(QWindow *window, GLView *parent);

    Plot *plot() const { return m_plot; }
    RangeScale *rangeScale() const { return m_rangeScale; }
    DepthNumber *depthNumber() const { return m_depthNumber; }
    WaterTempNumber *waterTempNumber() const { return m_waterTempNumber; }

    void setSize(const QSizeF &size) override;
    void setLocation(const QPointF &location) override;
    void setBackgroundColorId(int id) override;
    void setWaterTemperature(float celsius) override;
    void setWaterTemperatureUnits(int units) override;
    void setWaterTemperatureVisible(bool visible) override;

private:
    Plot *m_plot;
    RangeScale *m_rangeScale;
    DepthNumber *m_depthNumber;
    WaterTempNumber *m_waterTempNumber;
};
