#pragma once

#include <navsdk/chartviewer.h>

#include <QObject>
#include <QSize>

#include <QtGui/qopengl.h>

#include <memory>
#include <mutex>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

// The chart engine's GL context. The engine draws on its own render thread
// into one of two framebuffers; each swap hands the finished one to the chart
// widget (frameReady), which draws its texture. The context shares textures
// with every widget's context, so the board's display keeps a single window.
// The engine moves the context to its render thread when it starts and back
// when it stops.
class LGraphicContext3D : public QObject, public navsdk::GraphicContext3D
{
    Q_OBJECT
public:
    explicit LGraphicContext3D(QObject *parent = nullptr);
    ~LGraphicContext3D() override;

    bool isValid() const;
    // The size of the frames to come (the view's size).
    void setFrameSize(const QSize &size);

    // The newest finished frame: a texture of the shared contexts, no frame
    // yet when 0. The engine leaves it alone until unlockFrame().
    struct Frame
    {
        GLuint texture = 0;
        QSize size;
    };
    Frame lockFrame();
    void unlockFrame();

    bool MakeCurrent() override;
    void DoneCurrent() override;
    void Swap() override;
    void SetRenderingThread(QThread *thread) override;
    QThread *GetRenderingThread() const override;
    bool IsContextMovable() const override { return true; }

signals:
    // From the render thread: a frame is ready to be shown.
    void frameReady();

private:
    // On the render thread: the framebuffer drawn next has the view's size
    // and is bound.
    void bindBackBuffer();

    std::unique_ptr<QOffscreenSurface> m_surface;
    QOpenGLContext *m_context;
    std::unique_ptr<QOpenGLFramebufferObject> m_buffers[2];
    std::mutex m_mutex; // guards the members below, and the front buffer while locked
    int m_front = 0;
    bool m_hasFrame = false;
    QSize m_frameSize { 1, 1 };
};
