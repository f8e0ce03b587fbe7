#pragma once

#include "hardware/batterycurve.h"

#include <QMetaType>
#include <QString>

#include <array>

// The battery's state of charge and time left. Two things are known of the
// battery: its voltage under load, and how fast the unit's own, nearly
// constant draw empties a battery of the capacity the user set at the
// battery's temperature. A minute's readings give one point, the mean of their
// middle half (readings taken during a transmit pulse stand lower and fall out
// of it). A small Kalman filter carries the charge from point to point by the
// draw and pulls it towards the charge the voltage reads, as hard as the curve
// is steep there: near full, near empty and all along lead-acid's slope the
// voltage decides; in LiFePO4's flat middle, where a count of the converter is
// several percent, the count of the draw does. The filter also learns how far
// the battery falls faster or slower than its rating says (an old battery, a
// wrong capacity, a brighter screen), wherever the voltage can tell. Plain
// arithmetic on the caller's clock.
class BatteryEstimator
{
public:
    // A point a minute at the monitor's reading a second.
    static constexpr int readingsPerPoint = 60;
    // What the unit draws from the battery with the sonar pinging and the
    // backlight at its usual level.
    static constexpr double drawAmps = 0.8;
    static constexpr float minCapacityAh = 1.0f;
    static constexpr float maxCapacityAh = 200.0f;
    // A fall slower than this (100 hours from full to empty) is no fall.
    static constexpr double slowestFallPercentPerHour = 1.0;
    // A charge this far off the estimate, and surely so, is another battery.
    static constexpr double jumpPercent = 20.0;
    static constexpr float lowChargePercent = 20.0f;
    static constexpr int lowTimeMinutes = 10;

    enum Warning {
        NoWarning,
        LowCharge, // the charge came down to 20 %
        LowTime, // ten minutes left before the cut-off
    };

    void setChemistry(BatteryCurve::Chemistry chemistry);
    BatteryCurve::Chemistry chemistry() const { return m_chemistry; }
    void setCutoffVolts(float volts) { m_cutoffVolts = volts; }
    // The battery's temperature: a cold battery stands lower and gives less.
    void setCelsius(float celsius) { m_celsius = celsius; }
    float celsius() const { return m_celsius; }
    // The rated capacity the user set.
    void setCapacityAh(float ampHours);

    // One reading of the supply voltage at this time on the caller's clock.
    // Returns the warning this reading's point crossed into, each at most
    // once until the battery is charged again.
    Warning addReading(double seconds, float volts);
    // Forgets every reading, as for a new battery.
    void reset();

    // From the first reading on: until the first point, the charge that
    // reading's voltage alone gives.
    bool hasCharge() const { return m_hasPoint || m_windowCount > 0; }
    // 0..100; 0 before the first reading.
    int percent() const;
    bool hasTimeLeft() const;
    // Until the cut-off; -1 while unknown.
    int minutesLeft() const;
    // Hours and minutes, "3:25"; "-:--" while unknown.
    static QString timeLeftText(int minutes);
    // The charge the voltage gives at the battery's temperature.
    double percentAtVolts(float volts) const;
    double fittedPercent() const { return m_percent; }
    double fallPercentPerHour() const { return m_rateFactor * ratedFallPercentPerHour(); }

private:
    Warning addPoint(double seconds, float volts);
    // How fast the draw empties the battery at its temperature if it holds
    // its rated capacity.
    double ratedFallPercentPerHour() const;
    void start(double seconds, double percent, double percentVariance);

    BatteryCurve::Chemistry m_chemistry = BatteryCurve::SealedLeadAcid;
    float m_cutoffVolts = 9.0f;
    float m_celsius = 20.0f;
    float m_capacityAh = 7.0f;
    std::array<float, readingsPerPoint> m_window {};
    int m_windowCount = 0;
    double m_windowStart = 0.0;
    bool m_hasPoint = false;
    double m_lastSeconds = 0.0;
    // The filter's state: the charge, and the rate of fall as a factor of the
    // rated one; with their covariance.
    double m_percent = 0.0;
    double m_rateFactor = 1.0;
    double m_varPercent = 0.0;
    double m_covariance = 0.0;
    double m_varRate = 0.0;
    bool m_warnedCharge = false;
    bool m_warnedTime = false;
};

Q_DECLARE_METATYPE(BatteryEstimator::Warning)
