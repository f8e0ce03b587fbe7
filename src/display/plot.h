#pragma once

#include "sonarview.h"

// Draws a window of the ping textures: with one plotter column the newest
// ping stretched over the plot's width (a bar flasher), otherwise the last
// history columns, newest at the right edge (0 columns: one per pixel).
class Plot : public SonarView
{
public:
    Plot(QWindow *window, GLView *parent);

    void drawGL() override;
    // The texture window shown: (s0, t0) top-left, (s1, t1) bottom-right.
    QRectF textureWindow() const;
};
