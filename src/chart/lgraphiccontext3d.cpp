/*
 * Wraps a QOpenGLContext on the chart's surface for the engine. The context is created with the
 * surface's format and made current once to confirm it works. It is then released for the render
 * thread. Making current, releasing and swapping all use that one surface. SetRenderingThread
 * releases the context before moving it to another thread.
 */
#include "lgraphiccontext3d.h"

#include <QOpenGLContext>
#include <QSurface>
#include <QThread>

LGraphicContext3D::LGraphicContext3D(QSurface *surface, QObject *parent)
    : QObject(parent)
    , m_surface(surface)
    , m_context(new QOpenGLContext)
{
    m_context->setFormat(surface->format());
    if (m_context->create() && m_context->makeCurrent(m_surface))
        m_context->doneCurrent(); // the render thread takes it over
}

LGraphicContext3D::~LGraphicContext3D()
{
    delete m_context;
}

bool LGraphicContext3D::isValid() const
{
    return m_context->isValid();
}

bool LGraphicContext3D::MakeCurrent()
{
    return m_context->makeCurrent(m_surface);
}

void LGraphicContext3D::DoneCurrent()
{
    m_context->doneCurrent();
}

void LGraphicContext3D::Swap()
{
    m_context->swapBuffers(m_surface);
}

void LGraphicContext3D::SetRenderingThread(QThread *thread)
{
    // Moving to the thread that already owns the context is a no-op.
    if (m_context->thread() == thread)
        return;
    m_context->doneCurrent();
    m_context->moveToThread(thread);
}

QThread *LGraphicContext3D::GetRenderingThread() const
{
    return m_context->thread();
}
