/*
 * Displays the chart engine's current frame. Each frameReady signal from the engine schedules a
 * repaint. paintGL clears to black, locks the engine's frame, blits its texture at the frame's own
 * size from the top left, and unlocks it.
 */
#include "lchartframeview.h"

#include "lgraphiccontext3d.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

LChartFrameView::LChartFrameView(LGraphicContext3D *engineContext, QWidget *parent)
    : QOpenGLWidget(parent)
    , m_engineContext(engineContext)
{
    setFocusPolicy(Qt::NoFocus);
    connect(engineContext, &LGraphicContext3D::frameReady, this,
            QOverload<>::of(&QWidget::update));
}

LChartFrameView::~LChartFrameView()
{
    // The blitter's GL resources belong to this widget's context, so that context is made current
    // before they are destroyed.
    makeCurrent();
    m_blitter.destroy();
    doneCurrent();
}

void LChartFrameView::initializeGL()
{
    m_blitter.create();
}

void LChartFrameView::paintGL()
{
    QOpenGLFunctions *gl = context()->functions();
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    const LGraphicContext3D::Frame frame = m_engineContext->lockFrame();
    // If there is no texture, or the blitter is not created yet, the widget keeps the black clear.
    if (frame.texture && m_blitter.isCreated()) {
        m_blitter.bind();
        const QRect target(QPoint(0, 0), frame.size);
        m_blitter.blit(frame.texture,
                       QOpenGLTextureBlitter::targetTransform(target, QRect(QPoint(0, 0), size())),
                       QOpenGLTextureBlitter::OriginBottomLeft);
        m_blitter.release();
        // The engine draws into this texture again once it is unlocked.
        gl->glFinish();
    }
    // The unlock runs on every path, including when nothing was drawn, so each lockFrame has its
    // matching unlock.
    m_engineContext->unlockFrame();
}
