#pragma once

#include "display/sonarview.h"

// The light bar beside the main bar flasher's echo column that marks which
// part of the range the zoom bar flasher shows, labelled with the zoom
// window's top and bottom depths when there is room for them.
class ZoomBar : public SonarView
{
public:
    ZoomBar(QWindow *window, GLView *parent);

    void setViewDepth(float depth) override;
    void setViewRange(float range) override;
    void setZoomViewDepth(float depth) override;
    void setZoomViewRange(float range) override;
    void setLengthUnits(int units) override;
    void setBackgroundColorId(int id) override;
    void updateTexture() override;
    void updateVertices() override;

    // The picture's first and last pixel rows within the node.
    int firstRow() const { return m_firstRow; }
    int lastRow() const { return m_lastRow; }

    // The rows of the zoom window [zoomDepth, zoomDepth + zoomRange] in a
    // node nodeHeight rows high showing the range viewRange; the label bands
    // are added where they fit.
    struct Rows
    {
        int barTop; // within the node
        int barBottom; // within the node
        int first; // picture's first row within the node
        int last; // picture's last row within the node
        bool topLabel;
        bool bottomLabel;
    };
    // A window edge as the bar writes it: whole feet; metres with a decimal
    // only where the depth has one (auto zoom moves in half metres), so the
    // bar and the zoom scale agree.
    static QString edgeText(float meters, bool metric);
    static Rows rows(float viewRange, float zoomDepth, float zoomRange, int nodeHeight, int topBand,
                     int bottomBand);

private:
    int m_firstRow = 0;
    int m_lastRow = 100;
    int m_colorId = -1;
    QSize m_pixels;
};
