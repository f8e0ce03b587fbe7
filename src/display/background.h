#pragma once

#include "sonarview.h"

// The backdrop of the sonar window: the background colour fading towards
// black downwards.
class Background : public SonarView
{
public:
    Background(QWindow *window, GLView *parent);

    void setBackgroundColorId(int id) override;
    void setBackColor(const QColor &color) override;
    void updateTexture() override;
};
