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
    // The picture until its texture holds it; a picture given by path is
    // read only when first drawn, so a hidden one costs nothing.
    QImage m_image;
    QString m_path;
    bool m_pending = false;
    QSize m_imageSize;
};
