#pragma once

#include "sonarview.h"

#include <QImage>

// The range numbers and tick marks around the inside of the flasher's echo
// ring, painted into a square picture centred on the dial.
class CircularRangeScale : public SonarView
{
public:
    CircularRangeScale(QWindow *window, GLView *parent);

    void setIsBig(bool big) override;
    bool scaleIsBig() const { return m_big; }
    void setIsZoom(bool zoom) override;
    void setRangeAuto(bool on) override;
    void setRangeDynamic(bool on) override;
    void setRangeIndex(int index) override;
    void setZoomRangeIndex(int index) override;
    void setAntialiased(bool on) override;
    void setFontColor(const QColor &color) override;
    void setForeColor(const QColor &color) override { setFontColor(color); }
    void setFont(const QFont &font) override;
    void setViewDepth(float depth) override;
    void setViewRange(float range) override;
    void setZoomViewDepth(float depth) override;
    void setZoomViewRange(float range) override;
    void updateTexture() override;

    // The picture for the current range, units, size and fonts.
    QImage paintScale() const;

private:
    bool m_big = false;
};
