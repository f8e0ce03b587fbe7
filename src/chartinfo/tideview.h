/*
 * Declares TideView, a StationView for tide heights that keeps the user's depth unit and supplies
 * the title, the event names and the conversion.
 */
#pragma once

#include "chartinfo/stationview.h"

#include <navsdk/enums.h>

// A tide station's heights, in the user's depth unit.
class TideView : public StationView
{
    Q_OBJECT
public:
    explicit TideView(navsdk::EDepthUnit unit, QWidget *parent = nullptr);

    static QString unitText(navsdk::EDepthUnit unit);

protected:
    QString titlePrefix() const override;
    QString eventName(navsdk::TideEvent::Type type) const override;
    double toUserUnit(double stationValue) const override;
    QString userUnitText() const override;

private:
    // The unit heights are converted to and labelled in.
    navsdk::EDepthUnit m_unit;
};
