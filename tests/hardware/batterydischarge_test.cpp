#include "hardware/adc.h"
#include "hardware/hostconverter.h"
#include "settings/usersettings.h"
#include "support/sandbox.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// Whole discharges of the desktop's converter stand-in, read by the supply
// monitor on a clock moved by hand: the estimate of charge and time left
// against the stand-in's truth.
namespace {
constexpr float cutoffVolts = 10.0f;

struct Discharge
{
    const char *id;
    const char *name;
    HostConverter::Battery battery;
    // The capacity the angler set; the stand-in's battery holds what its
    // hours at the unit's draw give.
    int capacityAh;
    // The worst error of the time left from 80 % down to 10 %, in percent of
    // the true time left, and how far from ten minutes the warning may come:
    // what the estimate reaches, a little rounded up (the goal is 10 %).
    double allowedErrorPercent;
    double warningToleranceMinutes;
};

struct Sample
{
    double truePercent;
    double trueMinutes;
    int estimatedMinutes;
    int estimatedPercent;
};

class BatteryDischargeTest : public SandboxTest, public ::testing::WithParamInterface<Discharge>
{
protected:
    BatteryDischargeTest()
    {
        _userSettings.setSonarMode(SonarProcess::SimulatorOff);
        _userSettings.setBatteryCutoff(cutoffVolts);
        _userSettings.setBatteryChemistry(GetParam().battery.chemistry);
        _userSettings.setBatteryCapacityAh(GetParam().capacityAh);
        // The battery's temperature as the angler sets it.
        _userSettings.setBatteryTemperatureAuto(false);
        _userSettings.setBatteryCelsius(int(GetParam().battery.celsius));
        adc.setClock([this] { return seconds; });
        adc.slotAppState(AppState::Initialize);
    }
    ~BatteryDischargeTest() override
    {
        _userSettings.setSonarMode(savedMode);
        _userSettings.setBatteryCutoff(savedCutoff);
        _userSettings.setBatteryChemistry(savedChemistry);
        _userSettings.setBatteryCapacityAh(savedCapacity);
        _userSettings.setBatteryTemperatureAuto(savedAuto);
        _userSettings.setBatteryCelsius(savedCelsius);
    }

    void tick()
    {
        QTimerEvent event(adc.timerId());
        QCoreApplication::sendEvent(&adc, &event);
    }

    // Runs the monitor's 500 ms ticks and the stand-in's 2 s updates until
    // the battery reaches the cut-off; one sample a minute.
    std::vector<Sample> discharge(HostConverter &converter)
    {
        std::vector<Sample> samples;
        for (int halfSeconds = 0;; ++halfSeconds) {
            seconds = halfSeconds * 0.5;
            if (halfSeconds % 4 == 0)
                converter.update(seconds);
            tick();
            if (halfSeconds % 120 != 0)
                continue;
            const double trueMinutes = converter.minutesToCutoff(seconds, cutoffVolts);
            if (trueMinutes <= 0.0)
                return samples;
            const BatteryEstimator &estimate = adc.batteryEstimate();
            samples.push_back({ converter.batteryPercent(seconds), trueMinutes,
                                estimate.minutesLeft(), estimate.percent() });
        }
    }

    const SonarProcess::Mode savedMode = _userSettings.sonarMode();
    const float savedCutoff = _userSettings.batteryCutoff();
    const BatteryCurve::Chemistry savedChemistry = _userSettings.batteryChemistry();
    const int savedCapacity = _userSettings.batteryCapacityAh();
    const bool savedAuto = _userSettings.batteryTemperatureAuto();
    const int savedCelsius = _userSettings.batteryCelsius();
    double seconds = 0.0;
    Adc adc;
};

double errorPercent(const Sample &s)
{
    return 100.0 * (s.estimatedMinutes - s.trueMinutes) / s.trueMinutes;
}
} // namespace

TEST_P(BatteryDischargeTest, TimeLeftStaysNearTheTruthFrom80Down10Percent)
{
    HostConverter converter(GetParam().battery);
    QSignalSpy warnings(&adc, &Adc::signalBatteryWarning);
    std::vector<double> warningMinutes;
    std::vector<double> warningPercents;
    QObject::connect(&adc, &Adc::signalBatteryWarning, [&] {
        warningMinutes.push_back(converter.minutesToCutoff(seconds, cutoffVolts));
        warningPercents.push_back(converter.batteryPercent(seconds));
    });
    const std::vector<Sample> samples = discharge(converter);

    // The table of docs/battery.md: the error where the truth passes each mark.
    std::printf("%s\n  true %%  true min  est. min  est. %%  error\n", GetParam().name);
    const double marks[] = { 80, 60, 40, 20, 10 };
    size_t mark = 0;
    double worst = 0.0;
    for (const Sample &s : samples) {
        if (s.truePercent > 80.0 || s.truePercent < 10.0)
            continue;
        ASSERT_GE(s.estimatedMinutes, 0) << "no estimate at " << s.truePercent << " %";
        worst = std::max(worst, std::fabs(errorPercent(s)));
        if (mark < std::size(marks) && s.truePercent <= marks[mark]) {
            std::printf("  %6.1f  %8.0f  %8d  %6d  %+5.1f %%\n", s.truePercent, s.trueMinutes,
                        s.estimatedMinutes, s.estimatedPercent, errorPercent(s));
            ++mark;
        }
    }
    std::printf("  worst |error| from 80 %% to 10 %%: %.1f %%\n", worst);
    EXPECT_LE(worst, GetParam().allowedErrorPercent);

    ASSERT_EQ(warnings.count(), 2) << "20 % and ten minutes left, once each";
    EXPECT_EQ(warnings.at(0).at(0).value<BatteryEstimator::Warning>(), BatteryEstimator::LowCharge);
    EXPECT_EQ(warnings.at(1).at(0).value<BatteryEstimator::Warning>(), BatteryEstimator::LowTime);
    std::printf("  warnings at %.1f %% and %.1f min true time left\n", warningPercents[0],
                warningMinutes[1]);
    EXPECT_NEAR(warningMinutes[1], 10.0, GetParam().warningToleranceMinutes);
}

std::string dischargeId(const ::testing::TestParamInfo<Discharge> &info)
{
    return info.param.id;
}

// Hours from full to empty, warm, of a battery holding this capacity at the
// unit's draw.
constexpr double hoursOf(double ampHours)
{
    return ampHours / BatteryEstimator::drawAmps;
}

INSTANTIATE_TEST_SUITE_P(
    Chemistries, BatteryDischargeTest,
    ::testing::Values(
        Discharge { "LeadAcidWarm", "lead-acid 7 Ah, 20 C",
                    { BatteryCurve::SealedLeadAcid, 20.0f, hoursOf(7), 100.0f }, 7, 2.0, 1.0 },
        Discharge { "LeadAcidCold", "lead-acid 7 Ah, -10 C",
                    { BatteryCurve::SealedLeadAcid, -10.0f, hoursOf(7), 100.0f }, 7, 3.0, 1.0 },
        Discharge { "LithiumWarm", "LiFePO4 10 Ah, 20 C",
                    { BatteryCurve::LithiumIronPhosphate, 20.0f, hoursOf(10), 100.0f }, 10, 5.0, 1.0 },
        Discharge { "LithiumCold", "LiFePO4 10 Ah, -10 C",
                    { BatteryCurve::LithiumIronPhosphate, -10.0f, hoursOf(10), 100.0f }, 10, 4.0, 1.0 },
        Discharge { "LeadAcidAged", "lead-acid set 7 Ah holding 5.6 Ah, 0 C",
                    { BatteryCurve::SealedLeadAcid, 0.0f, hoursOf(5.6), 100.0f }, 7, 3.0, 1.0 },
        Discharge { "LithiumAged", "LiFePO4 set 10 Ah holding 8 Ah, 0 C",
                    { BatteryCurve::LithiumIronPhosphate, 0.0f, hoursOf(8), 100.0f }, 10, 3.0, 1.0 }),
    dischargeId);
