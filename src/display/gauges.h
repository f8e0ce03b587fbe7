#pragma once

#include "app/appstate.h"
#include "display/gaugeview.h"

#include <QObject>

class ConeAngle;
class Gauge;
class IRGauge;
class RangeGauge;
class SensitivityGauge;
class TargetGauge;
class VoltageGauge;
class WaterTempNumber;

// The values the gauge panel shows, gathered once per frame.
struct GaugeFrameValues
{
    int lengthUnits = 0;
    int language = 0;
    int backgroundColorId = 2;
    float sensitivity = 10.0f;
    float interferenceRejection = 0.0f;
    float targetAdjust = 4.0f;
    float viewRangeMetres = 12.192f;
    bool rangeAuto = true;
    bool rangeDynamic = false;
    float supplyVoltage = 12.3f;
    int batteryPercent = -1; // not known yet
    int batteryMinutesLeft = -1;
    float waterTemperature = 10.0f;
    bool waterTemperatureValid = false;
    int temperatureUnits = 0;
    bool waterTemperatureVisible = false;
    float waterDepthMetres = 0.0f; // below the transducer
    int coneAngle = 1;

    // Whether the panel drawn with these values would look the same.
    bool operator==(const GaugeFrameValues &other) const;
    bool operator!=(const GaugeFrameValues &other) const { return !(*this == other); }
};

// The gauge panel: sensitivity, interference rejection, target adjust,
// range and supply voltage gauges, the cone indicator and the water
// temperature, as a row under the flasher or a vertical stack.
class Gauges : public QObject, public GaugeView
{
    Q_OBJECT
public:
    static constexpr double stackSpacing = 0.29; // of the panel height factor
    static constexpr double rowSpacing = 0.2; // of the panel width factor

    explicit Gauges(QWindow *window, GLView *parent = nullptr);

    SensitivityGauge *sensitivityGauge() const { return m_sensitivity; }
    IRGauge *irGauge() const { return m_ir; }
    TargetGauge *targetGauge() const { return m_target; }
    RangeGauge *rangeGauge() const { return m_range; }
    VoltageGauge *voltageGauge() const { return m_voltage; }
    ConeAngle *coneAngleView() const { return m_coneAngle; }
    WaterTempNumber *waterTempNumber() const { return m_waterTemp; }

    void setVerticalStack(bool on);
    bool verticalStack() const { return m_verticalStack; }
    bool waterTemperatureValid() const { return m_waterTemperatureValid; }

    void setLocation(const QPointF &location) override;
    void setBackgroundColorId(int id) override;
    void setWaterTemperature(float celsius) override;
    void setWaterTemperatureUnits(int units) override;
    void setWaterTemperatureVisible(bool visible) override;
    void drawGL() override;

    // Once per frame: the values the panel follows, and their application.
    GaugeFrameValues currentValues() const;
    void applyValues(const GaugeFrameValues &values);

    // Connects the main window's language change to slotLanguage at
    // ConnectSlots; set by the application before main() runs.
    using LanguageHookup = void (*)(Gauges *gauges);
    static void setLanguageHookup(LanguageHookup hookup) { s_languageHookup = hookup; }

public slots:
    void slotAppState(AppState::RunState state);
    void slotLanguage(int language);

private:
    static inline LanguageHookup s_languageHookup = nullptr;

    SensitivityGauge *m_sensitivity;
    IRGauge *m_ir;
    TargetGauge *m_target;
    RangeGauge *m_range;
    VoltageGauge *m_voltage;
    ConeAngle *m_coneAngle;
    WaterTempNumber *m_waterTemp;
    bool m_verticalStack = false;
    bool m_waterTemperatureValid = false;
};
