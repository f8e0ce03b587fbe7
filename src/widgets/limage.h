#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

// A picture scaled to fit the widget, centred along the other axis.
class LImage : public QWidget
{
    Q_OBJECT
public:
    explicit LImage(QWidget *parent = nullptr);

    // Takes ownership of image.
    void setImage(QImage *image);
    QImage *image() const { return m_image.get(); }
    double scale() const { return m_scale; }
    // Where the scaled picture lies in the widget.
    QRectF targetRect() const { return m_target; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    std::unique_ptr<QImage> m_image;
    double m_scale = 1.0;
    QRectF m_target;
};
