#pragma once

#include "gosteering.h"
#include "gps/geolocation.h"
#include "gps/gpsprocessor.h"
#include "overlaywindow.h"

#include <QRect>
#include <QString>

class Beeper;

// The "Go" panel at the top left of the map, under the north disc, while the
// boat steers to a destination: the distance in the user's unit, the true
// bearing and an arrow relative to the course over ground (to north while the
// boat stands, and the panel says so). Within the last 30 m it grows a large
// readout and a north-up close-up of the boat around the spot and its error
// circle; on arrival it sounds a tone once. It redraws only when what it
// shows changed.
class GoView : public OverlayWindow
{
    Q_OBJECT
public:
    static constexpr int panelWidth = 172;
    static constexpr int farHeight = 76;
    static constexpr int fineHeight = 276;
    static constexpr int margin = 4;
    static constexpr int toneHz = 2093;
    static constexpr int toneMs = 600;
    // A waypoint without an error of its own is known this well.
    static constexpr double spotErrorMetres = 3.0;

    // The arrival tone goes to beeper.
    explicit GoView(Beeper &beeper);

    // The panel's window goes into the viewer.
    void setViewer(QWidget *viewer);

    bool isActive() const { return m_active && m_hasBoat; }
    const GoSteering::Steer &steer() const { return m_steer; }
    // The texts as drawn.
    QString distanceText() const;
    QString bearingText() const;
    QString stateText() const;
    // The close-up's half width in metres: a round step of the user's unit
    // that holds the boat and the error circle.
    double closeUpRangeMetres() const;
    // Times the panel was drawn anew.
    unsigned redrawCount() const { return m_redraws; }
    // Where the panel sits in the map: empty while it is hidden.
    QRect area() const;

signals:
    // The panel's area changed; the chart keeps its depth legend clear of it.
    void signalArea(const QRect &area);

public slots:
    // The go-to line was shown or hidden, or its destination moved.
    void slotGoTo(bool shown, const GeoPos2D &destination);
    void slotPositionUpdated(const GeoPos2D &position);
    void slotCourseUpdated(float degrees);
    void slotSpeedUpdated(float kmh);
    // Without a fix the panel keeps the last distance and says "No Fix".
    void slotGpsFix(GpsProcessor::RMC_FixMode mode, GpsProcessor::GSA_FixType type,
                    GpsProcessor::GGA_FixQuality quality);
    // The destination's own error (a hole's), 0 for none: its circle and
    // arrival radius. Set before the destination it belongs to.
    void slotSpotError(double metres);
    // The viewer's rectangle; empty while the map is not on screen.
    void slotGeometryUpdated(const QRect &rect);
    void slotNightMode(bool night);
    // The length unit changed (a new language shows with the next fix).
    void slotTextsChanged();

protected:
    void draw(QPainter &painter) const override;

private:
    // What a drawing depends on: the panel is drawn again only when it
    // differs from the last one.
    struct Picture
    {
        bool shown = false;
        bool night = false;
        GoSteering::Approach approach = GoSteering::Far;
        bool fromNorth = true;
        int arrowDeg = 0;
        QString distance;
        QString bearing;
        QString state;
        QPoint boatPx; // the boat in the close-up, from its centre
        int errorPx = 0;
        QString range;
        bool operator==(const Picture &other) const;
    };

    void changed();
    Picture picture() const;
    void place();
    void drawArrow(QPainter &painter, const QPointF &centre, double radius) const;
    void drawCloseUp(QPainter &painter, const QRectF &area) const;
    int closeUpRadiusPx() const;
    double spotCircleMetres() const { return m_spotError > 0.0 ? m_spotError : spotErrorMetres; }

    Beeper &m_beeper;
    GoSteering m_steering;
    GoSteering::Steer m_steer;
    GeoPos2D m_destination;
    double m_spotError = 0.0; // the destination's own, 0 for none
    GeoPos2D m_boat;
    float m_courseDeg = 0.0f;
    float m_speedKmh = 0.0f;
    bool m_active = false;
    bool m_hasBoat = false;
    bool m_hasFix = true; // until the receiver says otherwise
    bool m_night = false;
    QRect m_map;
    QRect m_area;
    Picture m_drawn;
    unsigned m_redraws = 0;
};
