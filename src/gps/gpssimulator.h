#pragma once

#include "geolocation.h"

#include <QObject>

// A wandering position for demonstrations without a sky: a fixed step per
// tick along a heading that drifts at random. Nothing in the system starts
// it; it also holds the reference places.
class GpsSimulator : public QObject
{
    Q_OBJECT
public:
    static GeoLocation MiamiLocation() { return { 25.76416, -80.18893 }; }
    static GeoLocation MilleLacsLakeLocation() { return { 46.2377413, -93.7739347 }; }
    static GeoLocation NewYorkCityLocation() { return { 40.65481, -74.08553 }; }
    static GeoLocation BoiseLocation() { return { 47.7231, -86.9407 }; }

    explicit GpsSimulator(QObject *parent = nullptr);

    void start(const GeoLocation &location, float heading, float step, int intervalMs);
    void stop();

    bool isRunning() const { return m_running; }
    int timerId() const { return m_timerId; }
    float currentHeading() const { return m_heading; }
    GeoLocation currentLocation() const { return m_location; }
    void currentLocation(double &lat, double &lon) const;

signals:
    void newLocation(GeoLocation &geoLoc);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    int m_timerId = 0;
    GeoLocation m_location;
    float m_heading = 0.0f; // degrees, 0 = north
    float m_step = 0.00001f; // degrees per tick on both axes
    bool m_running = false;
};
