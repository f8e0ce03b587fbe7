#pragma once

#include "gps/geolocation.h"
#include "gps/gpsprocessor.h"
#include "lcartridgemanager.h"
#include "overlaywindow.h"
#include "settings/geodata.h"
#include "settings/speed.h"

#include <navsdk/geo.h>

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QTimer>

#include <cmath>
#include <functional>

class LChartViewer;

// The line along the bottom of the map: the cursor's position while it
// shows, with its distance and bearing from the boat, else the boat's, with
// speed, course and the sonar's depth under it, or where the sonar has none
// the map's, marked as the map's (without a fix, "No Fix" and the last known
// position only); for a moment after a card change, what happened to the card (or
// that the track could not be stored) instead. Where the map is too narrow
// for one line, the latitude and longitude take a line each. Drawn in the
// night palette at night.
class MapStatusBar : public OverlayWindow
{
    Q_OBJECT
public:
    // Tall enough for the font's ascent and descent over the margins.
    static constexpr int barHeight = 20;
    static constexpr int messageMs = 2000;
    static constexpr float changeThreshold = 0.1f;

    MapStatusBar();

    // The bar's window goes into the viewer.
    void setViewer(LChartViewer *viewer);
    // Where the message time is read from (milliseconds, monotonic).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // The depth the map gives at a position (metres), NaN where it has none;
    // asked only while the sonar has no depth.
    using MapDepth = std::function<float(const navsdk::GeographicPosition &)>;
    void setMapDepth(MapDepth mapDepth);

    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QMargins margins() const { return m_margins; }
    void setMargins(const QMargins &margins);
    // The position the line shows: the cursor's while it is active.
    navsdk::GeographicPosition geoPosition() const;
    float speed() const { return m_speedKph; }
    float heading() const { return m_heading; }
    bool isCursorActive() const { return m_cursorActive; }
    bool hasFix() const { return m_hasFix; }

    // What the bar shows now.
    QString text() const;
    QString positionLine() const;
    // The lines as drawn: the position line in the shortest form that fits
    // width pixels (without the source's name, then without "COG", then
    // with single spaces); where none does, the latitude and the longitude
    // on a line each (with the speed and course, or the cursor's distance
    // and bearing, while they fit); cut at the right only when even they
    // do not fit.
    QStringList fittedLines(int width) const;
    // The bar's height for its lines at a width.
    int heightFor(int width) const;
    static QString cardMessage(LCartridgeManager::MapStatus status);
    static QString speedText(float kph, Speed units);

public slots:
    void slotGeometryUpdated(const QRect &rect);
    void slotSpeedUpdated(float kph);
    void slotCourseUpdated(float degrees);
    void slotCursorActive(bool active);
    void slotCursorPositionUpdated(const navsdk::GeographicPosition &position);
    void slotPositionUpdated(const GeoPos2D &position);
    void slotGpsFix(GpsProcessor::RMC_FixMode mode, GpsProcessor::GSA_FixType type,
                    GpsProcessor::GGA_FixQuality quality);
    void slotGeoDataStringFormat(GeoData::StringFormat format);
    void slotSpeedUnits(const Speed &units);
    void slotShowMapStatus(LCartridgeManager::MapStatus status);
    void slotTrackNotStored();
    void slotNightMode(bool night);
    // The sonar's depth under the boat; 0 or less when it has none.
    void slotDepthUpdated(float metres);

protected:
    void draw(QPainter &painter) const override;
    bool isShaped() const override { return false; }

private:
    bool isMessageShowing() const;
    // The one-line forms, longest first, and the two-line one.
    QStringList positionForms() const;
    QStringList twoLineForm(bool withValues) const;
    // The cursor's distance and bearing from the boat, with a fix only.
    bool hasCursorRange() const;
    QString cursorDistance() const;
    QString cursorBearing() const;
    // "Depth 24.0 ft"; without the sonar's, the map's "≈ 7.2 m (map)"; or
    // empty where neither has one.
    QString depthText() const;
    // Asks the map for the depth under the boat while the sonar has none
    // and the boat is where the fix says.
    void updateMapDepth();
    void showMessage(const QString &message);
    // Redraws, first growing or shrinking the bar to its lines.
    void changed();

    QFont m_font { QStringLiteral("Arial"), 10, QFont::Bold };
    QColor m_color = Qt::black;
    QMargins m_margins { 10, 0, 0, 3 };
    navsdk::GeographicPosition m_cursorPosition;
    navsdk::GeographicPosition m_gpsPosition;
    float m_speedKph = 0.0f;
    float m_heading = 0.0f;
    bool m_cursorActive = false;
    bool m_hasFix = true; // until the receiver says otherwise
    bool m_night = false;
    float m_depthM = 0.0f;
    float m_mapDepthM = NAN;
    MapDepth m_mapDepth;
    QRect m_map; // the viewer's rectangle the bar sits along
    GeoData::StringFormat m_format = GeoData::Degrees;
    Speed m_speedUnits;
    QString m_message;
    qint64 m_messageStart = 0;
    bool m_messageShowing = false;
    QTimer m_messageTimer;
    std::function<qint64()> m_clock;
};
