#include "sonarimage.h"

#include <QImageReader>

SonarImage::SonarImage(QWindow *window, GLView *parent)
    : SonarView(window, parent)
{
}

void SonarImage::setImage(const QImage &image)
{
    m_path.clear();
    m_imageSize = image.size();
    m_image = getNP2Image(image);
    m_pending = true;
    setShouldUpdateTexture(true);
}

void SonarImage::setImage(const QString &path)
{
    m_path = path;
    const QSize size = QImageReader(path).size();
    m_imageSize = size.isValid() ? size : QSize(0, 0);
    m_image = QImage();
    m_pending = true;
    setShouldUpdateTexture(true);
}

void SonarImage::updateTexture()
{
    // Later requests (a new layout) find the picture already in its texture.
    if (!m_pending)
        return;
    if (m_image.isNull() && !m_path.isEmpty()) {
        const QImage picture(m_path);
        if (!picture.isNull())
            m_image = getNP2Image(picture);
    }
    if (m_image.isNull())
        return;
    replaceTexture(m_image, false, true);
    // The texture holds the picture now: no second copy stays in memory.
    m_image = QImage();
    m_pending = false;
}

void SonarImage::updateVertices()
{
    updateImageVertices(m_imageSize);
}
