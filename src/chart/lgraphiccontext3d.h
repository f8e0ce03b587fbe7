#pragma once

#include <navsdk/chartviewer.h>

#include <QObject>

class QOpenGLContext;
class QSurface;

// The chart engine's GL context on the chart's window. The engine moves it
// to its render thread when it starts and back when it stops.
class LGraphicContext3D : public QObject, public navsdk::GraphicContext3D
{
    Q_OBJECT
public:
    LGraphicContext3D(QSurface *surface, QObject *parent = nullptr);
    ~LGraphicContext3D() override;

    bool isValid() const;

    bool MakeCurrent() override;
    void DoneCurrent() override;
    void Swap() override;
    void SetRenderingThread(QThread *thread) override;
    QThread *GetRenderingThread() const override;
    bool IsContextMovable() const override { return true; }

private:
    QSurface *m_surface;
    QOpenGLContext *m_context;
};
