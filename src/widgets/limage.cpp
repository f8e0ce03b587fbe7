/*
 * Shows an owned image scaled to fit while keeping its aspect ratio. fit() recomputes the scale
 * and the centred target rectangle whenever the image or the widget size changes, and paintEvent
 * only draws into that stored rectangle. A missing or null image resets the scale to 1 and paints
 * nothing.
 */
#include "limage.h"

#include <QPainter>

LImage::LImage(QWidget *parent)
    : QWidget(parent)
{
}

void LImage::setImage(QImage *image)
{
    // Resetting the pointer deletes the previous image.
    m_image.reset(image);
    fit();
    update();
}

void LImage::fit()
{
    if (!m_image || m_image->isNull()) {
        m_scale = 1.0;
        m_target = QRectF();
        return;
    }
    // The smaller ratio makes both sides fit. For a 200x100 image in a 400x400 widget the scale is
    // min(2, 4) = 2, so a 400x200 picture is drawn at y = 100.
    m_scale = qMin(double(width()) / m_image->width(), double(height()) / m_image->height());
    const QSizeF size(m_image->width() * m_scale, m_image->height() * m_scale);
    m_target = QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void LImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fit();
}

void LImage::paintEvent(QPaintEvent *)
{
    if (!m_image || m_image->isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_target, *m_image);
}
