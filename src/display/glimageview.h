#pragma once

#include "glview.h"

#include <QImage>

// A node showing a picture at its natural size, smoothly filtered.
class GLImageView : public GLView
{
public:
    GLImageView(QWindow *window, GLView *parent);

    virtual void setImage(const QImage &image);
    virtual void setImage(const QString &path);
    void updateTexture() override;
    void updateVertices() override;

    QSize imageSize() const { return m_imageSize; }

private:
    QImage m_image;
    QSize m_imageSize { 100, 100 };
};
