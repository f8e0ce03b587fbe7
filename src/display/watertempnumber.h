#pragma once

#include "glview.h"
#include "smoothing.h"

#include <QString>

// The water temperature as text ("68 °F"), smoothed like the depth.
class WaterTempNumber : public GLView
{
public:
    static constexpr int maxTextLength = 10;

    WaterTempNumber(QWindow *window, GLView *parent);

    void setWaterTemperature(float celsius);
    float waterTemperature() const { return m_waterTemperature; }
    void setWaterTemperatureUnits(int units);
    int waterTemperatureUnits() const { return m_units; }
    void setBackgroundColorId(int id);
    int backgroundColorId() const { return m_backgroundColorId; }
    void setAntialiased(bool on) override;
    void setFont(const QFont &font) override;
    void setFontColor(const QColor &color) override;
    void setForeColor(const QColor &color) override { setFontColor(color); }
    void averageWaterTemp();
    void updateTexture() override;
    void updateVertices() override;
    void drawGL() override;

    // Whole degrees in the unit (0 Fahrenheit, 1 Celsius), a space and the
    // unit sign; no sign for other units.
    static QString getTemperatureString(float celsius, int units);
    QString text() const { return m_text; }

private:
    float m_waterTemperature = 7.0f;
    int m_units = 0;
    QSize m_textPixels { 10, 10 };
    ReadoutSmoother m_smoother;
    float m_shownTemperature = -1000.0f;
    QString m_text;
    int m_backgroundColorId = 0;
};
