#pragma once

#include "display/gaugeview.h"
#include "display/smoothing.h"

#include <QString>

// The diameter of the sonar cone at the bottom, under the cone picture;
// smoothed like the depth so that it does not flicker.
class ConeAngleNumber : public GaugeView
{
public:
    static constexpr int maxTextLength = 10;
    static constexpr float narrowFactor = 0.14f; // 2 tan 4 degrees
    static constexpr float wideFactor = 0.35f; // 2 tan 10 degrees

    ConeAngleNumber(QWindow *window, GLView *parent);

    void setFontColor(const QColor &color) override;
    void setForeColor(const QColor &color) override { setFontColor(color); }
    void setUnits(int units) override;
    void drawGL() override;
    void updateTexture() override;
    void updateVertices() override;

    // The footprint's diameter for a water depth and cone angle (0 narrow).
    static float diameter(float waterDepthMetres, int coneAngle);
    // "3.5 M", "11.5 FT", "23 FT".
    static QString getDiameterString(float metres, bool metric);
    void averageDiameter();

    QString text() const { return m_text; }

private:
    QSize m_textPixels { 10, 10 };
    ReadoutSmoother m_smoother;
    float m_shownDiameter = -1000.0f;
    QString m_text = QStringLiteral("0 FT");
};
