/*
 * Points the chart viewer's camera using the boat's position and course, the altitude and pitch
 * settings, the rotation mode, the cursor state and the zoom keys. The slots are connected only
 * when the app state reaches ConnectSlots. Most changes end in updateView. updateView picks the
 * target in this order: an explicit position, then the own ship while following, then the viewer's
 * current position. It then sets the viewer. While a key-driven move runs, m_moving blocks updates
 * that are not forced. Zooming clears m_elevationSet, so the viewer's own distance becomes the
 * altitude again.
 */
#include "lchartviewcamera.h"

#include "display/layoutmanager.h"
#include "gps/gpsprocessor.h"
#include "lchartviewer.h"
#include "settings/userchartsettings.h"

#include <QKeyEvent>

#include <cmath>

LChartViewCamera::LChartViewCamera(LChartViewer *viewer)
    : m_viewer(viewer)
    , m_rotationMode(_userChartSettings.viewRotationMode())
{
    connect(&_AppState, &AppState::signalAppState, this, &LChartViewCamera::slotAppState);
}

void LChartViewCamera::slotAppState(AppState::RunState state)
{
    if (state == AppState::ConnectSlots)
        connectSlots();
}

void LChartViewCamera::connectSlots()
{
    connect(m_viewer, &LChartViewer::signalViewerFrameUpdated, this,
            &LChartViewCamera::slotViewerFrameUpdated);
    connect(&_layout, &LayoutManager::signalLayout, this, &LChartViewCamera::slotLayout);
    connect(&_gpsProcessor, &GpsProcessor::signalPositionUpdated, this,
            &LChartViewCamera::slotPositionUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalCourseUpdated, this,
            &LChartViewCamera::slotCourseUpdated);
    connect(&_userChartSettings, &UserChartSettings::signalAltitude, this,
            &LChartViewCamera::slotElevation);
    connect(&_userChartSettings, &UserChartSettings::signalPitch, this,
            &LChartViewCamera::slotPitch);
    connect(&_userChartSettings, &UserChartSettings::signalViewRotationMode, this,
            &LChartViewCamera::slotViewRotationMode);
}

void LChartViewCamera::slotLayout(Layout &layout)
{
    m_keysEnabled = layout.mapWidth > 0;
}

void LChartViewCamera::slotPositionUpdated(const GeoPos2D &position)
{
    navsdk::GeographicPosition pos;
    // Positions arrive as degrees times 1e7: a lat of 599123456 becomes 59.9123456.
    pos.Set(position.lat / 1e7, position.lon / 1e7);
    m_ownShip = pos;
    if (m_follow)
        updateView(std::nullopt, false);
}

// Filters the course by raw difference. With a 3 degree threshold and a stored 10, a course of
// 11.5 is ignored and 13 replaces it. The stored course only sets the heading when following in
// track-up.
void LChartViewCamera::slotCourseUpdated(float degrees)
{
    GpsProcessor::makeHeading(degrees);
    // Small swings of the course would only make a track-up chart wobble.
    if (std::fabs(degrees - m_course) >= courseThresholdDeg)
        m_course = degrees;
}

void LChartViewCamera::slotElevation(double)
{
    // The value itself is not used. Once m_elevationSet is true, updateView reads the altitude
    // back from the settings.
    m_elevationSet = true;
    updateView(std::nullopt, false);
}

void LChartViewCamera::slotPitch(double pitch)
{
    // The pitch is stored offset by 270: a setting of 50 becomes 320. updateView passes this
    // stored value, not the viewer's current pitch.
    m_pitch = pitch + 270.0;
    updateView(std::nullopt, false);
}

void LChartViewCamera::slotViewRotationMode(ViewRotationMode mode)
{
    m_rotationMode = mode;
    // Forced, so that a mode change applies even during a key-driven camera move.
    updateView(std::nullopt, true);
}

void LChartViewCamera::slotViewerFrameUpdated(LChartViewer *viewer)
{
    m_viewer = viewer;
    // Until an altitude has been set, each new frame copies the viewer's own distance into the
    // setting.
    if (!m_elevationSet)
        _userChartSettings.setAltitude(viewer->GetDistanceToTargetProjection(), false);
}

void LChartViewCamera::slotCursorActive(bool active)
{
    m_follow = !active;
    // Releasing the cursor resumes following and recentres on the last known own-ship position, if
    // there is one.
    if (!active && m_ownShip && m_viewer->isRunning())
        m_viewer->SetPosition(*m_ownShip);
}

void LChartViewCamera::setPosition(const navsdk::GeographicPosition &pos)
{
    m_follow = false;
    updateView(pos, false);
}

void LChartViewCamera::updateView(const std::optional<navsdk::GeographicPosition> &pos, bool force)
{
    // Updates that are not forced are dropped while the keys move the camera. This keeps GPS and
    // settings changes from interrupting a zoom.
    if (!m_viewer || !m_viewer->isRunning() || (!force && m_moving))
        return;
    navsdk::GeographicPosition target = m_viewer->GetPosition();
    if (pos)
        target = *pos;
    else if (m_follow && m_ownShip)
        target = *m_ownShip;
    const double altitude = m_elevationSet ? _userChartSettings.altitude()
                                           : m_viewer->GetDistanceToTargetProjection();
    double heading = 0.0;
    double pitch = 0.0;
    // When not following, the viewer's current heading is kept. When following, the heading is the
    // filtered course in track-up and 0 otherwise.
    if (!m_follow)
        m_viewer->GetRotation(heading, pitch);
    else if (m_rotationMode == TrackUp)
        heading = m_course;
    m_viewer->SetPosition(target, altitude, heading, m_pitch);
}

void LChartViewCamera::slotKeyPressEvent(QKeyEvent *event)
{
    // Only bare first presses are handled, and only while the layout gives the map some width.
    if (!m_keysEnabled || event->modifiers() != Qt::NoModifier || !m_viewer
        || event->isAutoRepeat())
        return;
    switch (event->key()) {
    case Qt::Key_I:
    case Qt::Key_Plus:
    case Qt::Key_PageDown:
        // Zooming in centres on the boat: not while the cursor holds the view.
        if (m_follow)
            startMovingCamera(ZoomIn);
        break;
    case Qt::Key_O:
    case Qt::Key_Minus:
    case Qt::Key_PageUp:
        // Zooming out is allowed even while the cursor holds the view.
        startMovingCamera(ZoomOut);
        break;
    default:
        break;
    }
}

void LChartViewCamera::slotKeyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat releases are ignored, so a held key stays one continuous move until the real
    // release.
    if (event->isAutoRepeat())
        return;
    switch (event->key()) {
    case Qt::Key_I:
    case Qt::Key_Plus:
    case Qt::Key_PageDown:
    case Qt::Key_O:
    case Qt::Key_Minus:
    case Qt::Key_PageUp:
        stopMovingCamera();
        break;
    default:
        break;
    }
}

void LChartViewCamera::startMovingCamera(Direction direction)
{
    // Any previous movement is stopped first. If the viewer is not running, the call ends there.
    stopMovingCamera();
    if (!m_viewer->isRunning())
        return;
    m_moving = true;
    emit signalMovingCamera(true);
    switch (direction) {
    case Left:
        m_viewer->StartMovingLeft();
        break;
    case Right:
        m_viewer->StartMovingRight();
        break;
    case Up:
        m_viewer->StartMovingUp();
        break;
    case Down:
        m_viewer->StartMovingDown();
        break;
    case ZoomIn:
        // Zooming hands the altitude back to the viewer: slotViewerFrameUpdated again copies the
        // viewer's distance into the setting.
        m_elevationSet = false;
        m_viewer->StartZoomingIn();
        break;
    case ZoomOut:
        m_elevationSet = false;
        m_viewer->StartZoomingOut();
        break;
    }
}

void LChartViewCamera::stopMovingCamera()
{
    // The viewer is told to stop even when m_moving is false. The signal fires only when m_moving
    // actually changes.
    m_viewer->StopAnyCameraMovement();
    if (!m_moving)
        return;
    m_moving = false;
    emit signalMovingCamera(false);
}
