/*
 * Sets up and tears down the shared OpenGL ES test environment. SetUp requests an ES 2.0 format on
 * both the offscreen surface and the context, makes the context current, allocates the
 * framebuffer, builds the application's shader program into it and sizes the window to match.
 * TearDown releases the framebuffer.
 */
#include "glfixture.h"

#include "display/sonarglwindow.h"

void GLFixture::SetUp()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGLES);
    format.setVersion(2, 0);
    surface.setFormat(format);
    surface.create();
    context.setFormat(format);
    // Each ASSERT returns from SetUp, so a missing context fails the test before any GL call.
    ASSERT_TRUE(context.create()) << "no OpenGL ES context: run under xvfb-run";
    ASSERT_TRUE(context.makeCurrent(&surface));
    fbo.reset(new QOpenGLFramebufferObject(width, height));
    ASSERT_TRUE(fbo->isValid());
    // The program is built with the same function the application window uses, so tests draw with
    // its shaders. The log is printed on failure.
    ASSERT_TRUE(SonarGLWindow::buildShaderProgram(&program)) << program.log().toStdString();
    window.setGeometry(0, 0, width, height);
}

void GLFixture::TearDown()
{
    fbo.reset();
}
