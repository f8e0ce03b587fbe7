#pragma once

#include <QOpenGLTextureBlitter>
#include <QOpenGLWidget>

class LGraphicContext3D;

// Shows the chart engine's newest frame, drawn on the engine's render thread,
// at its own size from the top left; it draws only when a new frame arrives
// or the toolkit asks.
class LChartFrameView : public QOpenGLWidget
{
    Q_OBJECT
public:
    LChartFrameView(LGraphicContext3D *engineContext, QWidget *parent);
    ~LChartFrameView() override;

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    LGraphicContext3D *m_engineContext;
    QOpenGLTextureBlitter m_blitter;
};
