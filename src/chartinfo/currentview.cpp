/*
 * Gives the shared station view what a current station needs: speeds arrive in knots and are
 * converted to the unit chosen at construction, the unit gets its text, and only flood and ebb
 * maxima get event names.
 */
#include "currentview.h"

#include <navsdk/converter.h>

CurrentView::CurrentView(navsdk::ESpeedUnit unit, QWidget *parent)
    : StationView(QStringLiteral("CurrentView"), true, parent)
    , m_unit(unit)
{
}

QString CurrentView::unitText(navsdk::ESpeedUnit unit)
{
    switch (unit) {
    case navsdk::eSpeedKmh:
        return tr("km/h");
    case navsdk::eSpeedMph:
        return tr("mph");
    case navsdk::eSpeedKnots:
        // Knots, and any value not listed here, fall through to "kn".
        break;
    }
    return tr("kn");
}

QString CurrentView::titlePrefix() const
{
    return tr("Current");
}

QString CurrentView::eventName(navsdk::TideEvent::Type type) const
{
    switch (type) {
    case navsdk::TideEvent::MaxFlood:
        return tr("Flood");
    case navsdk::TideEvent::MaxEbb:
        return tr("Ebb");
    default:
        // Other event types get an empty name.
        return {};
    }
}

// For example, with km/h chosen, a station value of 1 kn is shown as 1.852.
double CurrentView::toUserUnit(double stationValue) const
{
    // Current stations predict in knots.
    return navsdk::Converter::ConvertSpeed(stationValue, navsdk::eSpeedKnots, m_unit);
}

QString CurrentView::userUnitText() const
{
    return unitText(m_unit);
}
