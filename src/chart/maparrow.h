#pragma once

#include "gps/geolocation.h"
#include "gps/gpsprocessor.h"
#include "overlaywindow.h"
#include "viewrotationmode.h"

#include <QColor>
#include <QSize>

class LChartViewer;
struct Layout;

// The boat on the chart: an arrow along the course (upright in track-up
// mode, where the chart turns instead). It sits at the centre while the
// camera follows the boat, and on the boat while the cursor holds the view.
class MapArrow : public OverlayWindow
{
    Q_OBJECT
public:
    static constexpr float courseThresholdDeg = 0.5f;

    MapArrow();

    // The arrow's window goes into the viewer.
    void setViewer(LChartViewer *viewer);

    QSize arrowSize() const { return m_arrowSize; }
    void setArrowSize(const QSize &size);
    QColor arrowColor() const { return m_color; }
    // The lighter shade of the left half and the tail.
    static QColor lightShade(const QColor &color);
    // A colour of the arrow at night: no brighter than the night chart's
    // coast; darker ones stay, so a black boat keeps its grey half.
    static QColor atNight(const QColor &color);
    float course() const { return m_course; }
    bool hasFix() const { return m_hasFix; }
    bool isArrowVisible() const { return m_visible; }
    GeoLocation ownShip() const { return m_ownShip; }

    void updateScreenPosition();

public slots:
    void slotCourseUpdated(float degrees);
    void slotGpsFix(GpsProcessor::RMC_FixMode mode, GpsProcessor::GSA_FixType type,
                    GpsProcessor::GGA_FixQuality quality);
    void slotViewRotationMode(ViewRotationMode mode);
    void slotLiveRouteColor(const QColor &color);
    void slotLayout(Layout &layout);
    void slotPositionUpdated(const GeoPos2D &position);
    void slotViewerFrameUpdated(LChartViewer *viewer);
    void slotCursorActive(bool active);
    void slotNightMode(bool night);

protected:
    void draw(QPainter &painter) const override;

private:
    LChartViewer *m_viewer = nullptr;
    QSize m_arrowSize { 32, 32 };
    float m_course = 0.0f;
    QColor m_color = Qt::black;
    ViewRotationMode m_rotationMode = NorthUp;
    bool m_hasFix = false;
    bool m_visible = false;
    bool m_cursorActive = false;
    bool m_night = false;
    GeoLocation m_ownShip;
};
