#pragma once

#include "hardware/batterycurve.h"

#include <QMetaType>
#include <QString>

#include <array>

// The battery's state of charge and time left from the supply voltage under
// load. A minute's readings give one point, the mean of their middle half:
// the readings taken during a transmit pulse stand lower and fall out of it. Each point becomes
// a charge through the chemistry's curve; a straight line fitted to the
// points of the last hour or so (older ones count less and less) gives a
// charge that does not jump with each ping and the rate it has been falling
// at, which says how long until the voltage reaches the cut-off. Plain
// arithmetic on the caller's clock.
class BatteryEstimator
{
public:
    // A point a minute at the monitor's reading a second.
    static constexpr int readingsPerPoint = 60;
    // The weight of a point halves about every 21 minutes.
    static constexpr double memorySeconds = 1800.0;
    // The time left is shown once the fit covers this long.
    static constexpr double firstEstimateSeconds = 600.0;
    // A fall slower than this (100 hours from full to empty) is no fall.
    static constexpr double slowestFallPercentPerHour = 1.0;
    // A charge this far off the fit is another battery: start again.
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

    // One reading of the supply voltage at this time on the caller's clock.
    // Returns the warning this reading's point crossed into, each at most
    // once until the battery is charged again.
    Warning addReading(double seconds, float volts);
    // Forgets every reading, as for a new battery.
    void reset();

    bool hasCharge() const { return m_weight > 0.0; }
    // 0..100; 0 before the first point.
    int percent() const;
    bool hasTimeLeft() const;
    // Until the cut-off; -1 while unknown.
    int minutesLeft() const;
    // Hours and minutes, "3:25"; "-:--" while unknown.
    static QString timeLeftText(int minutes);
    // The charge the fit gives for now and how fast it falls, percent per hour.
    double fittedPercent() const { return m_fitted; }
    double fallPercentPerHour() const { return m_fallPerHour; }

private:
    Warning addPoint(double seconds, float volts);
    void fit(double hours);

    BatteryCurve::Chemistry m_chemistry = BatteryCurve::SealedLeadAcid;
    float m_cutoffVolts = 9.0f;
    std::array<float, readingsPerPoint> m_window {};
    int m_windowCount = 0;
    double m_windowStart = 0.0;
    double m_firstSeconds = 0.0;
    double m_lastSeconds = 0.0;
    // Weighted sums of 1, t, q, t*t and t*q, t in hours from the first reading.
    double m_weight = 0.0;
    double m_sumT = 0.0;
    double m_sumQ = 0.0;
    double m_sumTT = 0.0;
    double m_sumTQ = 0.0;
    double m_fitted = 0.0;
    double m_fallPerHour = 0.0;
    bool m_warnedCharge = false;
    bool m_warnedTime = false;
};

Q_DECLARE_METATYPE(BatteryEstimator::Warning)
