/*
 * Implements shaped overlay windows. refresh renders the subclass's draw onto a transparent image,
 * turns its alpha into the window mask and schedules a repaint. paintEvent then draws the same
 * content over a cleared, transparent background. A resize refreshes, so the mask follows the new
 * size.
 */
#include "overlaywindow.h"

#include <QBitmap>
#include <QPainter>
#include <QRegion>
#include <QWidget>

QWidget *OverlayWindow::embed(QWidget *parent, const QString &objectName)
{
    m_container = QWidget::createWindowContainer(this, parent);
    m_container->setObjectName(objectName);
    m_container->setFocusPolicy(Qt::NoFocus);
    m_container->setAttribute(Qt::WA_TransparentForMouseEvents);
    return m_container;
}

QImage OverlayWindow::render() const
{
    // expandedTo gives at least a 1x1 image, so a window of zero size still gets a paintable
    // image.
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    return image;
}

void OverlayWindow::refresh()
{
    if (isShaped() && !size().isEmpty()) {
        const QImage picture = render();
        QRegion shape(QBitmap::fromImage(picture.createAlphaMask()));
        // A window with an empty shape would show whole on some servers.
        setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
    }
    update();
}

void OverlayWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(), size()), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    draw(painter);
}

void OverlayWindow::resizeEvent(QResizeEvent *event)
{
    QRasterWindow::resizeEvent(event);
    refresh();
}
