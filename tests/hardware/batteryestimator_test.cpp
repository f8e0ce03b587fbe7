#include "hardware/batteryestimator.h"

#include <gtest/gtest.h>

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

TEST(BatteryEstimator, ChargeComesFromTheChemistrysCurve)
{
    struct Case
    {
        BatteryCurve::Chemistry chemistry;
        float volts;
        int percent;
    };
    const Case cases[] = {
        { BatteryCurve::SealedLeadAcid, 12.05f, 50 },
        { BatteryCurve::SealedLeadAcid, 11.70f, 20 },
        { BatteryCurve::SealedLeadAcid, 13.80f, 100 }, // on the charger
        { BatteryCurve::SealedLeadAcid, 10.00f, 0 }, // in the tail under the rated end
        { BatteryCurve::LithiumIronPhosphate, 13.09f, 50 },
        { BatteryCurve::LithiumIronPhosphate, 13.05f, 35 }, // the flat middle
        { BatteryCurve::LithiumIronPhosphate, 12.05f, 3 }, // the knee
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.chemistry << " " << c.volts << " V");
        BatteryEstimator estimator;
        estimator.setChemistry(c.chemistry);
        double seconds = 0;
        estimator.addReading(seconds++, c.volts);
        EXPECT_FALSE(estimator.hasCharge()) << "nothing before a minute's readings";
        minute(estimator, c.volts, seconds);
        ASSERT_TRUE(estimator.hasCharge());
        EXPECT_EQ(estimator.percent(), c.percent);
        EXPECT_EQ(estimator.minutesLeft(), -1) << "one point says nothing of the rate";
    }
}

// A lead-acid battery falling 10 % an hour along its curve, a reading a
// second: the time left to a 10.5 V cut-off (0 %) is right once the fit has
// ten minutes; a steady voltage has none.
TEST(BatteryEstimator, TimeLeftFollowsTheRateOfFall)
{
    BatteryEstimator estimator;
    estimator.setCutoffVolts(10.5f);
    double seconds = 0;
    const auto percentAt = [](double s) { return 80.0 - 10.0 * s / 3600.0; };
    for (; seconds < 3600.0; ++seconds) {
        estimator.addReading(
            seconds, BatteryCurve::loadedVolts(BatteryCurve::SealedLeadAcid, float(percentAt(seconds))));
        if (seconds < BatteryEstimator::firstEstimateSeconds) {
            ASSERT_EQ(estimator.minutesLeft(), -1) << seconds;
            continue;
        }
        // The first point is the first minute's middle.
        if (seconds < BatteryEstimator::firstEstimateSeconds + 90.0)
            continue;
        ASSERT_NEAR(estimator.fallPercentPerHour(), 10.0, 0.1) << seconds;
        ASSERT_NEAR(estimator.minutesLeft(), percentAt(seconds) * 6.0, 2.0) << seconds;
    }
    EXPECT_NEAR(estimator.minutesLeft(), 7 * 60, 1) << "70 % at 10 % an hour";

    // Resting at one voltage, the fall fades from the fit.
    const float steady = BatteryCurve::loadedVolts(BatteryCurve::SealedLeadAcid, 70.0f);
    while (seconds < 8 * 3600.0)
        minute(estimator, steady, seconds);
    EXPECT_EQ(estimator.percent(), 70);
    EXPECT_EQ(estimator.minutesLeft(), -1);
}

TEST(BatteryEstimator, WarnsOnceAt20PercentAndTenMinutesAndAgainAfterACharge)
{
    BatteryEstimator estimator;
    estimator.setCutoffVolts(10.5f);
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
