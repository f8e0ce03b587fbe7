/*
 * Draws the flasher's echo ring as one triangle strip that maps the current depth window of the
 * ping texture around a circle. Each slice has an outer and an inner vertex at the same angle and
 * the same texture row, so depth runs along the ring and the single texture column is sampled at
 * its middle (s = 0.5). The view setters mark the vertices dirty only when a value of the mode
 * being shown (main or zoom) changes, and drawGL rebuilds them lazily just before drawing.
 * initializeVerticesAndIndices allocates the vertex buffer that updateVertices later overwrites in
 * place.
 */
#include "circularplot.h"

#include "flasherparams.h"
#include "hardware/lcd.h"
#include "pingbuffertexture.h"

#include <QOpenGLShaderProgram>

#include <cmath>

// Eight floats per slice, two vertices of x, y, s, t; the () zero-fills them so the first upload
// has defined contents.
CircularPlot::CircularPlot(QWindow *window, GLView *parent, int numSlices)
    : SonarView(window, parent)
    , m_numSlices(numSlices)
    , m_vertices(new float[size_t(numSlices) * 8]())
{
    setNumPlotterColumns(1);
}

void CircularPlot::setIsBig(bool big)
{
    if (big == isBig())
        return;
    SonarView::setIsBig(big);
    GLView::setShouldUpdateVertices(true);
}

void CircularPlot::setIsZoom(bool zoom)
{
    if (zoom == isZoom())
        return;
    SonarView::setIsZoom(zoom);
    GLView::setShouldUpdateVertices(true);
}

void CircularPlot::setViewDepth(float depth)
{
    if (isDepthEqual(depth, viewDepth()))
        return;
    storeViewDepth(depth);
    if (!isZoom())
        GLView::setShouldUpdateVertices(true);
}

void CircularPlot::setViewRange(float range)
{
    if (isRangeEqual(range, viewRange()))
        return;
    storeViewRange(range);
    if (!isZoom())
        GLView::setShouldUpdateVertices(true);
}

void CircularPlot::setZoomViewDepth(float depth)
{
    if (isDepthEqual(depth, zoomViewDepth()))
        return;
    storeZoomViewDepth(depth);
    if (isZoom())
        GLView::setShouldUpdateVertices(true);
}

void CircularPlot::setZoomViewRange(float range)
{
    if (isRangeEqual(range, zoomViewRange()))
        return;
    storeZoomViewRange(range);
    if (isZoom())
        GLView::setShouldUpdateVertices(true);
}

void CircularPlot::initializeVerticesAndIndices()
{
    GLView::initializeVerticesAndIndices();
    // Two vertices per slice; indices are 16-bit, so this layout holds at most 32768 slices.
    const int count = 2 * m_numSlices;
    vertexBuffer().bind();
    vertexBuffer().allocate(m_vertices.get(), count * 4 * int(sizeof(float)));
    std::unique_ptr<GLushort[]> indices(new GLushort[size_t(count)]);
    // Indices simply count up: the strip order is the vertex order, outer and inner vertices
    // alternating.
    for (int i = 0; i < count; ++i)
        indices[size_t(i)] = GLushort(i);
    indexBuffer().bind();
    indexBuffer().allocate(indices.get(), count * int(sizeof(GLushort)));
}

void CircularPlot::updateVertices()
{
    const FlasherParams &params = FlasherParams::getParams(isBig());
    const QPointF f = glWindowFactor();
    const QSize panel = Lcd::size();
    // a scales every x offset by widthFactor × panel height / panel width, correcting the radius
    // for the panel's proportions.
    const double a = Lcd::widthFactor() * panel.height() / panel.width();
    // Metres the ping texture spans: its rows over samples per metre; without a texture, 2048 rows
    // are assumed.
    const float textureDepth = pingBufferTexture()
        ? float(pingBufferTexture()->pingTextureSize().height())
            / PingBufferTexture::samplesPerMeter
        : 2048.0f / PingBufferTexture::samplesPerMeter;
    const float start = isZoom() ? zoomViewDepth() : viewDepth();
    const float span = isZoom() ? zoomViewRange() : viewRange();
    const float t0 = start / textureDepth;
    // dt is the texture-coordinate step per slice. Example: a texture spanning 50 m, start 0 m,
    // span 10 m, 100 slices give t0 = 0 and dt = 0.002, so the last slice samples t = 0.198, that
    // is 9.9 m.
    const float dt = ((start + span) / textureDepth - t0) / float(m_numSlices);
    const double x = location().x();
    const double y = location().y();
    const float pi = 3.1415927f;
    float *v = m_vertices.get();
    for (int i = 0; i < m_numSlices; ++i, v += 8) {
        // Dividing by numSlices − 1 puts the last slice at 2π, on top of the first, so the ring
        // closes without a gap; theta 0 gives sin 0 and cos 1, placing the first slice on the +y
        // side of the centre.
        const float theta = (2.0f * float(i) * pi) / float(m_numSlices - 1);
        const double s = std::sin(theta);
        const double c = std::cos(theta);
        const float t = t0 + float(i) * dt;
        v[0] = float(x + f.x() * params.ringOuterRadius * a * s);
        v[1] = float(y + f.y() * params.ringOuterRadius * c);
        v[2] = 0.5f;
        v[3] = t;
        v[4] = float(x + f.x() * params.ringInnerRadius * a * s);
        v[5] = float(y + f.y() * params.ringInnerRadius * c);
        v[6] = 0.5f;
        v[7] = t;
    }
    vertexBuffer().bind();
    vertexBuffer().write(0, m_vertices.get(), m_numSlices * 8 * int(sizeof(float)));
}

void CircularPlot::drawGL()
{
    PingBufferTexture *texture = pingBufferTexture();
    if (!visible() || !nodeVisible() || !shaderProgram() || !texture)
        return;
    if (shouldUpdateVertices()) {
        GLView::setShouldUpdateVertices(false);
        updateVertices();
    }
    QOpenGLShaderProgram *program = shaderProgram();
    // Set only for this strip and cleared right after it, so later draws with this program don't
    // get it.
    program->setUniformValue("sonarScale", true);
    gl()->glActiveTexture(GL_TEXTURE0);
    gl()->glBindTexture(GL_TEXTURE_2D, texture->pingTextureColumnId());
    drawStrip(vertexBuffer(), indexBuffer(), 2 * m_numSlices, false);
    program->setUniformValue("sonarScale", false);
}
