#pragma once

#include "sonarview.h"

#include <QImage>

// A sonar-aware node showing a picture at its natural size (the dial and
// frame pictures); nearest minification keeps their pixels crisp.
class SonarImage : public SonarView
{
public:
    SonarImage(QWindow *window, GLView *parent);

    void setImage(const QImage &image);
    void setImage(const QString &path);
    void updateTexture() override;
    void updateVertices() override;

    QSize imageSize() const { return m_imageSize; }

private:
    QImage m_image;
    QSize m_imageSize;
};
