#include "lgraphiccontext3d.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QThread>

LGraphicContext3D::LGraphicContext3D(QObject *parent)
    : QObject(parent)
    , m_surface(std::make_unique<QOffscreenSurface>())
    , m_context(new QOpenGLContext)
{
    const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    m_surface->setFormat(format);
    m_surface->create();
    m_context->setFormat(format);
    m_context->setShareContext(QOpenGLContext::globalShareContext());
    if (m_context->create() && m_context->makeCurrent(m_surface.get()))
        m_context->doneCurrent(); // the render thread takes it over
}

LGraphicContext3D::~LGraphicContext3D()
{
    // The engine has stopped: the context is back on this thread.
    if (m_buffers[0] && m_context->makeCurrent(m_surface.get())) {
        m_buffers[0].reset();
        m_buffers[1].reset();
        m_context->doneCurrent();
    }
    delete m_context;
}

bool LGraphicContext3D::isValid() const
{
    return m_context->isValid();
}

void LGraphicContext3D::setFrameSize(const QSize &size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frameSize = size.expandedTo(QSize(1, 1));
}

LGraphicContext3D::Frame LGraphicContext3D::lockFrame()
{
    m_mutex.lock();
    if (!m_hasFrame)
        return {};
    const QOpenGLFramebufferObject &front = *m_buffers[m_front];
    return { front.texture(), front.size() };
}

void LGraphicContext3D::unlockFrame()
{
    m_mutex.unlock();
}

void LGraphicContext3D::bindBackBuffer()
{
    QSize size;
    int back;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size = m_frameSize;
        back = 1 - m_front;
    }
    // The back buffer is the render thread's alone: no lock while it is made.
    std::unique_ptr<QOpenGLFramebufferObject> &buffer = m_buffers[back];
    // The tilted chart's relief hides what lies behind it with the depth test.
    if (!buffer || buffer->size() != size)
        buffer = std::make_unique<QOpenGLFramebufferObject>(
            size, QOpenGLFramebufferObject::CombinedDepthStencil);
    buffer->bind();
}

bool LGraphicContext3D::MakeCurrent()
{
    if (!m_context->makeCurrent(m_surface.get()))
        return false;
    bindBackBuffer();
    return true;
}

void LGraphicContext3D::DoneCurrent()
{
    m_context->doneCurrent();
}

void LGraphicContext3D::Swap()
{
    // The widget's context reads the texture: the frame must be complete.
    m_context->functions()->glFinish();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_front = 1 - m_front;
        m_hasFrame = true;
    }
    emit frameReady();
    bindBackBuffer();
}

void LGraphicContext3D::SetRenderingThread(QThread *thread)
{
    if (m_context->thread() == thread)
        return;
    m_context->doneCurrent();
    m_context->moveToThread(thread);
}

QThread *LGraphicContext3D::GetRenderingThread() const
{
    return m_context->thread();
}
