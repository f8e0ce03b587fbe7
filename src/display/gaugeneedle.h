#pragma once

#include "display/gaugeview.h"

#include <QString>

// The red needle of a gauge over its arc, with the value written under it.
class GaugeNeedle : public GaugeView
{
public:
    static constexpr int pictureWidth = 77;
    static constexpr int pictureHeight = 30;

    GaugeNeedle(QWindow *window, GLView *parent);

    void setMinValue(float value) override;
    void setMaxValue(float value) override;
    void setCurrentValue(float value) override;
    void setValueString(const QString &text);
    QString valueString() const { return m_valueString; }
    void updateTexture() override;
    void updateVertices() override;

    // Radians from straight up (positive to the right): the minimum at
    // -46 degrees, the maximum at +46; values outside swing beyond the arc.
    static double angle(float minimum, float maximum, float value);
    // Paints the needle and the value into a 128 x 32 picture.
    static void paint(QImage &image, double angle, const QString &text, const QFont &font,
                      const QColor &needle, const QColor &textColor, bool antialiased);

private:
    QString m_valueString = QStringLiteral("0");
};
