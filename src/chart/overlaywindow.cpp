#include "overlaywindow.h"

#include <QImage>
#include <QPainter>

QWidget *OverlayWindow::embed(QWidget *parent, const QString &objectName)
{
    setParent(parent);
    setObjectName(objectName);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_container = this;
    return m_container;
}

QImage OverlayWindow::render() const
{
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    return image;
}

void OverlayWindow::refresh()
{
    update();
}

void OverlayWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    draw(painter);
}
