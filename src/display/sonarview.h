#pragma once

#include "glview.h"

class PingBufferTexture;

// A node that knows the sonar picture's parameters. Every setter stores the
// value and hands it on to the children that are sonar views. Depths and
// ranges are metres. Units, language, range indexes and temperature units
// are the settings store's enumeration values.
class SonarView : public GLView
{
public:
    SonarView(QWindow *window, GLView *parent);

    virtual void setPingBufferTexture(PingBufferTexture *texture);
    virtual void setViewDepth(float depth);
    virtual void setViewRange(float range);
    virtual void setZoomViewDepth(float depth);
    virtual void setZoomViewRange(float range);
    virtual void setWaterDepth(float depth);
    virtual void setRangeAuto(bool on);
    virtual void setRangeDynamic(bool on);
    virtual void setRangeIndex(int index);
    virtual void setZoomRangeIndex(int index);
    virtual void setLengthUnits(int units);
    virtual void setLanguage(int language);
    virtual void setIsZoom(bool zoom);
    virtual void setIsBig(bool big);
    virtual void setIsScaleOnRight(bool right);
    virtual void setShowTenths(bool tenths) { m_showTenths = tenths; }
    virtual void setNumPlotterColumns(int columns);
    virtual void setBackgroundColorId(int id);
    virtual void setWaterTemperature(float celsius);
    virtual void setWaterTemperatureVisible(bool visible);
    virtual void setWaterTemperatureUnits(int units);
    void setShouldUpdateTexture(bool update) override;
    void setShouldUpdateVertices(bool update) override;

    float waterTemperature() const { return m_waterTemperature; }
    bool waterTemperatureVisible() const { return m_waterTemperatureVisible; }
    int waterTemperatureUnits() const { return m_waterTemperatureUnits; }
    PingBufferTexture *pingBufferTexture() const { return m_pingBufferTexture; }
    float viewDepth() const { return m_viewDepth; }
    float viewRange() const { return m_viewRange; }
    float zoomViewDepth() const { return m_zoomViewDepth; }
    float zoomViewRange() const { return m_zoomViewRange; }
    float waterDepth() const { return m_waterDepth; }
    bool rangeAuto() const { return m_rangeAuto; }
    bool rangeDynamic() const { return m_rangeDynamic; }
    int rangeIndex() const { return m_rangeIndex; }
    int zoomRangeIndex() const { return m_zoomRangeIndex; }
    int lengthUnits() const { return m_lengthUnits; }
    int language() const { return m_language; }
    // A number as the view's language writes it: a decimal comma in French.
    QString inLanguage(QString number) const
    {
        return m_language >= 1 ? number.replace(QLatin1Char('.'), QLatin1Char(',')) : number;
    }
    bool isZoom() const { return m_isZoom; }
    bool isBig() const { return m_isBig; }
    bool isScaleOnRight() const { return m_isScaleOnRight; }
    bool showTenths() const { return m_showTenths; }
    int numPlotterColumns() const { return m_numPlotterColumns; }
    int backgroundColorId() const { return m_backgroundColorId; }
    bool isMetric() const { return m_lengthUnits != 0; }

    static bool isDepthEqual(float a, float b);
    static bool isRangeEqual(float a, float b) { return isDepthEqual(a, b); }
    // A water depth below 1 cm means that no bottom was found.
    static bool isDepthKnown(float depth) { return depth >= 0.01f; }

protected:
    // Calls f on every child that is a sonar view.
    template<typename F> void forEachSonarChild(F f)
    {
        for (int i = 0; i < numChildren(); ++i)
            if (auto *view = dynamic_cast<SonarView *>(child(i)))
                f(view);
    }
    // Plain stores for subclasses that override a setter but keep the
    // hand-on to their children.
    void storeViewDepth(float depth) { m_viewDepth = depth; }
    void storeViewRange(float range) { m_viewRange = range; }
    void storeZoomViewDepth(float depth) { m_zoomViewDepth = depth; }
    void storeZoomViewRange(float range) { m_zoomViewRange = range; }

private:
    float m_waterTemperature = 10.0f;
    bool m_waterTemperatureVisible = false;
    int m_waterTemperatureUnits = 0;
    PingBufferTexture *m_pingBufferTexture = nullptr;
    float m_viewDepth = 0.0f;
    float m_viewRange = 12.192f;
    float m_zoomViewDepth = 6.096f;
    float m_zoomViewRange = 6.096f;
    float m_waterDepth = 0.0f;
    bool m_rangeAuto = true;
    bool m_rangeDynamic = false;
    int m_rangeIndex = 2;
    int m_zoomRangeIndex = 1;
    bool m_isZoom = false;
    bool m_isBig = false;
    bool m_isScaleOnRight = false;
    bool m_showTenths = false;
    int m_numPlotterColumns = 0;
    int m_backgroundColorId = 0;
    int m_lengthUnits = 0;
    int m_language = 0;
};
