#include "sonarimage.h"

SonarImage::SonarImage(QWindow *window, GLView *parent)
    : SonarView(window, parent)
{
}

void SonarImage::setImage(const QImage &image)
{
    m_imageSize = image.size();
    m_image = getNP2Image(image);
    setShouldUpdateTexture(true);
}

void SonarImage::setImage(const QString &path)
{
    setImage(QImage(path));
}

void SonarImage::updateTexture()
{
    if (!m_image.isNull())
        replaceTexture(m_image, false, true);
}

void SonarImage::updateVertices()
{
    updateImageVertices(m_imageSize);
}
