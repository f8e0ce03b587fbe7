/*
 * Hosts the chart engine inside a widget. The widget holds a GL QWindow wrapped in a widget
 * container, a GL context for the engine, a working buffer sized from the primary screen, a camera
 * and a settings manager. showMap follows the layout. A zero-width rectangle stops and hides the
 * viewer. Any other rectangle shows it and, once the app is Running, starts the engine after
 * dropping the page cache and a short timer delay. Engine callbacks are turned into signals or
 * passed to the layer manager.
 */
#include "lchartviewer.h"

#include "chartsettingsmanager.h"
#include "lcartridgemanager.h"
#include "lchartviewcamera.h"
#include "lgraphiccontext3d.h"
#include "maplayermanager.h"
#include "platform/shellrunner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <new>

LChartViewer::LChartViewer(LCartridgeManager *cartridgeManager, MapLayerManager *layerManager,
                           QWidget *parent)
    : QWidget(parent)
    , navsdk::ChartViewer(cartridgeManager)
    , m_layerManager(layerManager)
{
    setObjectName(QStringLiteral("Chart Viewer"));
    setMinimumSize(minimumWidth, 480);
    setFocusPolicy(Qt::NoFocus);
    // The widget starts hidden, and startChartViewer does nothing while it is hidden, so only
    // showMap can lead to a start.
    hide();
    initialGl();
    createViewerBuffer();
    m_settingsManager = new ChartSettingsManager(cartridgeManager, this);
    m_camera = std::make_unique<LChartViewCamera>(this);
    connect(&_AppState, &AppState::signalAppState, this, &LChartViewer::slotAppState);
}

LChartViewer::~LChartViewer()
{
    // The render thread calls back into this object: it must end first.
    stop();
}

void LChartViewer::initialGl()
{
    m_glWindow = new QWindow;
    m_glWindow->setObjectName(QStringLiteral("Map GL window"));
    m_glWindow->setSurfaceType(QSurface::OpenGLSurface);
    m_glWindow->installEventFilter(this);
    m_glWindow->create();
    // The context is built after create(), so the window's surface exists when the context checks
    // that it can be made current.
    m_context = new LGraphicContext3D(m_glWindow, this);
    // The container owns the window from here on.
    m_container = QWidget::createWindowContainer(m_glWindow, this);
    m_container->setFocusPolicy(Qt::NoFocus);
    m_container->setGeometry(0, 0, 1024, 512);
    // With an invalid context the engine gets no context. startChartViewer then never starts the
    // engine, but it still resizes.
    if (m_context->isValid())
        InitContext(m_context);
}

void LChartViewer::createViewerBuffer()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The sizes scale with the primary screen. For 1024 by 600, pixels is 614400, which gives a
    // buffer of 9830400 bytes and a viewer size of 19660800.
    const size_t pixels = size_t(screen->size().width()) * size_t(screen->size().height());
    m_buffer.reset(new (std::nothrow) char[16 * pixels]);
    // If there is no screen or the allocation fails, both sizes stay 0.
    if (!m_buffer)
        return;
    m_viewerSize = 32 * pixels;
    m_bufferSize = 16 * pixels;
}

bool LChartViewer::eventFilter(QObject *watched, QEvent *event)
{
    // An X server hands keys to the window under the pointer; the keys
    // belong to the main window.
    if (watched == m_glWindow
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        if (QWidget *top = window(); top && top != this)
            QCoreApplication::sendEvent(top, event);
        // Key events on the GL window are consumed here even when there is no separate top window
        // to forward them to.
        return true;
    }
    // Windows moving over the chart (the cursor, the boat) uncover parts of
    // it that only a new frame paints again.
    if (watched == m_glWindow && event->type() == QEvent::Expose && m_running) {
        const navsdk::MapContext view = GetMapContext();
        // A resize to the engine's current map size is used to get that new frame.
        Resize(view.GetWidth(), view.GetHeight());
    }
    return QWidget::eventFilter(watched, event);
}

void LChartViewer::slotAppState(AppState::RunState state)
{
    switch (state) {
    case AppState::Running:
        // A start that was requested before the app was running is carried out now.
        if (m_startPending) {
            m_startPending = false;
            scheduleStart();
        }
        break;
    case AppState::PoweringOff:
        stop();
        break;
    default:
        break;
    }
}

void LChartViewer::scheduleStart()
{
    // Repeated requests are merged into one timer until startChartViewer clears the flag.
    if (m_startScheduled)
        return;
    m_startScheduled = true;
    // Give the engine the page cache the sonar's start-up filled.
    ShellRunner::run(QString::fromLatin1(dropCachesCommand));
    QTimer::singleShot(startDelayMs, this, &LChartViewer::startChartViewer);
}

void LChartViewer::showMap(const QRect &rect)
{
    // The layout hands a rectangle of no width when the map is off.
    if (rect.width() <= 0) {
        // Clearing the pending start keeps a later Running state from starting a hidden chart.
        stop();
        m_startPending = false;
        hide();
        emit signalViewerGeometryUpdated(rect);
        return;
    }
    show();
    if (!m_running) {
        if (_AppState.appState() == AppState::Running)
            scheduleStart();
        else
            m_startPending = true;
    }
    // The right edge is inclusive: a rect from x 0 to x 511 gives a width of 512.
    const int width = rect.right() - rect.left() + 1;
    // A resize happens only when the width changes. A height change with the same width is not
    // applied here.
    if (width != m_width) {
        m_container->setGeometry(0, 0, width, rect.height());
        setGeometry(rect);
        // Narrowing waits for the layout to settle, so the chart never
        // draws into a window already taken from it.
        if (m_running && width < m_width)
            QTimer::singleShot(narrowingResizeDelayMs, this, &LChartViewer::resizeChartViewer);
        else
            Resize(width, rect.height());
        // The width is stored at once, so a second narrowing compares against it. The delayed
        // resize reads the widget's size when it fires.
        m_width = width;
    }
    emit signalViewerGeometryUpdated(rect);
}

void LChartViewer::startChartViewer()
{
    m_startScheduled = false;
    // This runs from the timer, so by now the map may have been hidden or already started.
    if (m_running || isHidden())
        return;
    if (m_context && m_context->isValid()) {
        // If the start fails, m_running stays false and no resize happens. A later showMap
        // schedules another try.
        if (!StartViewer(m_viewerSize, m_buffer.get(), m_bufferSize))
            return;
        m_running = true;
        emit viewerState(true);
    }
    Resize(width(), height());
}

void LChartViewer::resizeChartViewer()
{
    if (m_running)
        Resize(width(), height());
}

void LChartViewer::stop()
{
    // Returns early when not running, so the destructor, power-off and showMap can all call it.
    if (!m_running)
        return;
    StopViewer(false);
    m_running = false;
    emit viewerState(false);
}

void LChartViewer::FrameEnd()
{
    emit signalViewerFrameUpdated(this);
}

void LChartViewer::AnimationFinished()
{
    emit signalViewerAnimationFinished();
}

bool LChartViewer::RenderExternalLayerGroup(navsdk::EExtLayerGroup group,
                                            const navsdk::MapContext &context,
                                            navsdk::NavImage &image)
{
    // Without a layer manager, each overlay callback reports that nothing was drawn.
    return m_layerManager && m_layerManager->RenderExternalLayerGroup(group, context, image);
}

bool LChartViewer::GetOemBillboards(const navsdk::MapContext &context,
                                    std::vector<navsdk::OemBillboard> &out)
{
    return m_layerManager && m_layerManager->GetOemBillboards(context, out);
}

navsdk::NavImage LChartViewer::GetOemBillboardImage(const navsdk::OemBillboardKey &key)
{
    return m_layerManager ? m_layerManager->GetOemBillboardImage(key) : navsdk::NavImage();
}
