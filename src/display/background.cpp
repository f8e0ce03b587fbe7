#include "background.h"

#include "colors.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

Background::Background(QWindow *window, GLView *parent)
    : SonarView(window, parent)
{
    setBlendTexure(false);
}

void Background::setBackgroundColorId(int id)
{
    if (id == backgroundColorId())
        return;
    SonarView::setBackgroundColorId(id);
    const uint32_t c = Colors::getBackgroundColor(id);
    setBackColor(QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff));
}

void Background::setBackColor(const QColor &color)
{
    if (color == backColor())
        return;
    SonarView::setBackColor(color);
    GLView::setShouldUpdateTexture(true);
}

void Background::updateTexture()
{
    const QSize pixels = glSizeToWindowPixelSize(size());
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return;
    // One column: the gradient is vertical, and the quad repeats the column
    // across the window's width (a whole-window picture would take 2 MB).
    QImage image(np2Size(1, pixels.height()), QImage::Format_RGBA8888);
    image.fill(Qt::black);
    // A fixed 800-pixel gradient: the fade per pixel row is the same for
    // every window height.
    QLinearGradient gradient(0, 0, 0, 800);
    gradient.setColorAt(0, backColor());
    gradient.setColorAt(1, Qt::black);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 1, pixels.height()), gradient);
    painter.end();
    replaceTexture(image, false, false);
}
