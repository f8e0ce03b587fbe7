#pragma once

#include "display/gaugeview.h"

class ConeAngleNumber;
class GLImageView;

// The sonar cone (8 or 20 degrees) drawn in black or white to suit the
// background, with the cone's diameter at the bottom under it.
class ConeAngle : public GaugeView
{
public:
    enum Picture { Narrow_Black, Narrow_White, Wide_Black, Wide_White, NoPicture = -1 };

    ConeAngle(QWindow *window, GLView *parent);

    void setConeAngle(int angle) override;
    void setForeColor(const QColor &color) override;
    void setBackgroundColorId(int id) override;
    void setLocation(const QPointF &location) override;

    ConeAngleNumber *diameterNumber() const { return m_number; }
    GLImageView *picture(Picture which) const { return m_pictures[which]; }
    // The picture shown for a cone angle (0 narrow, 1 wide) in a colour.
    static Picture pictureFor(int coneAngle, const QColor &foreColor);
    Picture shownPicture() const { return m_shown; }

private:
    void pickPicture();

    ConeAngleNumber *m_number;
    GLImageView *m_pictures[4];
    Picture m_shown = NoPicture;
    int m_colorId = -1;
};
