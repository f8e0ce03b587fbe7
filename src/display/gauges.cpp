/*
 * Builds the gauge panel from five gauges, the cone indicator and the water temperature number,
 * and lays them out as a row or a vertical stack around one location. The panel node draws nothing
 * itself and only hands values down. On every visible frame, drawGL gathers all shown values from
 * the settings, the ADC, auto range and the sonar into a GaugeFrameValues and applies them through
 * setters. The setters repaint only what changed. Language changes reach the gauges through a
 * hookup installed at the ConnectSlots state.
 */
#include "display/gauges.h"

#include "display/autorange.h"
#include "display/coneangle.h"
#include "display/gauge.h"
#include "display/glimageview.h"
#include "display/watertempnumber.h"
#include "hardware/adc.h"
#include "settings/usersettings.h"
#include "sonar/sonarprocess.h"

#include <algorithm>

namespace {
// Used to show the range in feet: 12.192 m times this factor is 40 ft.
constexpr float feetPerMetre = 3.28084f;
constexpr int temperatureFontSize = 16;
} // namespace

Gauges::Gauges(QWindow *window, GLView *parent)
    : GaugeView(window, parent)
    , m_sensitivity(new SensitivityGauge(window, this))
    , m_ir(new IRGauge(window, this))
    , m_target(new TargetGauge(window, this))
    , m_range(new RangeGauge(window, this))
    , m_voltage(new VoltageGauge(window, this))
    , m_coneAngle(new ConeAngle(window, this))
    , m_waterTemp(new WaterTempNumber(window, this))
{
    // Each child is added through GaugeView::addChild, which refreshes the list of children that
    // receive values.
    addChild(m_sensitivity);
    addChild(m_ir);
    addChild(m_target);
    addChild(m_range);
    addChild(m_voltage);
    addChild(m_coneAngle);
    addChild(m_waterTemp);
    // The panel node draws no quad of its own, but its children are still drawn.
    setNodeVisible(false);
    m_waterTemp->setFont(resizeFont(m_waterTemp->font(), temperatureFontSize));
    m_waterTemp->setTextOption(QTextOption(Qt::AlignHCenter));
    // The temperature stays hidden until setWaterTemperatureVisible finds it both enabled and
    // valid.
    m_waterTemp->setVisible(false);
    connect(&_AppState, &AppState::signalAppState, this, &Gauges::slotAppState);
}

void Gauges::slotAppState(AppState::RunState state)
{
    // Without an installed hookup, language changes never reach slotLanguage.
    if (state == AppState::ConnectSlots && s_languageHookup)
        s_languageHookup(this);
}

void Gauges::slotLanguage(int)
{
    // Only the five gauges are retranslated; the cone indicator and temperature number are not.
    for (Gauge *gauge : { static_cast<Gauge *>(m_sensitivity), static_cast<Gauge *>(m_ir),
                          static_cast<Gauge *>(m_target), static_cast<Gauge *>(m_range),
                          static_cast<Gauge *>(m_voltage) })
        gauge->retranslate();
}

void Gauges::setVerticalStack(bool on)
{
    if (on == m_verticalStack)
        return;
    m_verticalStack = on;
    // All children are redrawn through the overrides. Their positions follow the new layout only
    // at the next setLocation.
    setShouldUpdateTexture(true);
    setShouldUpdateVertices(true);
}

void Gauges::setLocation(const QPointF &p)
{
    if (numChildren() == 0)
        return;
    // The base moves this node and every child to p, so the placements below must come after it to
    // take effect.
    GaugeView::setLocation(p);
    const QPointF f = glWindowFactor();
    const double x = p.x(), y = p.y();
    if (m_verticalStack) {
        // With a height factor of 1, g is 0.29: the gauges sit at y + 0.58, y + 0.29, y, y - 0.29
        // and y - 0.58, with the cone at y - 0.9425 and the temperature at y + 0.754.
        const double g = stackSpacing * f.y();
        m_waterTemp->setLocation(QPointF(x, y + 2.6 * g));
        m_sensitivity->setLocation(QPointF(x, y + 2 * g));
        m_ir->setLocation(QPointF(x, y + g));
        m_target->setLocation(p);
        m_range->setLocation(QPointF(x, y - g));
        m_voltage->setLocation(QPointF(x, y - 2 * g));
        m_coneAngle->setLocation(QPointF(x, y - 3.25 * g));
    } else {
        const double s = rowSpacing * f.x();
        // The outer gauges stay inside the window: a row under a flasher at
        // the window's edge moves in by the few pixels it lacks.
        const double reach
            = 2 * s + windowPixelWidthToGLWidth(m_voltage->image()->imageSize().width());
        // The reach is the distance from the row's centre to the outer edge of the voltage gauge.
        // With s = 0.2 and a gauge 0.1 wide, the reach is 0.5, so x 0.7 is clamped to 0.5. A reach
        // of 1 or more would give std::clamp a lower bound above its upper bound, so clamping is
        // skipped then.
        const double rowX = reach < 1.0 ? std::clamp(p.x(), reach - 1.0, 1.0 - reach) : p.x();
        m_waterTemp->setLocation(QPointF(rowX - 2 * s, y + 0.25 * f.y()));
        m_sensitivity->setLocation(QPointF(rowX - 2 * s, y));
        m_ir->setLocation(QPointF(rowX - s, y));
        m_target->setLocation(QPointF(rowX, y));
        m_range->setLocation(QPointF(rowX + s, y));
        m_voltage->setLocation(QPointF(rowX + 2 * s, y));
        m_coneAngle->setLocation(QPointF(rowX + 2 * s, y + 0.33 * f.y()));
    }
    m_waterTemp->setShouldUpdateTexture(true);
}

void Gauges::setBackgroundColorId(int id)
{
    GaugeView::setBackgroundColorId(id);
    m_waterTemp->setBackgroundColorId(id);
}

void Gauges::setWaterTemperature(float celsius)
{
    GaugeView::setWaterTemperature(celsius);
    m_waterTemp->setWaterTemperature(celsius);
}

void Gauges::setWaterTemperatureUnits(int units)
{
    GaugeView::setWaterTemperatureUnits(units);
    m_waterTemp->setWaterTemperatureUnits(units);
}

void Gauges::setWaterTemperatureVisible(bool visible)
{
    GaugeView::setWaterTemperatureVisible(visible);
    // Needs m_waterTemperatureValid to be set first; applyValues sets it before calling this.
    m_waterTemp->setVisible(visible && m_waterTemperatureValid);
}

bool GaugeFrameValues::operator==(const GaugeFrameValues &o) const
{
    // Floats are compared exactly, with no tolerance, so any change in a reading makes the values
    // differ.
    return lengthUnits == o.lengthUnits && language == o.language
        && backgroundColorId == o.backgroundColorId && sensitivity == o.sensitivity
        && interferenceRejection == o.interferenceRejection && targetAdjust == o.targetAdjust
        && viewRangeMetres == o.viewRangeMetres && rangeAuto == o.rangeAuto
        && rangeDynamic == o.rangeDynamic && supplyVoltage == o.supplyVoltage
        && batteryPercent == o.batteryPercent && batteryMinutesLeft == o.batteryMinutesLeft
        && waterTemperature == o.waterTemperature
        && waterTemperatureValid == o.waterTemperatureValid
        && temperatureUnits == o.temperatureUnits
        && waterTemperatureVisible == o.waterTemperatureVisible
        && waterDepthMetres == o.waterDepthMetres && coneAngle == o.coneAngle;
}

GaugeFrameValues Gauges::currentValues() const
{
    const UserSettings &settings = _userSettings;
    GaugeFrameValues v;
    v.lengthUnits = settings.lengthUnits();
    v.language = settings.language();
    v.backgroundColorId = settings.backgroundColorIndex();
    // Settings are converted to float because the gauge setters take floats.
    v.sensitivity = float(settings.sonarSensitivity());
    v.interferenceRejection = float(settings.interferenceRejection());
    v.targetAdjust = float(settings.targetAdjust());
    // Negative until auto range has run once.
    v.viewRangeMetres = std::max(_autoRange.viewRange(), 0.0f);
    v.rangeAuto = settings.rangeAuto();
    v.rangeDynamic = settings.rangeDynamic();
    v.supplyVoltage = _adc.getBatteryVoltage();
    const BatteryEstimator &battery = _adc.batteryEstimate();
    // -1 stands for an unknown charge, the same as the default.
    v.batteryPercent = battery.hasCharge() ? battery.percent() : -1;
    v.batteryMinutesLeft = battery.minutesLeft();
    // The validity flag is filled in through the reference argument.
    v.waterTemperature = _adc.getWaterTemperature(v.waterTemperatureValid);
    v.temperatureUnits = settings.temperatureUnits();
    v.waterTemperatureVisible = settings.waterTemperatureVisible();
    v.waterDepthMetres = _sonarSystem.measuredWaterDepth();
    v.coneAngle = settings.coneAngle();
    return v;
}

void Gauges::applyValues(const GaugeFrameValues &v)
{
    // Units come first because isMetric below picks the range scale and the conversion from them.
    setUnits(v.lengthUnits);
    setLanguage(v.language);
    setBackgroundColorId(v.backgroundColorId);

    m_sensitivity->setCurrentValue(v.sensitivity);
    m_ir->setCurrentValue(v.interferenceRejection);
    m_target->setCurrentValue(v.targetAdjust);
    // The scale ends at the deepest range of the unit the needle reads in.
    m_range->setMaxValue(float(AutoRange::maxSonarRange(isMetric() ? Units::Meters : Units::Feet)));
    // The range is gathered in metres and converted here only when the panel shows feet.
    m_range->setCurrentValue(isMetric() ? v.viewRangeMetres : v.viewRangeMetres * feetPerMetre);
    m_range->setRangeAuto(v.rangeAuto);
    m_range->setRangeDynamic(v.rangeDynamic);
    m_voltage->setCurrentValue(v.supplyVoltage);
    m_voltage->setBattery(v.batteryPercent, v.batteryMinutesLeft);

    // Stored before the visibility setter, which reads it.
    m_waterTemperatureValid = v.waterTemperatureValid;
    setWaterTemperature(v.waterTemperature);
    setWaterTemperatureUnits(v.temperatureUnits);
    setWaterTemperatureVisible(v.waterTemperatureVisible);

    setWaterDepth(v.waterDepthMetres);
    m_coneAngle->setConeAngle(v.coneAngle);
}

void Gauges::drawGL()
{
    if (!visible())
        return;
    // Runs every visible frame. The shown setters compare with stored values, so unchanged
    // readings cause no repaint. A hidden panel reads nothing.
    applyValues(currentValues());
    GaugeView::drawGL();
}
