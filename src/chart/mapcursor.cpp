/*
 * Moves a crosshair window over the chart viewer with the move keys and keeps its geographic
 * position in step with its pixel centre. A single key press steps one pixel through moveCursor.
 * Auto-repeat starts a precise timer whose stepMoving moves by a growing speed, and the key
 * release stops it. Pixels left over at the margins pan the chart: one pixel through moveMap, or
 * more through the camera's continuous movement, which m_panning records. After each move
 * setGeoPosFromPixelPos turns the window centre back into chart millimetres; viewer frame updates
 * do the same. F12 lists the chart objects under the cursor in a dialog, and timed movement does
 * not start while it is open.
 */
#include "mapcursor.h"

#include "chartinfo/infoview.h"
#include "display/layoutmanager.h"
#include "hardware/beeper.h"
#include "widgets/ldialoghost.h"
#include "lchartviewcamera.h"
#include "lchartviewer.h"
#include "mapcursorwindow.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

LChartViewCamera::Direction cameraDirection(MapCursor::PixelDirection direction)
{
    // Anything other than Up, Down or Left maps to Right; moveCursor returns on None before it
    // gets here.
    switch (direction) {
    case MapCursor::Up:
        return LChartViewCamera::Up;
    case MapCursor::Down:
        return LChartViewCamera::Down;
    case MapCursor::Left:
        return LChartViewCamera::Left;
    default:
        return LChartViewCamera::Right;
    }
}

QPoint unitStep(MapCursor::PixelDirection direction)
{
    // A one-pixel screen step, with y growing downward; None gives (0, 0), so scaling it moves
    // nothing.
    switch (direction) {
    case MapCursor::Up:
        return { 0, -1 };
    case MapCursor::Down:
        return { 0, 1 };
    case MapCursor::Left:
        return { -1, 0 };
    case MapCursor::Right:
        return { 1, 0 };
    default:
        return {};
    }
}

MapCursor::PixelDirection moveKeyDirection(int key)
{
    // F1 to F4 act as the arrow keys; any other key gives None, which callers read as "not a move
    // key".
    switch (key) {
    case Qt::Key_F1:
    case Qt::Key_Up:
        return MapCursor::Up;
    case Qt::Key_F2:
    case Qt::Key_Down:
        return MapCursor::Down;
    case Qt::Key_F3:
    case Qt::Key_Left:
        return MapCursor::Left;
    case Qt::Key_F4:
    case Qt::Key_Right:
        return MapCursor::Right;
    default:
        return MapCursor::None;
    }
}

} // namespace

MapCursor::MapCursor(LChartViewer *viewer)
    : m_viewer(viewer)
    , m_window(new MapCursorWindow)
{
    // Registered so the position can travel through queued signal connections.
    qRegisterMetaType<navsdk::GeographicPosition>();
    QWidget *box = m_window->embed(viewer, QStringLiteral("map_cursor"));
    // Only a placeholder while hidden: show recentres the window before it first appears.
    box->setGeometry(QRect(QPoint(380, 0), cursorSize));
    box->hide();
}

MapCursor::~MapCursor() = default;

QWidget *MapCursor::container() const
{
    return m_window->container();
}

QRect MapCursor::bounds() const
{
    // With the default margins 10, 10, 10, 20 on an 800x480 viewer this is x 10..789, y 10..459.
    return QRect(QPoint(), m_viewer->size()).marginsRemoved(m_margins);
}

void MapCursor::show()
{
    // Returns while the keys are disabled or the cursor already shows, so the many show calls from
    // moveCursor never recentre a visible cursor.
    if (!m_keysEnabled || m_active)
        return;
    centerCursor();
    boundsCheckCursorLocation();
    container()->show();
    container()->raise();
    m_active = true;
    emit signalCursorActive(true);
    emit signalCursorPositionUpdated(m_position);
}

void MapCursor::hide()
{
    // Killing the timer here keeps stepMoving from running after the cursor is gone.
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    m_direction = None;
    container()->hide();
    m_active = false;
    m_panning = false;
    emit signalCursorActive(false);
}

void MapCursor::setCursorGeoPosition(const navsdk::GeographicPosition &position)
{
    // A hidden cursor is first centred and emits that centre; the given position then replaces it.
    // With the keys disabled show does nothing, so the position is stored and placed but not
    // emitted.
    show();
    m_position = position;
    setPixelPosFromGeoPos();
    boundsCheckCursorLocation();
    if (m_active)
        emit signalCursorPositionUpdated(m_position);
}

void MapCursor::centerCursor()
{
    QRect r = container()->geometry();
    // Moves only the window; callers follow with setGeoPosFromPixelPos or
    // boundsCheckCursorLocation to update m_position.
    r.moveCenter(QRect(QPoint(), m_viewer->size()).center());
    container()->setGeometry(r);
}

QPoint MapCursor::getCursorPixelPosition() const
{
    const QRect r = container()->geometry();
    // A 40x40 window with its left edge at 380 gives x 400.
    return { r.x() + r.width() / 2, r.y() + r.height() / 2 };
}

void MapCursor::setGeoPosFromPixelPos(bool emitPosition)
{
    const QPoint pixel = getCursorPixelPosition();
    double x, y;
    // When the viewer is stopped or the conversion fails, m_position keeps its last value, and it
    // is still emitted if asked.
    if (m_viewer->isRunning() && m_viewer->ConvertPixelToMM(pixel.x(), pixel.y(), x, y))
        m_position.SetMM(x, y);
    if (emitPosition)
        emit signalCursorPositionUpdated(m_position);
}

void MapCursor::setPixelPosFromGeoPos()
{
    double x, y;
    // On a failed conversion the window stays where it is.
    if (!m_viewer->ConvertMMToPixel(m_position.GetMMX(), m_position.GetMMY(), x, y))
        return;
    QRect r = container()->geometry();
    // Rounded centre minus half the size: x 123.6 rounds to 124, so the left edge goes to 104.
    r.moveTopLeft(
        QPoint(int(std::lround(x)) - r.width() / 2, int(std::lround(y)) - r.height() / 2));
    container()->setGeometry(r);
}

void MapCursor::boundsCheckCursorLocation()
{
    const QRect b = bounds();
    QRect r = container()->geometry();
    // The whole window is kept inside the bounds, not just its centre: with the right bound 789, a
    // right edge of 800 moves to 789 and the left edge to 750.
    if (r.left() < b.left())
        r.moveLeft(b.left());
    if (r.top() < b.top())
        r.moveTop(b.top());
    if (r.right() > b.right())
        r.moveRight(b.right());
    if (r.bottom() > b.bottom())
        r.moveBottom(b.bottom());
    container()->setGeometry(r);
    // The clamp may have moved the window, so the position is recomputed, without a signal.
    setGeoPosFromPixelPos(false);
}

void MapCursor::moveCursor(PixelDirection direction, int pixels, bool emitPosition)
{
    // A first press while hidden starts the cursor from the screen centre.
    show();
    boundsCheckCursorLocation();
    const QRect b = bounds();
    QRect r = container()->geometry();
    // Room is the pixel distance from the window's edge to the bound on that side.
    int room = 0;
    switch (direction) {
    case Up:
        room = r.top() - b.top();
        break;
    case Down:
        room = b.bottom() - r.bottom();
        break;
    case Left:
        room = r.left() - b.left();
        break;
    case Right:
        room = b.right() - r.right();
        break;
    default:
        return;
    }
    // With 3 pixels of room and a step of 8, the cursor moves 3 and 5 remain for the chart.
    const int moved = std::clamp(room, 0, pixels);
    container()->setGeometry(r.translated(unitStep(direction) * moved));
    const int remaining = pixels - moved;
    // While the camera already pans, the leftover is dropped rather than restarting it.
    if (remaining > 0 && !m_panning) {
        if (remaining == 1) {
            // One leftover pixel shifts the chart once; more starts the camera's continuous
            // movement.
            moveMap(direction, 1);
        } else {
            m_viewer->camera()->startMovingCamera(cameraDirection(direction));
            // Taken from the camera, so if the movement did not start the next step tries again.
            m_panning = m_viewer->camera()->isMoving();
        }
    }
    setGeoPosFromPixelPos(emitPosition);
}

void MapCursor::moveMap(PixelDirection direction, int pixels)
{
    if (!m_viewer->isRunning())
        return;
    // The shifted centre pixel through the viewer's own projection: on a
    // turned chart the pan follows the screen, whatever the heading.
    const navsdk::MapContext view = m_viewer->GetMapContext();
    // Moving right by 1 on an 800-wide view makes pixel (401, h/2) the new centre, so the chart
    // slides one pixel left.
    const QPoint offset = unitStep(direction) * pixels;
    double x, y;
    if (!m_viewer->ConvertPixelToMM(view.GetWidth() / 2.0 + offset.x(),
                                    view.GetHeight() / 2.0 + offset.y(), x, y))
        return;
    navsdk::GeographicPosition target;
    target.SetMM(x, y);
    m_viewer->camera()->setPosition(target);
}

void MapCursor::startMovingCursor(PixelDirection direction)
{
    // Auto-repeat sends many presses: the same direction with a running timer, an open dialog or
    // None changes nothing, while a new direction restarts at startSpeed.
    if ((direction == m_direction && m_timerId) || m_dialogOpen || direction == None)
        return;
    // Stopping the pan lets the new direction begin as cursor movement.
    if (m_panning) {
        m_viewer->camera()->stopMovingCamera();
        m_panning = false;
    }
    m_direction = direction;
    m_speed = startSpeed;
    if (m_timerId)
        killTimer(m_timerId);
    m_timerId = startTimer(stepIntervalMs, Qt::PreciseTimer);
}

void MapCursor::stepMoving()
{
    // Guards against re-entry while a step is still running.
    if (m_stepBusy || m_direction == None)
        return;
    m_stepBusy = true;
    // While the chart pans the cursor sits at the edge, so the step only keeps the speed rising.
    if (!m_panning)
        moveCursor(m_direction, int(m_speed), true);
    // The speed starts at 1.1, a 1-pixel step, and is about 2.14 after seven steps, giving 2-pixel
    // steps; it stops growing once it reaches 15.
    if (m_speed < maxSpeed)
        m_speed *= acceleration;
    m_stepBusy = false;
}

void MapCursor::stopMovingCursor()
{
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    // Called even when nothing pans, so any edge pan ends with the key release.
    m_viewer->camera()->stopMovingCamera();
    m_direction = None;
    m_panning = false;
    if (m_active)
        setGeoPosFromPixelPos(true);
}

void MapCursor::timerEvent(QTimerEvent *event)
{
    // Timers other than the stepping timer are ignored.
    if (event->timerId() == m_timerId)
        stepMoving();
}

void MapCursor::zoomInAtCursor()
{
    if (!m_active || !m_viewer->isRunning())
        return;
    LChartViewCamera *camera = m_viewer->camera();
    // The camera centres on the cursor's place and zooms, so the cursor is recentred to stay over
    // that place; releasing F6 stops the zoom.
    camera->setPosition(m_position);
    camera->startMovingCamera(LChartViewCamera::ZoomIn);
    centerCursor();
    setGeoPosFromPixelPos(true);
}

bool MapCursor::showChartObjects()
{
    if (!m_viewer->isRunning())
        return false;
    // A hidden cursor is centred, so the query looks at the middle of the screen.
    if (!m_active)
        centerCursor();
    const QPoint pixel = getCursorPixelPosition();
    std::vector<navsdk::MapObject> objects;
    // Objects within quickInfoRadius (9) pixels of the cursor centre are asked for.
    if (!m_viewer->QuickInfo(pixel.x(), pixel.y(), quickInfoRadius, objects) || objects.empty()) {
        m_dialogOpen = false;
        return false;
    }
    auto *view = new InfoView(*m_viewer->GetCartridgeManager());
    view->populateWithMapObjects(objects);
    // The dialog's close clears m_dialogOpen through slotDialogClosed, which checks that this
    // object asked for it.
    connect(view, &LDialog::signalDialogClosed, this, &MapCursor::slotDialogClosed);
    _beeper.tap(true);
    m_dialogOpen = true;
    LDialogHost::instance()->showDialog(view, infoViewPosition, this);
    return true;
}

void MapCursor::slotLayout(Layout &layout)
{
    // A map of zero width disables the keys and hides a showing cursor.
    m_keysEnabled = layout.mapWidth > 0;
    if (!m_keysEnabled && m_active)
        hide();
}

void MapCursor::slotViewerFrameUpdated(LChartViewer *viewer)
{
    m_viewer = viewer;
    // The chart may have moved under the cursor.
    if (m_active)
        setGeoPosFromPixelPos(true);
}

void MapCursor::slotViewerAnimationFinished()
{
    if (m_active)
        setGeoPosFromPixelPos(true);
}

void MapCursor::slotDialogClosed(LDialog *dialog, DialogResult)
{
    if (!dialog || dialog->requestor() != this)
        return;
    m_dialogOpen = false;
    // After the overlay has let the dialog go, so the main window keeps it.
    QPointer<QWidget> mainWindow = m_viewer->window();
    // Queued so that the focus returns after the dialog has been torn down; the QPointer skips the
    // call if the window is gone by then.
    QMetaObject::invokeMethod(
        this,
        [mainWindow] {
            if (!mainWindow)
                return;
            mainWindow->activateWindow();
            mainWindow->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void MapCursor::slotKeyPressEvent(QKeyEvent *event)
{
    // Keys with any modifier are left to others.
    if (!m_keysEnabled || event->modifiers() != Qt::NoModifier)
        return;
    const PixelDirection direction = moveKeyDirection(event->key());
    if (direction != None) {
        // The first press steps one pixel; only the repeats start the timed movement.
        if (event->isAutoRepeat())
            startMovingCursor(direction);
        else
            moveCursor(direction, 1, true);
        return;
    }
    // Repeats of the other keys are dropped, so zoom and the object list start once per press.
    if (event->isAutoRepeat())
        return;
    switch (event->key()) {
    case Qt::Key_F6:
    case Qt::Key_Plus:
    case Qt::Key_I:
        zoomInAtCursor();
        break;
    case Qt::Key_F12:
        showChartObjects();
        break;
    default:
        break;
    }
}

void MapCursor::slotKeyReleaseEvent(QKeyEvent *event)
{
    // With auto-repeat Qt also sends release events marked as repeats; only the real release stops
    // the movement.
    if (event->isAutoRepeat() || event->modifiers() != Qt::NoModifier)
        return;
    if (moveKeyDirection(event->key()) != None) {
        stopMovingCursor();
        return;
    }
    switch (event->key()) {
    case Qt::Key_F6:
        // The camera stops its own zoom keys; F6 zooms only through here.
        if (m_active)
            m_viewer->camera()->stopMovingCamera();
        break;
    case Qt::Key_F10:
        hide();
        break;
    default:
        break;
    }
}
