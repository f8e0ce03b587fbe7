#pragma once

#include "display/gaugeview.h"

class GLImageView;
class GaugeInfo;
class GaugeNeedle;

// One dial gauge of the panel: the arc picture, the needle with the value
// and the legend with the ends of the scale.
class Gauge : public GaugeView
{
public:
    // legend is an untranslated text of the "Gauge" context.
    Gauge(QWindow *window, GLView *parent, const char *legend, float minimum, float maximum);

    // Stores the value and writes it, rounded, under the needle; changes
    // below 0.01 are ignored.
    void setCurrentValue(float value) override;
    void setLocation(const QPointF &location) override;
    void setLegendString(const QString &text);
    // Writes the legend again in the current language.
    virtual void retranslate();

    GLImageView *image() const { return m_image; }
    GaugeNeedle *needle() const { return m_needle; }
    GaugeInfo *info() const { return m_info; }

    static constexpr double infoOffset = 0.105; // scene units below the arc

private:
    const char *m_legend;
    GLImageView *m_image;
    GaugeNeedle *m_needle;
    GaugeInfo *m_info;
};

class SensitivityGauge : public Gauge
{
public:
    SensitivityGauge(QWindow *window, GLView *parent);
};

class IRGauge : public Gauge
{
public:
    IRGauge(QWindow *window, GLView *parent);
};

class TargetGauge : public Gauge
{
public:
    TargetGauge(QWindow *window, GLView *parent);
};

// The view range in the display unit; its left end reads "0", "A" (auto
// range) or "D" (auto and dynamic range).
class RangeGauge : public Gauge
{
public:
    RangeGauge(QWindow *window, GLView *parent);

    void setMinValue(float value) override;
    void setRangeAuto(bool on);
    bool rangeAuto() const { return m_rangeAuto; }
    void setRangeDynamic(bool on);
    bool rangeDynamic() const { return m_rangeDynamic; }

    static QString minimumString(bool rangeAuto, bool rangeDynamic);

private:
    bool m_rangeAuto = false;
    bool m_rangeDynamic = false;
};

// The supply voltage on the arc; under it, once the monitor knows them, the
// battery's charge and time left ("75% 3:25") in place of the legend.
class VoltageGauge : public Gauge
{
public:
    VoltageGauge(QWindow *window, GLView *parent);

    // percent below 0: not known yet (the legend shows); minutes below 0:
    // no time left known yet.
    void setBattery(int percent, int minutesLeft);
    void retranslate() override;

    static QString batteryText(int percent, int minutesLeft);

private:
    int m_percent = -1;
    int m_minutesLeft = -1;
};
