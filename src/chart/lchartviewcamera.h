/*
 * Declares the camera controller and the state its slots share: the follow and moving flags, the
 * last own-ship position, the filtered course, the offset pitch, and whether the altitude comes
 * from the settings. startMovingCamera and stopMovingCamera bracket a key press, and
 * signalMovingCamera reports each change of the moving flag.
 */
#pragma once

#include "app/appstate.h"
#include "gps/geolocation.h"
#include "viewrotationmode.h"
#include "widgets/lkeypad.h"

#include <navsdk/geo.h>

#include <QObject>

#include <optional>

class LChartViewer;
class QKeyEvent;
struct Layout;

// Points the chart: follows the boat (turning the chart to its course in
// track-up mode), or stays where the user moved it; zooms with the keys.
class LChartViewCamera : public QObject, public LKeypad
{
    Q_OBJECT
public:
    enum Direction { Left = 1, Right = 2, Up = 3, Down = 4, ZoomIn = 5, ZoomOut = 6 };
    // Course changes smaller than this many degrees leave the stored course unchanged.
    static constexpr float courseThresholdDeg = 3.0f;
    // Initial value of m_pitch. Unlike the values set by slotPitch, it is stored without the 270
    // offset.
    static constexpr double pitchAtStart = 50.0;

    explicit LChartViewCamera(LChartViewer *viewer);

    bool isFollowing() const { return m_follow; }
    bool isMoving() const { return m_moving; }
    bool keysEnabled() const { return m_keysEnabled; }
    float course() const { return m_course; }
    double pitch() const { return m_pitch; }
    // Stops following and shows pos.
    void setPosition(const navsdk::GeographicPosition &pos);
    void startMovingCamera(Direction direction);
    void stopMovingCamera();

signals:
    void signalMovingCamera(bool isMoving);

public slots:
    void slotAppState(AppState::RunState state);
    void slotViewerFrameUpdated(LChartViewer *viewer);
    void slotLayout(Layout &layout);
    void slotPositionUpdated(const GeoPos2D &position);
    void slotCourseUpdated(float degrees);
    void slotElevation(double altitude);
    void slotPitch(double pitch);
    void slotViewRotationMode(ViewRotationMode mode);
    void slotCursorActive(bool active);
    void slotKeyPressEvent(QKeyEvent *event);
    void slotKeyReleaseEvent(QKeyEvent *event);

private:
    void connectSlots();
    void updateView(const std::optional<navsdk::GeographicPosition> &pos, bool force);

    LChartViewer *m_viewer;
    bool m_follow = true;
    bool m_moving = false;
    // Empty until the first GPS position arrives. Until then, following keeps the viewer's own
    // position.
    std::optional<navsdk::GeographicPosition> m_ownShip;
    float m_course = 0.0f;
    double m_pitch = pitchAtStart;
    // When false, the altitude comes from the viewer's distance. Zooming clears it and an altitude
    // setting sets it.
    bool m_elevationSet = false;
    ViewRotationMode m_rotationMode = NorthUp;
    // True only while the layout gives the map a width; key presses are ignored otherwise.
    bool m_keysEnabled = false;
};
