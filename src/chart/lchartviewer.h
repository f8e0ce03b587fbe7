#pragma once

#include "app/appstate.h"

#include <navsdk/chartviewer.h>

#include <QRect>
#include <QWidget>

#include <memory>

class ChartSettingsManager;
class LCartridgeManager;
class LChartViewCamera;
class LGraphicContext3D;
class MapLayerManager;
class QWindow;

// The chart beside the sonar: a widget hosting the engine's GL window. The
// engine draws on its own render thread, which also calls the overlay
// callbacks and FrameEnd; signalViewerFrameUpdated reaches GUI objects queued.
// The viewer starts only once the unit runs, and stops when destroyed.
class LChartViewer : public QWidget, public navsdk::ChartViewer
{
    Q_OBJECT
public:
    static constexpr int minimumWidth = 50;
    static constexpr int startDelayMs = 200;
    static constexpr int narrowingResizeDelayMs = 50;
    static constexpr const char *dropCachesCommand = "sync; echo 3 > /proc/sys/vm/drop_caches";

    LChartViewer(LCartridgeManager *cartridgeManager, MapLayerManager *layerManager,
                 QWidget *parent = nullptr);
    ~LChartViewer() override;

    // Follows the layout's split: a rectangle without width hides the
    // chart and stops the engine.
    void showMap(const QRect &rect);

    bool isRunning() const { return m_running; }
    bool isStartPending() const { return m_startPending; }
    int appliedWidth() const { return m_width; }
    QWindow *glWindow() const { return m_glWindow; }
    QWidget *glContainer() const { return m_container; }
    LChartViewCamera *camera() const { return m_camera.get(); }
    ChartSettingsManager *settingsManager() const { return m_settingsManager; }
    size_t viewerBufferSize() const { return m_bufferSize; }

signals:
    void viewerState(bool isRunning);
    void signalViewerGeometryUpdated(QRect geometry);
    void signalViewerFrameUpdated(LChartViewer *viewer);
    void signalViewerAnimationFinished();

public slots:
    void slotAppState(AppState::RunState state);
    void startChartViewer();
    void resizeChartViewer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void FrameEnd() override;
    void AnimationFinished() override;
    bool RenderExternalLayerGroup(navsdk::EExtLayerGroup group, const navsdk::MapContext &context,
                                  navsdk::NavImage &image) override;
    bool GetOemBillboards(const navsdk::MapContext &context,
                          std::vector<navsdk::OemBillboard> &out) override;
    navsdk::NavImage GetOemBillboardImage(const navsdk::OemBillboardKey &key) override;
    bool GetDrawingObjects(const navsdk::MapContext &,
                           std::vector<navsdk::DrawingObject> &) override
    {
        return false;
    }
    bool RenderRadarLayer(const navsdk::MapContext &, navsdk::NavImage &) override { return false; }

private:
    void initialGl();
    void createViewerBuffer();
    void scheduleStart();
    void stop();

    MapLayerManager *m_layerManager;
    QWindow *m_glWindow = nullptr;
    QWidget *m_container = nullptr;
    LGraphicContext3D *m_context = nullptr;
    std::unique_ptr<char[]> m_buffer;
    size_t m_viewerSize = 0;
    size_t m_bufferSize = 0;
    bool m_running = false;
    bool m_startScheduled = false;
    int m_width = -1;
    bool m_startPending = false;
    ChartSettingsManager *m_settingsManager; // a child
    std::unique_ptr<LChartViewCamera> m_camera;
};
