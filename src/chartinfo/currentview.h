#pragma once

#include "chartinfo/stationview.h"

#include <navsdk/enums.h>

// A current station's speeds, flood positive and ebb negative, in the user's
// speed unit.
class CurrentView : public StationView
{
    Q_OBJECT
public:
    explicit CurrentView(navsdk::ESpeedUnit unit, QWidget *parent = nullptr);

    static QString unitText(navsdk::ESpeedUnit unit);

protected:
    QString titlePrefix() const override;
    QString eventName(navsdk::TideEvent::Type type) const override;
    double toUserUnit(double stationValue) const override;
    QString userUnitText() const override;

private:
    navsdk::ESpeedUnit m_unit;
};
