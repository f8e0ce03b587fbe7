#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QWindow>

#include <memory>

// An OpenGL ES 2 context drawing into an 800 x 480 framebuffer, with a
// window of the same size for the nodes' pixel conversions. Needs an X
// server (xvfb-run): a missing context fails the test instead of skipping.
class GLFixture : public ::testing::Test
{
protected:
    static constexpr int width = 800;
    static constexpr int height = 480;

    void SetUp() override;
    void TearDown() override;

    // Clears to black, draws, and reads the framebuffer back.
    template<typename Draw> QImage render(Draw draw)
    {
        fbo->bind();
        context.functions()->glViewport(0, 0, width, height);
        context.functions()->glClearColor(0, 0, 0, 1);
        context.functions()->glClear(GL_COLOR_BUFFER_BIT);
        program.bind();
        program.setUniformValue("texture", 0);
        draw();
        return fbo->toImage().convertToFormat(QImage::Format_RGB32);
    }

    QWindow window;
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    QOpenGLShaderProgram program;
};
