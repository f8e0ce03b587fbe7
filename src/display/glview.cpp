/*
 * Implements the node of a tree drawn with OpenGL: each node owns one textured quad, its children
 * and its texture, and draws itself before its children. Setters only raise texture and vertex
 * flags, and drawGL rebuilds what those flags ask for just before drawing, texture first since the
 * vertices use its size. Location, scale, frame steps, distortion compensation and the shader
 * program pass down the whole tree. Helpers convert between window pixels and GL coordinates,
 * which run from -1 to 1, and pad pictures to power-of-two sides.
 */
#include "glview.h"

#include "hardware/lcd.h"

#include <QFontMetrics>
#include <QImage>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QPainter>
#include <QWindow>

#include <cmath>

namespace {
// The triangle strip 0, 1, 2, 3 over the corners written by writeQuad covers the quad with two
// triangles.
constexpr GLushort quadIndices[4] = { 0, 1, 2, 3 };
// Four vertices of x, y, s and t floats, 64 bytes.
constexpr int quadBytes = 4 * 4 * int(sizeof(float));

bool differs(double a, double b)
{
    // The tolerance is relative to the smaller magnitude, so against 0 any nonzero difference
    // counts.
    return std::abs(a - b) > 1e-12 * std::min(std::abs(a), std::abs(b));
}

int np2Side(int side)
{
    // The side is first capped at maxTextureSide.
    if (side > GLView::maxTextureSide)
        side = GLView::maxTextureSide;
    // 0, 1 and negative sides give 1.
    if (side < 2)
        return 1;
    int p = 2;
    // Gives the next power of two at or above the side: 99 gives 128, 30 gives 32, 2 gives 2.
    while (p < side)
        p *= 2;
    return p;
}
} // namespace

GLView::GLView(QWindow *window, GLView *parent)
    : m_window(window)
    , m_parent(parent)
{
}

GLView::~GLView()
{
    // A node owns its children and its texture.
    qDeleteAll(m_children);
    delete m_texture;
}

void GLView::addChild(GLView *child)
{
    m_children.append(child);
}

void GLView::insertChild(GLView *child, int index)
{
    // The index is clamped, so -3 inserts at the front and one past the end appends.
    m_children.insert(qBound(0, index, m_children.size()), child);
}

void GLView::initializeGL()
{
    initializeOpenGLFunctions();
    m_glInitialized = true;
    // Buffers are filled with zeros until the first updateVertices writes the quad.
    initializeVerticesAndIndices();
    for (GLView *child : qAsConst(m_children))
        if (child)
            child->initializeGL();
}

void GLView::initializeVerticesAndIndices()
{
    static const float zeros[16] = {};
    m_vertexBuffer.create();
    m_vertexBuffer.bind();
    m_vertexBuffer.allocate(zeros, quadBytes);
    m_indexBuffer.create();
    m_indexBuffer.bind();
    m_indexBuffer.allocate(quadIndices, sizeof(quadIndices));
}

void GLView::setShaderProgram(QOpenGLShaderProgram *program)
{
    m_program = program;
    for (GLView *child : qAsConst(m_children))
        if (child)
            child->setShaderProgram(program);
}

void GLView::setSize(const QSizeF &size)
{
    // Unchanged sizes raise no flags.
    if (!differs(size.width(), m_size.width()) && !differs(size.height(), m_size.height()))
        return;
    m_size = size;
    m_shouldUpdateTexture = true;
    m_shouldUpdateVertices = true;
}

void GLView::setLocation(const QPointF &location)
{
    if (std::abs(location.x() - m_location.x()) > 1e-12
        || std::abs(location.y() - m_location.y()) > 1e-12) {
        m_location = location;
        m_shouldUpdateVertices = true;
    }
    // Children are moved even when this node did not move, and take the same location; subclasses
    // place them afterwards.
    for (GLView *child : qAsConst(m_children))
        if (child)
            child->setLocation(location);
}

void GLView::setScale(double scale)
{
    if (std::abs(scale - m_scale) > 0.0001) {
        m_scale = scale;
        m_shouldUpdateTexture = true;
        m_shouldUpdateVertices = true;
    }
    for (GLView *child : qAsConst(m_children))
        if (child)
            child->setScale(scale);
}

void GLView::setFrameSteps(unsigned steps)
{
    m_frameSteps = steps;
    for (GLView *child : qAsConst(m_children))
        if (child)
            child->setFrameSteps(steps);
}

void GLView::setCompensateForScreenDistortion(bool on)
{
    m_compensate = on;
    for (GLView *child : qAsConst(m_children))
        if (child)
            child->setCompensateForScreenDistortion(on);
}

void GLView::writeQuad(float x0, float y0, float x1, float y1, float s1, float t1)
{
    const float vertices[16]
        = { x0, y0, 0.0f, t1, x1, y0, s1, t1, x0, y1, 0.0f, 0.0f, x1, y1, s1, 0.0f };
    m_vertexBuffer.bind();
    m_vertexBuffer.write(0, vertices, quadBytes);
}

void GLView::updateVertices()
{
    if (!m_texture)
        return;
    QPointF p = m_exactPixelLocation ? onPixelBoundary(m_location) : m_location;
    // The size is a half extent, so the quad spans location ± size. Compensation widens it by the
    // LCD's width factor.
    const double w = m_size.width() * (m_compensate ? Lcd::widthFactor() : 1.0);
    const double h = m_size.height();
    const QSize pixels = glSizeToWindowPixelSize(m_size);
    // A 99 x 32 picture in a 128 x 32 texture gives s 0.773 and t 1.
    writeQuad(float(p.x() - w), float(p.y() - h), float(p.x() + w), float(p.y() + h),
              float(pixels.width()) / float(m_texture->width()),
              float(pixels.height()) / float(m_texture->height()));
}

void GLView::updateImageVertices(const QSize &imageSize)
{
    if (!m_texture || !m_window || m_window->width() <= 0 || m_window->height() <= 0)
        return;
    const QPointF p = m_exactPixelLocation ? onPixelBoundary(m_location) : m_location;
    // A half width: 99 pixels at scale 1 in an 800 pixel window gives 0.12375, and the full width
    // of 0.2475 out of the 2 unit span is 99 pixels.
    const double w = imageSize.width() * m_scale / m_window->width()
        * (m_compensate ? Lcd::widthFactor() : 1.0);
    const double h = imageSize.height() * m_scale / m_window->height();
    writeQuad(float(p.x() - w), float(p.y() - h), float(p.x() + w), float(p.y() + h),
              float(imageSize.width()) / float(m_texture->width()),
              float(imageSize.height()) / float(m_texture->height()));
}

void GLView::drawStrip(QOpenGLBuffer &vertices, QOpenGLBuffer &indices, int count, bool blend)
{
    indices.bind();
    vertices.bind();
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    m_program->enableAttributeArray(positionAttribute);
    // Interleaved layout with a 16 byte stride: the position at offset 0 and the texture
    // coordinate at offset 8.
    m_program->setAttributeBuffer(positionAttribute, GL_FLOAT, 0, 2, 4 * sizeof(float));
    m_program->enableAttributeArray(texcoordAttribute);
    m_program->setAttributeBuffer(texcoordAttribute, GL_FLOAT, 2 * sizeof(float), 2,
                                  4 * sizeof(float));
    glDrawElements(GL_TRIANGLE_STRIP, count, GL_UNSIGNED_SHORT, nullptr);
}

void GLView::drawGL()
{
    // A hidden node hides its whole subtree, while a node whose node visibility is off still draws
    // its children.
    if (!m_visible)
        return;
    if (m_nodeVisible) {
        if (m_shouldUpdateTexture) {
            // Flags are cleared before the update so that the update can raise them again. A
            // texture update that raises the vertex flag is therefore served in the same frame,
            // because the vertex check comes after it.
            m_shouldUpdateTexture = false;
            updateTexture();
        }
        if (m_shouldUpdateVertices) {
            m_shouldUpdateVertices = false;
            updateVertices();
        }
        // Returning here also skips this node's children.
        if (!m_program || !m_texture)
            return;
        m_texture->bind(0);
        drawStrip(m_vertexBuffer, m_indexBuffer, 4, m_blendTexture);
    }
    for (GLView *child : qAsConst(m_children))
        if (child)
            child->drawGL();
}

unsigned long long GLView::textureReplacements() const
{
    // Counts replacements across the whole subtree.
    unsigned long long count = m_textureReplacements;
    for (const GLView *child : m_children)
        if (child)
            count += child->textureReplacements();
    return count;
}

void GLView::replaceTexture(const QImage &image, bool linearMinification, bool linearMagnification)
{
    ++m_textureReplacements;
    // The old texture is deleted before the new one is made, so there is only one per node.
    delete m_texture;
    m_texture = new QOpenGLTexture(image, QOpenGLTexture::DontGenerateMipMaps);
    m_texture->setMinificationFilter(linearMinification ? QOpenGLTexture::Linear
                                                        : QOpenGLTexture::Nearest);
    m_texture->setMagnificationFilter(linearMagnification ? QOpenGLTexture::Linear
                                                          : QOpenGLTexture::Nearest);
    m_texture->setWrapMode(QOpenGLTexture::Repeat);
}

QSize GLView::updateTextTexture(const QString &text, const QSize &padding)
{
    const QRect box = QFontMetrics(m_font).tightBoundingRect(text);
    // The text's tight box plus padding gives the pixel size, which is returned for
    // updateTextVertices.
    const QSize pixels(box.width() + padding.width(), box.height() + padding.height());
    setSizeDirect(windowPixelSizeToGLSize(pixels));
    const QSize np2 = np2Size(pixels.width(), pixels.height());
    QImage image(np2, QImage::Format_RGBA8888);
    image.fill(m_backColor);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, m_antialiased);
    painter.setRenderHint(QPainter::Antialiasing, m_antialiased);
    painter.setPen(m_fontColor);
    painter.setFont(m_font);
    // Drawn one pixel left of the edge, with its baseline on the last row.
    painter.drawText(QPoint(-1, pixels.height() - 1), text);
    painter.end();
    replaceTexture(image, false, true);
    return pixels;
}

void GLView::updateTextVertices(const QSize &pixels)
{
    if (!m_texture)
        return;
    const QPointF p = onPixelBoundary(m_location);
    const double w = m_size.width();
    const double h = m_size.height();
    const Qt::Alignment align = m_textOption.alignment();
    // By default the quad's right edge is at the location; w is a half width, so 2w is the full
    // width. HCenter centres the quad on the location and Left starts it there.
    double x0 = p.x() - 2.0 * w;
    if (align & Qt::AlignHCenter)
        x0 = p.x() - w;
    else if (align & Qt::AlignLeft)
        x0 = p.x();
    writeQuad(float(x0), float(p.y() - h), float(x0 + 2.0 * w), float(p.y() + h),
              float(pixels.width()) / float(m_texture->width()),
              float(pixels.height()) / float(m_texture->height()));
}

QPointF GLView::windowPixelLocationToGLLocation(const QPoint &pixel) const
{
    if (!m_window)
        return QPointF(0, 0);
    const int hw = m_window->width() / 2;
    const int hh = m_window->height() / 2;
    if (hw == 0 || hh == 0)
        return QPointF(0, 0);
    // Y is flipped: in an 800 x 480 window, pixel (600, 120) gives (0.5, 0.5).
    return QPointF(double(pixel.x() - hw) / hw, double(hh - pixel.y()) / hh);
}

QSizeF GLView::windowPixelSizeToGLSize(const QSizeF &pixels) const
{
    // Without a usable window the height is -1.
    if (!m_window || m_window->width() <= 0 || m_window->height() <= 0)
        return QSizeF(0, -1);
    return QSizeF(pixels.width() / m_window->width(), pixels.height() / m_window->height());
}

double GLView::windowPixelWidthToGLWidth(double width) const
{
    return m_window && m_window->width() > 0 ? width / m_window->width() : 0.0;
}

double GLView::windowPixelHeightToGLHeight(double height) const
{
    return m_window && m_window->height() > 0 ? height / m_window->height() : 0.0;
}

QSize GLView::glSizeToWindowPixelSize(const QSizeF &size) const
{
    if (!m_window)
        return QSize(-1, -1);
    // Rounded to the nearest pixel.
    return QSize(int(m_window->width() * size.width() + 0.5),
                 int(m_window->height() * size.height() + 0.5));
}

QPointF GLView::glWindowFactor() const
{
    if (!m_window || m_window->width() <= 0 || m_window->height() <= 0)
        return QPointF(1, 1);
    const QSize panel = Lcd::size();
    // The panel size over the window size: an 800 x 480 panel in a 400 x 240 window gives (2, 2).
    // Without a usable window the factor is (1, 1).
    return QPointF(double(panel.width()) / m_window->width(),
                   double(panel.height()) / m_window->height());
}

QPointF GLView::onPixelBoundary(const QPointF &point)
{
    const QSize panel = Lcd::size();
    const double px = 2.0 / panel.width();
    const double py = 2.0 / panel.height();
    // Round to the nearest grid line on both sides of the centre (truncating
    // would pull negative coordinates up to 1.5 pixels towards the centre).
    return QPointF(std::floor(point.x() / px + 0.5) * px, std::floor(point.y() / py + 0.5) * py);
}

QSize GLView::np2Size(int width, int height)
{
    return QSize(np2Side(width), np2Side(height));
}

QFont GLView::resizeFont(const QFont &font, int pointSize)
{
    // Only family, point size, weight and italic carry over.
    QFont resized(font.family(), pointSize, font.weight(), font.italic());
    return resized;
}

QImage GLView::getNP2Image(const QImage &image)
{
    QImage padded(np2Size(image.width(), image.height()), QImage::Format_RGBA8888);
    padded.fill(Qt::transparent);
    QPainter painter(&padded);
    // Source mode copies the picture's alpha as it is instead of blending it over the transparent
    // fill, and the padding stays transparent.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image);
    return padded;
}
