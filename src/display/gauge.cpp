/*
 * Builds the panel's dial gauges. Each gauge is a child arc picture, a needle that writes the
 * rounded value and an info line with the legend. Subclasses fix the legend text and the scale
 * ends; RangeGauge and VoltageGauge also rewrite the info line. The legend stays an untranslated
 * key, so retranslate can write it again in the current language, and VoltageGauge overrides
 * retranslate to show battery figures instead.
 */
#include "display/gauge.h"

#include "display/gaugeinfo.h"
#include "display/gaugeneedle.h"
#include "display/glimageview.h"
#include "hardware/batteryestimator.h"

#include <QCoreApplication>

Gauge::Gauge(QWindow *window, GLView *parent, const char *legend, float minimum, float maximum)
    : GaugeView(window, parent)
    , m_legend(legend)
    , m_image(new GLImageView(window, this))
    , m_needle(new GaugeNeedle(window, this))
    , m_info(new GaugeInfo(window, this))
{
    addChild(m_image);
    addChild(m_needle);
    addChild(m_info);
    setNodeVisible(false);
    m_image->setImage(QStringLiteral(":/images/Image_640X480Gauge.png"));
    m_image->setBlendTexure(true);
    m_image->setExactPixelLocation(true);
    // Virtual calls inside this constructor reach Gauge's versions only, so subclasses must set
    // their own texts after it, as RangeGauge does.
    retranslate();
    setMinValue(minimum);
    setMaxValue(maximum);
    GaugeView::setCurrentValue(0.0f);
}

void Gauge::setCurrentValue(float value)
{
    if (areValuesEqual(value, currentValue()))
        return;
    // Adding 0.5 before truncation rounds halves upward for non-negative values; for example, 12.6
    // shows "13" and 12.4 shows "12".
    m_needle->setValueString(QString::number(int(value + 0.5f)));
    GaugeView::setCurrentValue(value);
}

void Gauge::setLocation(const QPointF &p)
{
    GaugeView::setLocation(p);
    m_info->setLocation(QPointF(p.x(), p.y() - infoOffset));
}

void Gauge::setLegendString(const QString &text)
{
    m_info->setLegendString(text);
}

void Gauge::retranslate()
{
    setLegendString(QCoreApplication::translate("Gauge", m_legend));
}

SensitivityGauge::SensitivityGauge(QWindow *window, GLView *parent)
    : Gauge(window, parent, QT_TRANSLATE_NOOP("Gauge", "SENSITIVITY"), 0, 25)
{
}

IRGauge::IRGauge(QWindow *window, GLView *parent)
    : Gauge(window, parent, QT_TRANSLATE_NOOP("Gauge", "IR"), 0, 12)
{
}

TargetGauge::TargetGauge(QWindow *window, GLView *parent)
    : Gauge(window, parent, QT_TRANSLATE_NOOP("Gauge", "TARGET"), 0, 10)
{
}

RangeGauge::RangeGauge(QWindow *window, GLView *parent)
    : Gauge(window, parent, QT_TRANSLATE_NOOP("Gauge", "RANGE"), 0, 300)
{
    info()->setOverrideMinValueString(true);
    // Gauge's constructor cannot reach this class's setMinValue, so the left-end text is set here.
    info()->setMinValueString(minimumString(m_rangeAuto, m_rangeDynamic));
}

QString RangeGauge::minimumString(bool rangeAuto, bool rangeDynamic)
{
    // Auto off gives "0", auto with dynamic gives "D", and auto alone gives "A"; dynamic without
    // auto still gives "0".
    if (!rangeAuto)
        return QStringLiteral("0");
    return rangeDynamic ? QStringLiteral("D") : QStringLiteral("A");
}

void RangeGauge::setMinValue(float value)
{
    Gauge::setMinValue(value);
    info()->setMinValueString(minimumString(m_rangeAuto, m_rangeDynamic));
}

void RangeGauge::setRangeAuto(bool on)
{
    if (on == m_rangeAuto)
        return;
    m_rangeAuto = on;
    // Setting the same minimum again is how the left-end text is refreshed.
    setMinValue(minValue());
}

void RangeGauge::setRangeDynamic(bool on)
{
    if (on == m_rangeDynamic)
        return;
    m_rangeDynamic = on;
    setMinValue(minValue());
}

VoltageGauge::VoltageGauge(QWindow *window, GLView *parent)
    : Gauge(window, parent, QT_TRANSLATE_NOOP("Gauge", "VOLTAGE"), 9, 14)
{
}

QString VoltageGauge::batteryText(int percent, int minutesLeft)
{
    // For example, 75 percent shows "75% " followed by the estimator's text for the minutes left.
    return QStringLiteral("%1% %2").arg(percent).arg(BatteryEstimator::timeLeftText(minutesLeft));
}

void VoltageGauge::setBattery(int percent, int minutesLeft)
{
    if (percent == m_percent && minutesLeft == m_minutesLeft)
        return;
    m_percent = percent;
    m_minutesLeft = minutesLeft;
    retranslate();
}

void VoltageGauge::retranslate()
{
    // Until a percentage is known the translated legend stays; after that, the battery text takes
    // its place in every language.
    if (m_percent < 0)
        Gauge::retranslate();
    else
        setLegendString(batteryText(m_percent, m_minutesLeft));
}
