#pragma once

#include "widgets/ldialog.h"

#include <navsdk/geo.h>

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>

class LChartViewer;
class MapCursorWindow;
class QKeyEvent;
class QWidget;
struct Layout;

Q_DECLARE_METATYPE(navsdk::GeographicPosition)

// The crosshair the user moves over the chart with the keys, to look at a
// place, query the chart objects there or zoom in on it. Pushed against the
// edge of the map it pans the chart instead. While it shows, the camera stops
// following the boat.
class MapCursor : public QObject
{
    Q_OBJECT
public:
    enum PixelDirection { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };
    Q_ENUM(PixelDirection)

    static constexpr QSize cursorSize { 40, 40 };
    static constexpr int stepIntervalMs = 35;
    static constexpr double startSpeed = 1.1; // pixels per step
    static constexpr double acceleration = 1.1; // per step
    static constexpr double maxSpeed = 15.0; // accelerates only below this
    static constexpr int quickInfoRadius = 9;
    static inline const QPoint infoViewPosition { 200, 10 };

    // The cursor window lives in the viewer, over the chart.
    explicit MapCursor(LChartViewer *viewer);
    ~MapCursor() override;

    QMargins margins() const { return m_margins; }
    void setMargins(const QMargins &margins) { m_margins = margins; }
    MapCursorWindow *window() const { return m_window; }
    QWidget *container() const;

    void show();
    void hide();
    void setCursorGeoPosition(const navsdk::GeographicPosition &position);
    navsdk::GeographicPosition geoCursorPosition() const { return m_position; }
    bool isCursorActive() const { return m_active; }
    bool keysEnabled() const { return m_keysEnabled; }
    bool isMapPanning() const { return m_panning; }
    bool isDialogOpen() const { return m_dialogOpen; }
    PixelDirection movingDirection() const { return m_direction; }
    double movingSpeed() const { return m_speed; }
    bool isStepTimerRunning() const { return m_timerId != 0; }

    void centerCursor();
    // The centre of the cursor window in viewer pixels.
    QPoint getCursorPixelPosition() const;
    void setGeoPosFromPixelPos(bool emitPosition);
    void setPixelPosFromGeoPos();

    // Moves the cursor by pixels toward direction, as far as the margins
    // let it; what is left pans the chart.
    void moveCursor(PixelDirection direction, int pixels, bool emitPosition);
    // Pans the chart by pixels toward direction, as seen on the screen.
    void moveMap(PixelDirection direction, int pixels);
    void boundsCheckCursorLocation();
    void startMovingCursor(PixelDirection direction);
    void stopMovingCursor();
    // One step of continuous movement; the 35 ms timer calls it, tests too.
    void stepMoving();
    void zoomInAtCursor();
    // Opens the list of the chart objects under the cursor; false when
    // there are none.
    bool showChartObjects();

signals:
    void signalCursorActive(bool isCursorActive);
    void signalCursorPositionUpdated(navsdk::GeographicPosition position);

public slots:
    void slotLayout(Layout &layout);
    void slotViewerFrameUpdated(LChartViewer *viewer);
    void slotViewerAnimationFinished();
    void slotDialogClosed(LDialog *dialog, DialogResult result);
    void slotKeyPressEvent(QKeyEvent *event);
    void slotKeyReleaseEvent(QKeyEvent *event);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QRect bounds() const;

    QMargins m_margins { 10, 10, 10, 20 };
    LChartViewer *m_viewer;
    MapCursorWindow *m_window; // owned by its container, a child of the viewer
    bool m_keysEnabled = false;
    PixelDirection m_direction = None;
    double m_speed = 0.0;
    int m_timerId = 0;
    bool m_stepBusy = false;
    bool m_active = false;
    bool m_panning = false;
    navsdk::GeographicPosition m_position;
    bool m_dialogOpen = false;
};
