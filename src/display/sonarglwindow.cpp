/*
 * Draws the sonar picture in a window of panel size and decides when a frame is worth drawing.
 * Pings from the sonar process, and each return of the event loop with changed picture values,
 * call requestFrame. It asks the pacer for the delay to the next panel period and arms a
 * single-shot timer that fires that much later, less the measured update latency. paintGL then
 * learns from the pacer how many periods passed, applies a pending layout, lets the views step by
 * that count, draws views and gauges, and records the values it drew for the next comparison. Keys
 * that reach the window are handed on to the widgets.
 */
#include "sonarglwindow.h"

#include "background.h"
#include "chart.h"
#include "coneangle.h"
#include "depthnumber.h"
#include "flasher.h"
#include "frameratenumber.h"
#include "gauge.h"
#include "gauges.h"
#include "glview.h"
#include "hardware/lcd.h"
#include "layoutmanager.h"
#include "pingbuffertexture.h"
#include "settings/usersettings.h"
#include "sonarviews.h"
#include "transduceroffset.h"
#include "verticalflasher.h"
#include "zoombar.h"

#include "sonar/sonarprocess.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QOpenGLShaderProgram>
#include <QWidget>

namespace {
Units::Length lengthUnit(int lengthUnits)
{
    // Any value of 1 or more counts as metres and everything else as feet, so 0 gives feet and 2
    // gives metres.
    return lengthUnits >= 1 ? Units::Meters : Units::Feet;
}
} // namespace

SonarGLWindow::SonarGLWindow(QWindow *parent)
    : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate, parent)
    , m_sonarViews(new SonarViews(this, nullptr))
    , m_gauges(new Gauges(this))
    , m_program(new QOpenGLShaderProgram)
    , m_pacer(uint32_t(Lcd::framePeriod() * 1e6f))
{
    m_matrix.setToIdentity();
    // Flat quads drawn back to front: no depth or stencil buffer to keep,
    // clear and swap.
    QSurfaceFormat surface = requestedFormat();
    surface.setDepthBufferSize(0);
    surface.setStencilBufferSize(0);
    setFormat(surface);
    // The window only draws: keys belong to the main window.
    setFlag(Qt::WindowDoesNotAcceptFocus);
    setGeometry(QRect(QPoint(0, 0), Lcd::size()));
    // Each requestFrame arms this single-shot timer afresh, and the precise timer type keeps the
    // frame start within a millisecond of the computed wait.
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, &SonarGLWindow::askForUpdate);
    // Pings of the global sonar process are followed from the start; further processes can be
    // added through followPings.
    followPings(&_sonarSystem);
    // Settings, readings and auto range change in slots and timers of this
    // thread: once the loop has handled its events, the picture's values
    // are compared with the last frame's.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &SonarGLWindow::drawIfChanged);
}

void SonarGLWindow::followPings(SonarProcess *process)
{
    // Each depth update of the process counts as a change on screen and asks for a paced frame.
    connect(process, &SonarProcess::signalDepthUpdated, this, &SonarGLWindow::requestFrame);
}

void SonarGLWindow::setLayoutDirty()
{
    // The flag is consumed only inside paintGL, so the layout is applied while the context is
    // current and at most once per frame, however often the flag is set.
    m_layoutDirty = true;
    requestFrame();
}

void SonarGLWindow::requestFrame()
{
    // The pacer gives the wait in microseconds before the next frame may start; a negative value
    // makes this call schedule nothing.
    const int64_t delayUs = m_pacer.request(m_clock->getTimeuS());
    if (delayUs < 0)
        return;
    // The toolkit delivers an update a few milliseconds after it is asked
    // for: asked for that much sooner, the frame starts on time.
    const int64_t waitUs = delayUs - m_updateLatencyUs;
    // A latency at least as long as the delay asks for the update at once. Otherwise the wait is
    // rounded up so the timer never fires early: a delay of 16000 µs less 3000 µs of latency waits
    // 13 ms, and 13001 µs would wait 14 ms.
    if (waitUs <= 0)
        askForUpdate();
    else
        m_frameTimer.start(int((waitUs + 999) / 1000));
}

void SonarGLWindow::askForUpdate()
{
    // The moment of asking is kept so that paintGL can measure how long the toolkit took to
    // deliver this update.
    m_updateAskedUs = m_clock->getTimeuS();
    m_updateAsked = true;
    update();
}

SonarGLWindow::FrameInputs SonarGLWindow::currentInputs() const
{
    return { m_sonarViews->currentValues(), m_gauges->currentValues(), _userSettings.nightMode() };
}

void SonarGLWindow::drawIfChanged()
{
    // Nothing is compared before GL is ready, and a pending frame is left alone because it reads
    // the current values when it draws anyway.
    if (!m_glReady || m_pacer.pending())
        return;
    const FrameInputs now = currentInputs();
    // m_drawn is written at the end of paintGL, so this compares against what the last frame
    // actually showed.
    if (now.sonar != m_drawn.sonar || now.gauges != m_drawn.gauges
        || now.nightMode != m_drawn.nightMode)
        requestFrame();
}

SonarGLWindow::FrameTimes SonarGLWindow::takeFrameTimes()
{
    // Copy, then reset, so each call reports only the frames since the previous call.
    const FrameTimes times = m_frameTimes;
    m_frameTimes = {};
    return times;
}

SonarGLWindow::~SonarGLWindow()
{
    // The deletes run with this window's context current, so any GL calls made while the program,
    // gauges and views are torn down reach the context they were created in.
    makeCurrent();
    delete m_program;
    delete m_gauges;
    delete m_sonarViews;
    doneCurrent();
}

QRect SonarGLWindow::geometry() const
{
    // While embedded, the window reports the host widget's geometry; the QPointer becomes null if
    // the host is destroyed, and the window's own geometry is used again.
    return m_hostWidget ? m_hostWidget->geometry() : QOpenGLWindow::geometry();
}

float SonarGLWindow::cmMinTransducerOffset(int lengthUnits)
{
    return TransducerOffset::cmMin(lengthUnit(lengthUnits));
}

float SonarGLWindow::cmMaxTransducerOffset(int lengthUnits)
{
    return TransducerOffset::cmMax(lengthUnit(lengthUnits));
}

float SonarGLWindow::cmMinTransducerOffset()
{
    return cmMinTransducerOffset(_userSettings.lengthUnits());
}

float SonarGLWindow::cmMaxTransducerOffset()
{
    return cmMaxTransducerOffset(_userSettings.lengthUnits());
}

bool SonarGLWindow::buildShaderProgram(QOpenGLShaderProgram *program,
                                       const QString &fragmentShader)
{
    // Every step is tried so that all problems are reported at once.
    bool ok
        = program->addShaderFromSourceFile(QOpenGLShader::Vertex, QStringLiteral(":/vshader.vsh"));
    // Each step runs before ok is tested: written as ok && step, a failed vertex shader would skip
    // the fragment shader, and its errors would never reach the log.
    ok = program->addShaderFromSourceFile(QOpenGLShader::Fragment, fragmentShader) && ok;
    // Attribute locations are bound before linking because bindings take effect only at link time;
    // this fixes a_position and a_texcoord to the numbers the views use.
    program->bindAttributeLocation("a_position", GLView::positionAttribute);
    program->bindAttributeLocation("a_texcoord", GLView::texcoordAttribute);
    ok = program->link() && ok;
    // The program is bound so that the brightness uniform lands in it; brightness starts at full
    // until paintGL sets its own value.
    ok = program->bind() && ok;
    program->setUniformValue("brightness", 1.0f);
    return ok;
}

void SonarGLWindow::initShaders()
{
    // A failed build is reported with the program's log, and the window closes.
    if (!buildShaderProgram(m_program)) {
        qWarning("Sonar window: shader program failed: %s", qPrintable(m_program->log()));
        close();
    }
}

void SonarGLWindow::initializeGL()
{
    // Without a valid context nothing is set up and m_glReady stays false, so paintGL only keeps
    // pacing and drawIfChanged asks for nothing.
    if (!context() || !context()->isValid())
        return;
    initializeOpenGLFunctions();
    glClearColor(0, 0, 0, 1);
    initShaders();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_sonarViews->setShaderProgram(m_program);
    m_sonarViews->initializeGL();
    m_gauges->setShaderProgram(m_program);
    m_gauges->initializeGL();
    m_gauges->setLocation(QPointF(0.21, -0.81));
    m_gauges->voltageGauge()->setCurrentValue(12.3f);
    m_gauges->sensitivityGauge()->setCurrentValue(10.0f);
    m_gauges->targetGauge()->setCurrentValue(4.0f);
    // Units and language come from the gauges' first snapshot of the settings, so the first frame
    // already matches them.
    const GaugeFrameValues values = m_gauges->currentValues();
    m_gauges->setUnits(values.lengthUnits);
    m_gauges->setLanguage(values.language);
    // Every program of this context is linked: the driver may drop its
    // compiler's built-in functions (megabytes, rebuilt should another
    // shader ever be compiled).
    glReleaseShaderCompiler();
    // Set last: paintGL and drawIfChanged act on the views only after everything above has run.
    m_glReady = true;
}

void SonarGLWindow::forwardKey(QKeyEvent *event)
{
    // Keys go to the focused widget, or else to the host's top-level window; with neither, the
    // event is ignored.
    QWidget *target = QApplication::focusWidget();
    if (!target && m_hostWidget)
        target = m_hostWidget->window();
    if (target)
        QCoreApplication::sendEvent(target, event);
    else
        event->ignore();
}

void SonarGLWindow::keyPressEvent(QKeyEvent *event)
{
    forwardKey(event);
}

void SonarGLWindow::keyReleaseEvent(QKeyEvent *event)
{
    forwardKey(event);
}

void SonarGLWindow::resizeGL(int, int)
{
    // The views place everything in GL coordinates, so a resize only restores the identity
    // projection.
    m_matrix.setToIdentity();
}

void SonarGLWindow::paintGL()
{
    // A frame the toolkit asks for (an expose) also serves a waiting request.
    m_frameTimer.stop();
    const uint32_t startUs = m_clock->getTimeuS();
    if (m_updateAsked) {
        m_updateAsked = false;
        // Latency is measured only for updates this window asked for. It is capped at one pacer
        // period, so a slow delivery never makes requestFrame ask more than a period early. Asked
        // at 1000 µs and painted at 4500 µs gives 3500 µs; the unsigned subtraction stays right
        // across a clock wrap.
        m_updateLatencyUs = std::min(startUs - m_updateAskedUs, m_pacer.periodUs());
    }
    // No gap is measured until a frame has been drawn, because m_frameStartUs holds no real start
    // before that.
    if (m_framesPainted > 0)
        m_frameTimes.longestGapUs = std::max(m_frameTimes.longestGapUs, startUs - m_frameStartUs);
    m_frameStartUs = startUs;
    // The pacer hears of every frame start, even before GL is ready, and reports how many panel
    // periods this frame stands for.
    const unsigned periods = m_pacer.begin(startUs);
    if (!m_glReady)
        return;
    if (m_layoutDirty) {
        m_layoutDirty = false;
        // A pending layout is applied here, once, before the views compute their parameters for
        // this frame.
        applyLayout(_layout.layout(), m_sonarViews, m_gauges);
    }
    m_sonarViews->setFrameSteps(periods);
    m_gauges->setFrameSteps(periods);
    // Auto range and zoom take one step per period, so a frame after three quiet periods catches
    // up with three steps.
    m_sonarViews->updateViewParams(periods);
    // The toolkit's own width is checked here, not this class's width(), which reports the host
    // widget's.
    if (isVisible() && QOpenGLWindow::width() > 0) {
        glClear(GL_COLOR_BUFFER_BIT);
        // Night mode dims the ping texture and every other draw by the same factor, 0.45 against a
        // full 1.0.
        const float brightness = _userSettings.nightMode() ? nightBrightness : 1.0f;
        m_sonarViews->pingTexture()->setBrightness(brightness);
        m_program->bind();
        m_program->setUniformValue("mvp_matrix", m_matrix);
        // Sampler units: texture on unit 0, palette on unit 1.
        m_program->setUniformValue("texture", 0);
        m_program->setUniformValue("palette", 1);
        m_program->setUniformValue("brightness", brightness);
        m_sonarViews->drawGL();
        m_gauges->drawGL();
        ++m_framesPainted;
    }
    // The drawn values are recorded even when nothing was drawn, so a hidden window does not keep
    // drawIfChanged asking for frames.
    m_drawn = currentInputs();
    m_frameTimes.longestDrawUs
        = std::max(m_frameTimes.longestDrawUs, m_clock->getTimeuS() - startUs);
}

void SonarGLWindow::updateLayout(const Layout *layout)
{
    // Unlike setLayoutDirty, this applies the given record at once and then asks for a frame to
    // show it.
    applyLayout(*layout, m_sonarViews, m_gauges);
    requestFrame();
}

void SonarGLWindow::applyLayout(const Layout &record, SonarViews *views, Gauges *gauges)
{
    const Layout *layout = &record;
    const auto location
        = [views](int x, int y) { return views->windowPixelLocationToGLLocation(QPoint(x, y)); };
    views->background()->setSize(
        views->windowPixelSizeToGLSize(QSizeF(layout->sonarWidth, layout->screenHeight)));
    // Integer halves put the background's centre in the middle of the sonar area: 400 by 480
    // pixels gives (200, 240).
    views->background()->setLocation(location(layout->sonarWidth / 2, layout->screenHeight / 2));

    views->mainFlasher()->setLocation(location(layout->flasherX, layout->flasherY));
    // Mode 0 hides the flasher and mode 2 makes it big; any other non-zero mode shows it at normal
    // size.
    views->mainFlasher()->setVisible(layout->flasherMode != 0);
    views->mainFlasher()->setIsBig(layout->flasherMode == 2);

    VerticalFlasher *bar = views->mainVerticalFlasher();
    bar->setSize(QSizeF(-1, -1));
    bar->setLocation(location(layout->verticalFlasherX, layout->verticalFlasherY));
    bar->setVisible(layout->verticalFlasherMode != 0);
    // Vertical flasher mode 2 also shows its zoom bar.
    bar->zoomBar()->setVisible(layout->verticalFlasherMode == 2);

    VerticalFlasher *zoomBar = views->zoomVerticalFlasher();
    zoomBar->setSize(QSizeF(-1, -1));
    zoomBar->setLocation(location(layout->zoomVerticalFlasherX, layout->zoomVerticalFlasherY));
    zoomBar->setVisible(layout->zoomVerticalFlasherVisible != 0);

    Chart *chart = views->mainChart();
    chart->setSize(views->windowPixelSizeToGLSize(QSizeF(layout->chartWidth, layout->chartHeight)));
    chart->setLocation(location(layout->chartX, layout->chartY));
    chart->setVisible(layout->chartVisible != 0);

    // Gauges mode 2 stacks them vertically, and mode 0 hides them.
    gauges->setVerticalStack(layout->gaugesMode == 2);
    gauges->setLocation(location(layout->gaugesX, layout->gaugesY));
    gauges->setVisible(layout->gaugesMode != 0);
    gauges->coneAngleView()->setVisible(layout->coneAngleVisible != 0);

    Chart *zoom = views->zoomChart();
    zoom->setSize(
        views->windowPixelSizeToGLSize(QSizeF(layout->zoomChartWidth, layout->zoomChartHeight)));
    zoom->setLocation(location(layout->zoomChartX, layout->zoomChartY));
    zoom->setVisible(layout->zoomChartMode != 0);
    // Zoom chart mode 3 shows the chart without its depth number.
    zoom->depthNumber()->setVisible(layout->zoomChartMode != 3);

    // Any place or size may have changed, so the textures and vertices of both trees are rebuilt
    // at the next draw.
    gauges->setShouldUpdateTexture(true);
    gauges->setShouldUpdateVertices(true);
    views->setShouldUpdateTexture(true);
    views->setShouldUpdateVertices(true);
    views->frameRateNumber()->setShouldUpdateTexture(true);
    views->frameRateNumber()->setShouldUpdateVertices(true);
}
