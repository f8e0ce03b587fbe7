#pragma once

#include <QRasterWindow>

class QWidget;

// A small window drawn over the chart's GL window. Native child windows
// cannot blend with their siblings without a compositor, so the window is
// shaped to what it draws: everything outside the drawing shows the chart.
class OverlayWindow : public QRasterWindow
{
    Q_OBJECT
public:
    OverlayWindow() = default;

    // Wraps the window in a container widget inside parent; the container
    // owns the window from then on.
    QWidget *embed(QWidget *parent, const QString &objectName);
    QWidget *container() const { return m_container; }

    // Draws the window's content again and fits its shape to it.
    void refresh();
    // The picture as drawn, transparent where the chart shows through.
    QImage render() const;

protected:
    // Draws the content on a transparent background of the window's size.
    virtual void draw(QPainter &painter) const = 0;
    // Opaque windows (a bar) skip the shaping.
    virtual bool isShaped() const { return true; }
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_container = nullptr;
};
