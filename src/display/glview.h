#pragma once

#include <QColor>
#include <QFont>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QTextOption>
#include <QVector>

class QImage;
class QOpenGLShaderProgram;
class QOpenGLTexture;
class QWindow;

// A rectangular textured node of the sonar picture. Locations and sizes are
// in scene units of the node's window: x and y run from -1 to +1 (y up), the
// location is the centre and the size a half-extent. Children are owned and
// drawn after the node, in order.
class GLView : private QOpenGLFunctions
{
public:
    // Attribute locations bound before the shader program is linked.
    static constexpr int positionAttribute = 0;
    static constexpr int texcoordAttribute = 1;
    static constexpr int maxTextureSide = 4096;

    GLView(QWindow *window, GLView *parent);
    virtual ~GLView();
    GLView(const GLView &) = delete;
    GLView &operator=(const GLView &) = delete;

    virtual void addChild(GLView *child);
    virtual void insertChild(GLView *child, int index);
    virtual void initializeGL();
    virtual void drawGL();
    virtual void setShaderProgram(QOpenGLShaderProgram *program);
    virtual void setNodeVisible(bool visible) { m_nodeVisible = visible; }
    virtual void setBlendTexure(bool blend) { m_blendTexture = blend; }
    virtual void setShouldUpdateTexture(bool update) { m_shouldUpdateTexture = update; }
    virtual void setShouldUpdateVertices(bool update) { m_shouldUpdateVertices = update; }
    virtual void setSize(const QSizeF &size);
    virtual void setLocation(const QPointF &location);
    virtual void setForeColor(const QColor &color) { m_foreColor = color; }
    virtual void setBackColor(const QColor &color) { m_backColor = color; }
    virtual void setFont(const QFont &font) { m_font = font; }
    virtual void setFontColor(const QColor &color) { m_fontColor = color; }
    virtual void setAntialiased(bool on) { m_antialiased = on; }
    virtual void setTextOption(const QTextOption &option) { m_textOption = option; }
    virtual void initializeVerticesAndIndices();
    virtual void updateTexture() { }
    virtual void updateVertices();

    int numChildren() const { return m_children.size(); }
    GLView *child(int index) const { return m_children.value(index); }
    GLView *parent() const { return m_parent; }
    QWindow *window() const { return m_window; }
    QOpenGLShaderProgram *shaderProgram() const { return m_program; }
    QOpenGLTexture *texture() const { return m_texture; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool nodeVisible() const { return m_nodeVisible; }
    bool blendTexure() const { return m_blendTexture; }
    bool shouldUpdateTexture() const { return m_shouldUpdateTexture; }
    bool shouldUpdateVertices() const { return m_shouldUpdateVertices; }
    double scale() const { return m_scale; }
    void setScale(double scale);
    // Panel periods since the previous frame, for this node and its
    // descendants: readouts smooth by that many steps, so they move at the
    // same pace however often frames are drawn.
    unsigned frameSteps() const { return m_frameSteps; }
    void setFrameSteps(unsigned steps);
    QSizeF size() const { return m_size; }
    QPointF location() const { return m_location; }
    bool compensateForScreenDistortion() const { return m_compensate; }
    void setCompensateForScreenDistortion(bool on);
    bool exactPixelLocation() const { return m_exactPixelLocation; }
    void setExactPixelLocation(bool on) { m_exactPixelLocation = on; }
    QColor foreColor() const { return m_foreColor; }
    QColor backColor() const { return m_backColor; }
    QFont font() const { return m_font; }
    QColor fontColor() const { return m_fontColor; }
    bool antialiased() const { return m_antialiased; }
    QTextOption textOption() const { return m_textOption; }

    // Pixel/scene conversions against the node's window (neutral values
    // without a window).
    QPointF windowPixelLocationToGLLocation(const QPoint &pixel) const;
    QSizeF windowPixelSizeToGLSize(const QSizeF &pixels) const;
    double windowPixelWidthToGLWidth(double width) const;
    double windowPixelHeightToGLHeight(double height) const;
    QSize glSizeToWindowPixelSize(const QSizeF &size) const;
    // Panel size over window size: scales panel-pixel sizes to the window.
    QPointF glWindowFactor() const;

    static QPointF onPixelBoundary(const QPointF &point);
    static QSize np2Size(int width, int height);
    static QFont resizeFont(const QFont &font, int pointSize);
    // An RGBA picture of np2Size of the image, transparent, the image at its
    // top-left corner.
    static QImage getNP2Image(const QImage &image);
    // Textures (re)made by this node and its descendants so far: steady
    // frames add none.
    unsigned long long textureReplacements() const;

protected:
    // Replaces the node's texture by one made from the picture (no mipmaps,
    // wrap repeat).
    void replaceTexture(const QImage &image, bool linearMinification, bool linearMagnification);
    // Writes the quad (x0..x1, y0..y1) showing the texture's top-left
    // (s1, t1) fraction, row 0 at the top.
    void writeQuad(float x0, float y0, float x1, float y1, float s1, float t1);
    // Binds the shared buffers and draws the quad (or `count` strip
    // vertices) with the current texture bound on unit 0.
    void drawStrip(QOpenGLBuffer &vertices, QOpenGLBuffer &indices, int count, bool blend);
    // The text node quad: snapped to the pixel grid, placed horizontally by
    // the text option, vertically centred, `pixels` of the texture shown.
    void updateTextVertices(const QSize &pixels);
    // The quad of a picture shown at its natural size (times the scale).
    void updateImageVertices(const QSize &imageSize);
    // Paints text into a transparent texture as the readouts do: tight
    // bounding box plus `padding`, baseline at (-1, height - 1). Returns the
    // pixel size and sets the node's size to it.
    QSize updateTextTexture(const QString &text, const QSize &padding);
    QOpenGLFunctions *gl() { return this; }
    QOpenGLBuffer &vertexBuffer() { return m_vertexBuffer; }
    QOpenGLBuffer &indexBuffer() { return m_indexBuffer; }
    void setSizeDirect(const QSizeF &size) { m_size = size; }

private:
    QWindow *m_window;
    GLView *m_parent;
    QVector<GLView *> m_children;
    QOpenGLShaderProgram *m_program = nullptr;
    QOpenGLBuffer m_vertexBuffer;
    QOpenGLBuffer m_indexBuffer { QOpenGLBuffer::IndexBuffer };
    QOpenGLTexture *m_texture = nullptr;
    bool m_visible = true;
    bool m_nodeVisible = true;
    bool m_blendTexture = false;
    bool m_shouldUpdateTexture = true;
    bool m_shouldUpdateVertices = true;
    double m_scale = 1.0;
    unsigned m_frameSteps = 1;
    QSizeF m_size { 0.5, 1.0 };
    QPointF m_location { 0.0, 0.0 };
    bool m_compensate = false;
    bool m_exactPixelLocation = false;
    QColor m_foreColor { Qt::white };
    QColor m_backColor { Qt::blue };
    QFont m_font { QStringLiteral("Arial"), 18 };
    QColor m_fontColor { Qt::white };
    bool m_antialiased = false;
    QTextOption m_textOption { Qt::AlignLeft | Qt::AlignBaseline };
    bool m_glInitialized = false;
    unsigned long long m_textureReplacements = 0;
};
