#pragma once

// Shared by the GL benchmarks: an OpenGL ES 2 context on an offscreen
// surface drawing into an 800 x 480 framebuffer with the sonar window's
// shader program, and a patterned ping.
#include "display/sonarglwindow.h"
#include "sonar/pingbuffer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <memory>

struct OffscreenGL
{
    OffscreenGL()
    {
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGLES);
        format.setVersion(2, 0);
        surface.setFormat(format);
        surface.create();
        context.setFormat(format);
        ok = context.create() && context.makeCurrent(&surface);
        if (!ok)
            return;
        fbo.reset(new QOpenGLFramebufferObject(800, 480));
        fbo->bind();
        ok = SonarGLWindow::buildShaderProgram(&program);
    }

    // Clears the framebuffer and binds the program, as the window does.
    void beginFrame()
    {
        context.functions()->glClear(GL_COLOR_BUFFER_BIT);
        program.bind();
        program.setUniformValue("texture", 0);
    }

    void finish() { context.functions()->glFinish(); }

    bool ok = false;
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    QOpenGLShaderProgram program;
};

inline void fillPing(SonarPingBuffer &ping, unsigned n, unsigned sampleRate)
{
    ping.setSampleRate(sampleRate);
    for (unsigned k = 0; k < SonarPingBuffer::capacity(); ++k)
        ping.samples[k] = uint8_t((k * 7 + n) % 128);
    ping.setNumSamples(SonarPingBuffer::capacity());
}
