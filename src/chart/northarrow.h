#pragma once

#include "overlaywindow.h"

#include <QColor>
#include <QSize>

class LChartViewer;
struct Layout;

// Where north is on a turned chart: a needle with an "N" in a disc at the
// top left of the map.
class NorthArrow : public OverlayWindow
{
    Q_OBJECT
public:
    static inline const QRect placement { 4, 4, 39, 39 };
    static constexpr double angleThresholdDeg = 1.0;

    NorthArrow();

    void setViewer(LChartViewer *viewer);

    QSize arrowSize() const { return m_arrowSize; }
    void setArrowSize(const QSize &size);
    QColor arrowColor() const { return m_color; }
    void setArrowColor(const QColor &color);
    // Degrees clockwise from straight up at which north is drawn.
    double angle() const { return m_angle; }

public slots:
    void slotViewerFrameUpdated(LChartViewer *viewer);
    void slotLayout(Layout &layout);
    // At night the disc is the night chart's land and the needle its text:
    // no white patch in the corner.
    void slotNightMode(bool night);

protected:
    void draw(QPainter &painter) const override;

private:
    LChartViewer *m_viewer = nullptr;
    QSize m_arrowSize { placement.size() };
    QColor m_color = Qt::black;
    double m_angle = 0.0;
    bool m_visible = false;
    bool m_night = false;
};
