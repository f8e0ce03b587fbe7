#pragma once

#include "sonarview.h"

class CircularPlot;
class CircularRangeScale;
class DepthLegend;
class DepthNumber;
class SonarImage;

// The circular flasher: the newest ping around a ring under a dial picture,
// range numbers inside the ring and the depth with its unit in the lens.
// Normal and big sizes have their own geometry (FlasherParams).
class Flasher : public SonarView
{
public:
    Flasher(QWindow *window, GLView *parent, int slices);

    CircularPlot *plot() const { return m_plot; }
    SonarImage *bigImage() const { return m_bigImage; }
    SonarImage *smallImage() const { return m_smallImage; }
    CircularRangeScale *rangeScale() const { return m_rangeScale; }
    DepthNumber *depthNumber() const { return m_depthNumber; }
    DepthLegend *depthLegend() const { return m_depthLegend; }

    void setIsBig(bool big) override;
    void setLocation(const QPointF &location) override;

private:
    CircularPlot *m_plot;
    SonarImage *m_bigImage;
    SonarImage *m_smallImage;
    CircularRangeScale *m_rangeScale;
    DepthNumber *m_depthNumber;
    DepthLegend *m_depthLegend;
};
