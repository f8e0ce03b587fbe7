#pragma once

#include <QWidget>

// A small picture drawn over the chart or the sonar. It is a plain widget
// inside the main window, so everything it leaves transparent shows what
// lies beneath.
class OverlayWindow : public QWidget
{
    Q_OBJECT
public:
    OverlayWindow() = default;

    // Puts the picture inside parent, which owns it from then on.
    QWidget *embed(QWidget *parent, const QString &objectName);
    // The embedded picture; null before it is embedded.
    QWidget *container() const { return m_container; }

    // Draws the content again.
    void refresh();
    // The picture as drawn, transparent where what lies beneath shows through.
    QImage render() const;

protected:
    // Draws the content on a transparent background of the widget's size.
    virtual void draw(QPainter &painter) const = 0;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_container = nullptr;
};
