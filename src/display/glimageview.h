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
    // The picture until its texture holds it; a picture given by path is
    // read only when first drawn, so a hidden one costs nothing.
    QImage m_image;
    QString m_path;
    bool m_pending = false;
    QSize m_imageSize { 100, 100 };
};
