#pragma once

#include "display/sonarview.h"

class DepthLegend;
class DepthNumber;
class Plot;
class RangeScale;
class SonarImage;
class ZoomBar;

// A bar flasher: the newest ping as a vertical bar of colour in a framed
// picture, depth numbers down its side, the depth at its foot. The main one
// covers the view range (with the zoom bar when the zoom flasher is shown),
// the zoom one the auto-zoom window.
class VerticalFlasher : public SonarView
{
public:
    static constexpr int scaleFontSize = 16;
    static constexpr int depthFontSize = 22;
    static constexpr int legendFontSize = 12;

    VerticalFlasher(QWindow *window, GLView *parent, bool zoom);

    SonarImage *image() const { return m_image; }
    Plot *plot() const { return m_plot; }
    RangeScale *rangeScale() const { return m_rangeScale; }
    ZoomBar *zoomBar() const { return m_zoomBar; }
    DepthNumber *depthNumber() const { return m_depthNumber; }
    DepthLegend *depthLegend() const { return m_depthLegend; }

    // Sizes come from the panel: the argument is ignored so that the
    // flasher keeps its panel-pixel size whatever the window's width.
    void setSize(const QSizeF &size) override;
    void setLocation(const QPointF &location) override;

private:
    SonarImage *m_image;
    Plot *m_plot;
    RangeScale *m_rangeScale;
    ZoomBar *m_zoomBar;
    DepthNumber *m_depthNumber;
    DepthLegend *m_depthLegend;
};
