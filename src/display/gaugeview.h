#pragma once

#include "display/glview.h"

#include <QVector>

// The base of every gauge panel node: the values the panel shows, handed on
// to the children that are gauge views too.
class GaugeView : public GLView
{
public:
    GaugeView(QWindow *window, GLView *parent);

    void addChild(GLView *child) override;
    void insertChild(GLView *child, int index) override;
    void setShouldUpdateTexture(bool update) override;
    void setShouldUpdateVertices(bool update) override;

    virtual void setMinValue(float value);
    virtual void setMaxValue(float value);
    virtual void setCurrentValue(float value);
    virtual void setWaterDepth(float metres);
    virtual void setUnits(int units);
    virtual void setLanguage(int language);
    virtual void setConeAngle(int angle);
    virtual void setSensitivity(float sensitivity);
    virtual void setWaterTemperature(float celsius);
    virtual void setWaterTemperatureVisible(bool visible);
    virtual void setWaterTemperatureUnits(int units);
    virtual void setBackgroundColorId(int id);

    float minValue() const { return m_minValue; }
    float maxValue() const { return m_maxValue; }
    float currentValue() const { return m_currentValue; }
    float waterDepth() const { return m_waterDepth; }
    float waterTemperature() const { return m_waterTemperature; }
    bool waterTemperatureVisible() const { return m_waterTemperatureVisible; }
    int waterTemperatureUnits() const { return m_waterTemperatureUnits; }
    int units() const { return m_units; }
    bool isMetric() const { return m_units == 1; }
    int language() const { return m_language; }
    int coneAngle() const { return m_coneAngle; }
    float sensitivity() const { return m_sensitivity; }
    int backgroundColorId() const { return m_backgroundColorId; }

    static bool areValuesEqual(float a, float b);
    // Text colour of the panel on a background: light grey on night (2),
    // black on grey (1) and white (3), white otherwise.
    static QColor textColor(int backgroundColorId);

protected:
    template<typename F> void forEachGaugeChild(F f)
    {
        for (GaugeView *view : qAsConst(m_gaugeChildren))
            f(view);
    }
    void storeMinValue(float value) { m_minValue = value; }
    void storeMaxValue(float value) { m_maxValue = value; }
    void storeCurrentValue(float value) { m_currentValue = value; }
    void storeConeAngle(int angle) { m_coneAngle = angle; }
    void storeBackgroundColorId(int id) { m_backgroundColorId = id; }

private:
    void collectGaugeChildren();

    // The children that are gauge views, found once when they are added so
    // that the per-frame hand-on needs no casts.
    QVector<GaugeView *> m_gaugeChildren;
    float m_minValue = 0.0f;
    float m_maxValue = 100.0f;
    float m_currentValue = 0.0f;
    float m_waterDepth = 0.0f;
    float m_waterTemperature = 10.0f;
    bool m_waterTemperatureVisible = false;
    int m_waterTemperatureUnits = 0;
    int m_units = 2; // 2 until the first real value, so that it counts as a change
    int m_language = 2;
    int m_coneAngle = 2;
    float m_sensitivity = 15.0f;
    int m_backgroundColorId = 0;
};
