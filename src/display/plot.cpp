/*
 * Draws a plot node as one textured quad over a window of the ping textures. textureWindow turns
 * the shown depth range and the column count into texture coordinates: depth as a fraction of the
 * metres the texture's height covers, and columns ending just after the newest history column.
 * drawGL picks the history program or the shared program's newest-ping path, writes four vertices
 * with those coordinates, draws them, then puts the shared program back as it found it.
 */
#include "plot.h"

#include "pingbuffertexture.h"

#include <QOpenGLShaderProgram>
#include <QWindow>

Plot::Plot(QWindow *window, GLView *parent)
    : SonarView(window, parent)
{
    // Blending is turned off for the plot's texture.
    setBlendTexure(false);
}

QRectF Plot::textureWindow() const
{
    const PingBufferTexture *texture = pingBufferTexture();
    // Metres the texture's full height covers; e.g. 1024 rows / 85.438 ≈ 11.99 m, so a 6 m span
    // from 0 m gives t1 ≈ 0.5.
    const float depthSpan
        = float(texture->pingTextureSize().height()) / PingBufferTexture::samplesPerMeter;
    const float d0 = isZoom() ? zoomViewDepth() : viewDepth();
    const float span = isZoom() ? zoomViewRange() : viewRange();
    const float t0 = d0 / depthSpan;
    const float t1 = (d0 + span) / depthSpan;
    int n = numPlotterColumns();
    // Zero columns means one column per pixel of the plot's width.
    if (n == 0)
        n = int(window()->width() * size().width() + 0.5);
    float s0 = 0.0f;
    float s1 = 1.0f;
    // With one column the whole width of the newest-ping texture is shown. Otherwise, e.g.
    // capacity 1024, column index 499, 200 columns: s1 = 500/1024 and s0 = 300/1024, so the newest
    // column lands at the right edge.
    if (n != 1) {
        const float capacity = float(texture->columnCapacity());
        s1 = float(texture->columnIndex() + 1) / capacity;
        s0 = s1 - float(n) / capacity;
    }
    return QRectF(QPointF(s0, t0), QPointF(s1, t1));
}

void Plot::drawGL()
{
    PingBufferTexture *texture = pingBufferTexture();
    if (!visible() || !nodeVisible() || !shaderProgram() || !texture || !window())
        return;
    QOpenGLShaderProgram *program = shaderProgram();
    // The history has a program of its own; the newest-ping column is drawn
    // by the shared one.
    const bool history = numPlotterColumns() != 1;
    if (history) {
        if (!texture->bindHistory())
            return;
    } else {
        program->setUniformValue("sonarScale", true);
        gl()->glActiveTexture(GL_TEXTURE0);
        gl()->glBindTexture(GL_TEXTURE_2D, texture->pingTextureColumnId());
    }
    const QRectF tw = textureWindow();
    const float x = float(location().x());
    const float y = float(location().y());
    const float w = float(size().width());
    const float h = float(size().height());
    // location() is the quad's centre and size() its half-extents; the bottom vertices (y - h)
    // take tw.bottom(), the deeper depth t1.
    const float vertices[16] = { x - w, y - h, float(tw.left()),  float(tw.bottom()),
                                 x + w, y - h, float(tw.right()), float(tw.bottom()),
                                 x - w, y + h, float(tw.left()),  float(tw.top()),
                                 x + w, y + h, float(tw.right()), float(tw.top()) };
    vertexBuffer().bind();
    vertexBuffer().write(0, vertices, sizeof(vertices));
    drawStrip(vertexBuffer(), indexBuffer(), 4, false);
    // bindHistory left the history program bound, so the shared one is rebound; the flasher path
    // instead turns sonarScale back off.
    if (history)
        program->bind();
    else
        program->setUniformValue("sonarScale", false);
}
