#pragma once

// A GraphicContext3D for tests and benchmarks: an OpenGL ES 2 context on an
// offscreen surface drawing into a framebuffer object; every Swap keeps a
// copy of the frame.
#include "navsdk/chartviewer.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QThread>

#include <memory>
#include <mutex>

namespace navsdk::testing {

// How long a test waits for the render thread to settle: a limit, not a speed
// goal (under an emulator with software GL one frame takes seconds).
constexpr int kIdleLimitMs = 120000;

class OffscreenContext : public GraphicContext3D
{
public:
    OffscreenContext(int width, int height, bool keepFrames = true)
        : m_size(width, height)
        , m_keepFrames(keepFrames)
    {
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGLES);
        format.setVersion(2, 0);
        m_surface.setFormat(format);
        m_surface.create();
        m_context.setFormat(format);
        m_ok = m_context.create();
    }
    ~OffscreenContext() override
    {
        if (m_fbo && m_context.makeCurrent(&m_surface)) {
            m_fbo.reset();
            m_context.doneCurrent();
        }
    }

    bool ok() const { return m_ok; }

    bool MakeCurrent() override
    {
        if (!m_context.makeCurrent(&m_surface))
            return false;
        if (!m_fbo)
            m_fbo = std::make_unique<QOpenGLFramebufferObject>(
                m_size, QOpenGLFramebufferObject::Depth); // the bottom in relief hides itself
        m_fbo->bind();
        return true;
    }
    void DoneCurrent() override { m_context.doneCurrent(); }
    void Swap() override
    {
        if (!m_keepFrames) {
            m_context.functions()->glFinish(); // the frame's whole cost, as a swap would
            return;
        }
        QImage frame = m_fbo->toImage();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frame = frame;
    }
    void SetRenderingThread(QThread *thread) override
    {
        if (m_context.thread() == thread)
            return;
        m_context.doneCurrent();
        m_context.moveToThread(thread);
    }
    QThread *GetRenderingThread() const override { return m_context.thread(); }
    bool IsContextMovable() const override { return true; }

    QImage lastFrame() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frame;
    }

private:
    QSize m_size;
    bool m_keepFrames;
    bool m_ok = false;
    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    mutable std::mutex m_mutex;
    QImage m_frame;
};

} // namespace navsdk::testing
