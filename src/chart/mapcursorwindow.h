#pragma once

#include "overlaywindow.h"

#include <QColor>

// The crosshair of the map cursor: a ring and two lines through its centre.
class MapCursorWindow : public OverlayWindow
{
    Q_OBJECT
public:
    MapCursorWindow();

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void draw(QPainter &painter) const override;

private:
    QColor m_color = Qt::black;
};
