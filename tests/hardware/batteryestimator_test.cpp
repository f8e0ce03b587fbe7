#include "hardware/batteryestimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {
// A minute of readings a second at one voltage, one in eight of them taken
// during a transmit pulse that pulls the battery 60 mV lower.
void minute(BatteryEstimator &estimator, float volts, double &seconds)
{
    for (int i = 0; i < BatteryEstimator::readingsPerPoint; ++i, ++seconds)
        estimator.addReading(seconds, i % 8 == 3 ? volts - 0.06f : volts);
}
} // namespace

TEST(BatteryEstimator, ChargeComesFromTheChemistrysCurveAtTheBatterysTemperature)
{
    struct Case
    {
        BatteryCurve::Chemistry chemistry;
        float celsius;
        float volts;
        int percent;
    };
    const Case cases[] = {
        { BatteryCurve::SealedLeadAcid, 25.0f, 12.05f, 50 },
        { BatteryCurve::SealedLeadAcid, 25.0f, 11.70f, 20 },
        { BatteryCurve::SealedLeadAcid, 25.0f, 13.80f, 100 }, // on the charger
        { BatteryCurve::SealedLeadAcid, 25.0f, 10.00f, 0 }, // in the tail under the rated end
        { BatteryCurve::SealedLeadAcid, -10.0f, 11.90f, 50 }, // cold: 0.15 V lower
        { BatteryCurve::LithiumIronPhosphate, 25.0f, 13.09f, 50 },
        { BatteryCurve::LithiumIronPhosphate, 25.0f, 13.05f, 35 }, // the flat middle
        { BatteryCurve::LithiumIronPhosphate, 25.0f, 12.05f, 3 }, // the knee
        { BatteryCurve::LithiumIronPhosphate, -10.0f, 12.99f, 50 }, // cold: 0.1 V lower
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.chemistry << " " << c.celsius << " C " << c.volts << " V");
        BatteryEstimator estimator;
        estimator.setChemistry(c.chemistry);
        estimator.setCelsius(c.celsius);
        double seconds = 0;
        EXPECT_FALSE(estimator.hasCharge());
        estimator.addReading(seconds++, c.volts);
        ASSERT_TRUE(estimator.hasCharge()) << "the voltage alone from the first reading";
        EXPECT_EQ(estimator.percent(), c.percent);
        EXPECT_EQ(estimator.minutesLeft(), -1) << "no time left before a minute's readings";
        minute(estimator, c.volts, seconds);
        EXPECT_EQ(estimator.percent(), c.percent);
    }
}

// From the first point on, the time left is the charge above the cut-off at
// the rate the unit's draw empties a battery of the set capacity; a cold
// battery holds less of it.
TEST(BatteryEstimator, FirstTimeLeftComesFromTheCapacityAndTheDraw)
{
    struct Case
    {
        float celsius;
        float capacityAh;
        int minutes;
    };
    // 50 % above a cut-off at the rated end (10.5 V, 0 %).
    const Case cases[] = {
        { 25.0f, 7.0f, int(std::lround(0.5 * 7.0 / BatteryEstimator::drawAmps * 60.0)) },
        { 25.0f, 14.0f, int(std::lround(0.5 * 14.0 / BatteryEstimator::drawAmps * 60.0)) },
        { -10.0f, 7.0f, int(std::lround(0.5 * 7.0 * 0.73 / BatteryEstimator::drawAmps * 60.0)) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.celsius << " C " << c.capacityAh << " Ah");
        BatteryEstimator estimator;
        estimator.setCutoffVolts(10.5f - BatteryCurve::coldSagVolts(BatteryCurve::SealedLeadAcid, c.celsius));
        estimator.setCelsius(c.celsius);
        estimator.setCapacityAh(c.capacityAh);
        double seconds = 0;
        minute(estimator, 12.05f - BatteryCurve::coldSagVolts(BatteryCurve::SealedLeadAcid, c.celsius),
               seconds);
        EXPECT_EQ(estimator.percent(), 50);
        EXPECT_NEAR(estimator.minutesLeft(), c.minutes, 1);
    }
}

// A lead-acid battery that falls 30 % slower or faster than its set capacity
// says (a wrong setting, an old battery): along lead-acid's even slope the
// voltage tells, and the rate follows within an hour or two.
TEST(BatteryEstimator, RateFollowsTheVoltageWhereTheCurveIsSteep)
{
    const double rated = 100.0 * BatteryEstimator::drawAmps / 7.0;
    for (const double factor : { 0.7, 1.3 }) {
        SCOPED_TRACE(factor);
        BatteryEstimator estimator;
        estimator.setCutoffVolts(10.5f);
        estimator.setCelsius(25.0f);
        const auto percentAt = [&](double s) { return 90.0 - factor * rated * s / 3600.0; };
        double seconds = 0;
        for (; seconds < 3 * 3600.0; ++seconds) {
            estimator.addReading(seconds, BatteryCurve::loadedVolts(BatteryCurve::SealedLeadAcid,
                                                                    float(percentAt(seconds))));
        }
        EXPECT_NEAR(estimator.fallPercentPerHour(), factor * rated, 0.05 * factor * rated);
        EXPECT_NEAR(estimator.minutesLeft(), percentAt(seconds) / (factor * rated) * 60.0,
                    0.05 * percentAt(seconds) / (factor * rated) * 60.0);
    }
}

TEST(BatteryEstimator, WarnsOnceAt20PercentAndTenMinutesAndAgainAfterACharge)
{
    BatteryEstimator estimator;
    estimator.setCutoffVolts(10.5f);
    estimator.setCelsius(25.0f);
    // A battery that the draw empties at 30 % an hour.
    estimator.setCapacityAh(float(100.0 * BatteryEstimator::drawAmps / 30.0));
    double seconds = 0;
    // 30 % an hour from 40 %: 20 % after 40 minutes, ten minutes left at 5 %.
    const auto voltsAt = [](double percent) {
        return BatteryCurve::loadedVolts(BatteryCurve::SealedLeadAcid, float(percent));
    };
    std::vector<std::pair<BatteryEstimator::Warning, double>> warnings;
    for (int charge = 0; charge < 2; ++charge) {
        for (double p = 40.0; p > 0.0; p -= 30.0 / 3600.0) {
            const BatteryEstimator::Warning w = estimator.addReading(seconds++, voltsAt(p));
            if (w != BatteryEstimator::NoWarning)
                warnings.emplace_back(w, p);
        }
        // Charged: a jump the fit takes for another battery.
        minute(estimator, voltsAt(95.0), seconds);
    }
    ASSERT_EQ(warnings.size(), 4u);
    for (int i = 0; i < 4; i += 2) {
        EXPECT_EQ(warnings[i].first, BatteryEstimator::LowCharge);
        EXPECT_NEAR(warnings[i].second, 20.0, 1.0);
        EXPECT_EQ(warnings[i + 1].first, BatteryEstimator::LowTime);
        EXPECT_NEAR(warnings[i + 1].second, 5.0, 1.0);
    }
}

TEST(BatteryEstimator, AnotherChemistryStartsAgain)
{
    BatteryEstimator estimator;
    estimator.setCelsius(25.0f);
    double seconds = 0;
    minute(estimator, 13.09f, seconds);
    EXPECT_EQ(estimator.percent(), 100) << "a lithium battery is above lead-acid's curve";
    estimator.setChemistry(BatteryCurve::LithiumIronPhosphate);
    EXPECT_FALSE(estimator.hasCharge());
    minute(estimator, 13.09f, seconds);
    EXPECT_EQ(estimator.percent(), 50);
}

TEST(BatteryEstimator, TimeLeftText)
{
    const std::pair<int, const char *> cases[]
        = { { -1, "-:--" }, { 0, "0:00" }, { 9, "0:09" }, { 65, "1:05" }, { 605, "10:05" } };
    for (const auto &c : cases)
        EXPECT_EQ(BatteryEstimator::timeLeftText(c.first), QLatin1String(c.second)) << c.first;
}
