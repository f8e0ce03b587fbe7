/*
 * Shows a picture padded to power-of-two sides and keeps its real size, so that the vertices map
 * only the picture's own part of the texture.
 */
#include "glimageview.h"

GLImageView::GLImageView(QWindow *window, GLView *parent)
    : GLView(window, parent)
{
}

void GLImageView::setImage(const QImage &image)
{
    // The size before padding is kept for updateImageVertices.
    m_imageSize = image.size();
    m_image = getNP2Image(image);
    setShouldUpdateTexture(true);
}

void GLImageView::setImage(const QString &path)
{
    setImage(QImage(path));
}

void GLImageView::updateTexture()
{
    // A null image leaves the previous texture, if any, in place.
    if (!m_image.isNull())
        replaceTexture(m_image, true, true);
}

void GLImageView::updateVertices()
{
    updateImageVertices(m_imageSize);
}
