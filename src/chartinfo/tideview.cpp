/*
 * Implements the tide view on top of StationView. Heights are shown in a chosen depth unit, only
 * high and low events are listed, and the graph is unsigned.
 */
#include "tideview.h"

#include <navsdk/converter.h>

TideView::TideView(navsdk::EDepthUnit unit, QWidget *parent)
    : StationView(QStringLiteral("TideView"), false, parent)
    , m_unit(unit)
{
}

QString TideView::unitText(navsdk::EDepthUnit unit)
{
    switch (unit) {
    case navsdk::eDepthFeet:
        return tr("ft");
    case navsdk::eDepthFathoms:
        return tr("fa");
    case navsdk::eDepthMeters:
        break;
    }
    // Metres, and any value the switch does not list, fall through to m.
    return tr("m");
}

QString TideView::titlePrefix() const
{
    return tr("Tide");
}

QString TideView::eventName(navsdk::TideEvent::Type type) const
{
    switch (type) {
    case navsdk::TideEvent::High:
        return tr("High");
    case navsdk::TideEvent::Low:
        return tr("Low");
    default:
        return {};
    }
}

double TideView::toUserUnit(double stationValue) const
{
    // Only a station unit of exactly m counts as metres; any other text is treated as feet.
    const navsdk::EDepthUnit from
        = stationUnits() == QLatin1String("m") ? navsdk::eDepthMeters : navsdk::eDepthFeet;
    return navsdk::Converter::ConvertDepth(stationValue, from, m_unit);
}

QString TideView::userUnitText() const
{
    return unitText(m_unit);
}
