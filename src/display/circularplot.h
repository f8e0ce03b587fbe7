#pragma once

#include "sonarview.h"

#include <memory>

// The echo ring of the circular flasher: one triangle strip of numSlices
// slices around the dial, each showing one depth of the newest ping, the
// surface at 12 o'clock and depth growing clockwise.
class CircularPlot : public SonarView
{
public:
    CircularPlot(QWindow *window, GLView *parent, int numSlices);

    int numSlices() const { return m_numSlices; }
    void setIsBig(bool big) override;
    void setIsZoom(bool zoom) override;
    void setViewDepth(float depth) override;
    void setViewRange(float range) override;
    void setZoomViewDepth(float depth) override;
    void setZoomViewRange(float range) override;
    void initializeVerticesAndIndices() override;
    void updateVertices() override;
    void drawGL() override;
    // The slice vertices (x, y, s, t per vertex, outer then inner).
    const float *vertices() const { return m_vertices.get(); }

private:
    const int m_numSlices;
    std::unique_ptr<float[]> m_vertices;
};
