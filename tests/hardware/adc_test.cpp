/*
 * Drives the supply monitor by hand inside a sandbox: each test writes raw converter counts to the
 * channel attribute files, delivers the monitor's timer events directly and reads the battery and
 * water-temperature signals back through spies. Ticks alternate between the battery and water
 * channels, so most tests tick in pairs. Settings the tests change are put back by the fixture's
 * destructor. Some tests also cover the power-off path through AppState, the shell commands
 * recorded by ShellRunner, and the desktop HostConverter that fills the attributes with live
 * values.
 */
#include "app/appstate.h"
#include "hardware/adc.h"
#include "hardware/hostconverter.h"
#include "platform/shellrunner.h"
#include "settings/usersettings.h"
#include "support/sandbox.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Delivers the monitor's 500 ms timer by hand.
void tick(Adc &adc)
{
    // The event carries the monitor's own timer id; the test with a foreign id shows that any
    // other id is ignored.
    QTimerEvent event(adc.timerId());
    // sendEvent is synchronous, so the reading and any signal it emits have happened when tick
    // returns.
    QCoreApplication::sendEvent(&adc, &event);
}

class AdcTest : public SandboxTest
{
protected:
    AdcTest()
    {
        // The timer starts only at Initialize, so without this timerId() would be -1 and tick
        // would deliver nothing useful.
        adc.slotAppState(AppState::Initialize);
        // With the simulator off the water temperature comes from the sensor; both simulator modes
        // report a fixed 14 °C instead.
        _userSettings.setSonarMode(SonarProcess::SimulatorOff);
    }
    ~AdcTest() override { _userSettings.setSonarMode(savedMode); }

    void writeChannel(unsigned channel, const QByteArray &text)
    {
        sandbox.writeFile(Adc::attributePath(channel), text);
    }

    // Member initialisers run before the constructor body, so this captures the mode in force
    // before SimulatorOff is set.
    const SonarProcess::Mode savedMode = _userSettings.sonarMode();
    Adc adc;
    // The spies are declared after adc, so they connect to a live object and are destroyed before
    // it.
    QSignalSpy battery { &adc, &Adc::signalBatteryVoltageUpdated };
    QSignalSpy water { &adc, &Adc::signalWaterTempUpdated };
};

float celsiusOf(const QSignalSpy &spy, int i)
{
    // Argument 0 of the water signal is a Temperature; argument 1 is the validity flag.
    return spy.at(i).at(0).value<Temperature>().celsius();
}
} // namespace

TEST_F(AdcTest, StartsTheTimerAtInitializeOnly)
{
    Adc idle;
    EXPECT_EQ(idle.timerId(), -1);
    idle.slotAppState(AppState::ConnectSlots);
    EXPECT_EQ(idle.timerId(), -1);
    idle.slotAppState(AppState::Initialize);
    EXPECT_GT(idle.timerId(), 0);
    // Before any reading the published battery voltage starts at 16 V, which is also where the
    // smoothing begins.
    EXPECT_FLOAT_EQ(idle.getBatteryVoltage(), 16.0f);
}

TEST_F(AdcTest, ReadsBatteryThenWaterTemperatureOneChannelATick)
{
    writeChannel(Adc::Battery, "2000\n");
    writeChannel(Adc::WaterTemperature, "2300\n");
    tick(adc);
    EXPECT_EQ(battery.count(), 1);
    EXPECT_EQ(water.count(), 0);
    tick(adc);
    EXPECT_EQ(battery.count(), 1);
    EXPECT_EQ(water.count(), 1);
    tick(adc);
    EXPECT_EQ(battery.count(), 2);
}

TEST_F(AdcTest, ConvertsWaterTemperatureAndFlagsItBelowMinus20)
{
    struct Case
    {
        const char *text;
        float celsius;
        bool valid;
    };
    // Each count lowers the temperature by 54.61732 / 2300 ≈ 0.02375 °C from 74.27 °C at zero, so
    // 3968 gives -19.96 (still valid) and 3970 gives -20.01, which is flagged invalid.
    const Case cases[] = {
        { "2300\n", 19.65f, true }, // 74.267853 - 54.61732
        { "0\n", 74.267853f, true },  { "3968\n", -19.96f, true },
        { "3970\n", -20.01f, false }, { "4095\n", -22.97f, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        writeChannel(Adc::WaterTemperature, c.text);
        water.clear();
        tick(adc); // battery (missing)
        tick(adc);
        ASSERT_EQ(water.count(), 1);
        EXPECT_NEAR(celsiusOf(water, 0), c.celsius, 0.01);
        EXPECT_EQ(water.at(0).at(1).toBool(), c.valid);
        // Starting from the opposite value proves that getWaterTemperature writes the flag rather
        // than leaving it as it was.
        bool valid = !c.valid;
        EXPECT_NEAR(adc.getWaterTemperature(valid), c.celsius, 0.01);
        EXPECT_EQ(valid, c.valid);
    }
    // The battery file is never written here, so every battery tick fails and emits nothing.
    EXPECT_EQ(battery.count(), 0);
}

TEST_F(AdcTest, SimulatorsShowFourteenDegreesWhateverTheSensorReads)
{
    for (SonarProcess::Mode mode :
         { SonarProcess::SimulatorIceFishing, SonarProcess::SimulatorOpenWater }) {
        _userSettings.setSonarMode(mode);
        for (const char *text : { "2300\n", "4095\n" }) {
            writeChannel(Adc::WaterTemperature, text);
            water.clear();
            tick(adc);
            tick(adc);
            ASSERT_EQ(water.count(), 1);
            EXPECT_EQ(celsiusOf(water, 0), 14.0f);
            EXPECT_TRUE(water.at(0).at(1).toBool());
            bool valid = false;
            EXPECT_EQ(adc.getWaterTemperature(valid), 14.0f);
            EXPECT_TRUE(valid);
        }
    }
}

TEST_F(AdcTest, BatterySmoothingStartsFastThenSettles)
{
    writeChannel(Adc::Battery, "2000\n");
    // The first published value follows from the recurrences below with a = 0.75: s1 = 0.25·16 +
    // 0.75·10.088 = 11.566 and s2 = 0.75·11.566 + 0.25·16 = 12.6745.
    const float volts = 0.42f + 2000 * 0.0048339842f; // 10.088
    // Coefficient a of each reading; stage one s1 = (1-a) s1 + a v, stage
    // two (published) s2 = a s1 + (1-a) s2, both from 16 V.
    const float coefficients[] = { 0.75f, 0.6f, 0.45f, 0.3f, 0.15f, 0.15f, 0.15f };
    float s1 = 16.0f, s2 = 16.0f;
    QList<float> published;
    for (float a : coefficients) {
        EXPECT_FLOAT_EQ(adc.smoothingCoefficient(), a);
        s1 = (1 - a) * s1 + a * volts;
        s2 = a * s1 + (1 - a) * s2;
        battery.clear();
        tick(adc);
        tick(adc); // temperature (missing)
        ASSERT_EQ(battery.count(), 1);
        published.append(battery.at(0).at(0).toFloat());
        EXPECT_NEAR(published.last(), s2, 1e-4);
    }
    EXPECT_NEAR(published.first(), 12.6745, 1e-3) << "the first reading leaves 16 V quickly";
    // 200 ticks are 100 battery readings at a = 0.15, enough for both stages to settle on the raw
    // voltage.
    for (int i = 0; i < 200; ++i)
        tick(adc);
    EXPECT_NEAR(adc.getBatteryVoltage(), volts, 1e-3);
    EXPECT_FLOAT_EQ(adc.smoothingCoefficient(), 0.15f);
}

TEST_F(AdcTest, BadAttributesChangeNothingAndEmitNothing)
{
    writeChannel(Adc::Battery, "2000\n");
    writeChannel(Adc::WaterTemperature, "2300\n");
    tick(adc);
    tick(adc);
    const float volts = adc.getBatteryVoltage();
    const float coefficient = adc.smoothingCoefficient();
    battery.clear();
    water.clear();

    // Covers empty and blank text, letters, signs, embedded spaces, hex, a value one past 32 bits,
    // an overlong number, and 2000 behind 70 spaces, which is refused although the short padding
    // in the channel test is accepted.
    const QByteArray bad[] = { "",
                               "\n",
                               "abc\n",
                               "12a\n",
                               "-5\n",
                               "+5\n",
                               "1 2\n",
                               "0x10\n",
                               "4294967296\n",
                               QByteArray(100, '1'),
                               QByteArray(70, ' ') + "2000\n" };
    for (const QByteArray &text : bad) {
        SCOPED_TRACE(text.toStdString());
        writeChannel(Adc::Battery, text);
        writeChannel(Adc::WaterTemperature, text);
        tick(adc);
        tick(adc);
    }
    // After the 2 + 22 ticks so far the next tick reads the battery, so it meets the missing file.
    QFile::remove(sandbox.path(Adc::attributePath(Adc::Battery)));
    tick(adc);
    EXPECT_EQ(battery.count(), 0);
    EXPECT_EQ(water.count(), 0);
    EXPECT_FLOAT_EQ(adc.getBatteryVoltage(), volts);
    EXPECT_FLOAT_EQ(adc.smoothingCoefficient(), coefficient);
    bool valid = false;
    // The water temperature still holds the last good reading from 2300 counts.
    EXPECT_NEAR(adc.getWaterTemperature(valid), 19.65f, 0.01);
    EXPECT_TRUE(ShellRunner::recorded().isEmpty()) << "no shell is started to read";
}

TEST_F(AdcTest, ChannelsAreReadDirectlyAndChannelsAbove7Refused)
{
    writeChannel(2, " 2655 \n");
    writeChannel(8, "1\n");
    unsigned value = 77;
    // Channels above 7 are refused before any read, leaving the output untouched.
    EXPECT_FALSE(adc.getChannel(Adc::Channel(8), value));
    EXPECT_EQ(value, 77u);
    EXPECT_TRUE(adc.getChannel(Adc::SonarTxSupply, value));
    EXPECT_EQ(value, 2655u);
    float volts = 0;
    EXPECT_TRUE(adc.getSonarTxSuppyVoltage(volts));
    EXPECT_NEAR(volts, 24.0, 0.01);
    // A failed read returns false and leaves the previous voltage in the output.
    writeChannel(2, "x\n");
    EXPECT_FALSE(adc.getSonarTxSuppyVoltage(volts));
    EXPECT_NEAR(volts, 24.0, 0.01);
}

TEST_F(AdcTest, EveryFiveHundredthTickCleansUpBeforeReading)
{
    const QStringList maintenance
        = { QStringLiteral(">/var/log/messages"), QStringLiteral(">/var/log/weston.log"),
            QStringLiteral("sync; echo 3 > /proc/sys/vm/drop_caches") };
    writeChannel(Adc::WaterTemperature, "2300\n");
    QStringList seenAtRead;
    // Capturing the recorded commands at the moment of the reading proves that the cleanup ran
    // before it on the same tick.
    QObject::connect(&adc, &Adc::signalWaterTempUpdated,
                     [&] { seenAtRead = ShellRunner::recorded(); });
    for (int i = 0; i < 499; ++i)
        tick(adc);
    EXPECT_TRUE(ShellRunner::recorded().isEmpty());
    // Ticks alternate starting with the battery, so every even tick, including the 500th, reads
    // the water temperature.
    tick(adc); // the 500th reads the temperature
    EXPECT_EQ(seenAtRead, maintenance);
    for (int i = 0; i < 499; ++i)
        tick(adc);
    EXPECT_EQ(ShellRunner::recorded(), maintenance) << "the count starts again";
    tick(adc);
    EXPECT_EQ(ShellRunner::recorded(), maintenance + maintenance);
}

TEST_F(AdcTest, TickArrivingWhileBusyAndForeignTimersAreIgnored)
{
    writeChannel(Adc::Battery, "2000\n");
    writeChannel(Adc::WaterTemperature, "2300\n");
    // A slot that lets a second tick in while the first is being handled.
    QObject::connect(&adc, &Adc::signalBatteryVoltageUpdated, [&] { tick(adc); });
    tick(adc);
    EXPECT_EQ(battery.count(), 1);
    EXPECT_EQ(water.count(), 0) << "the nested tick read nothing";
    tick(adc);
    EXPECT_EQ(water.count(), 1) << "and did not move the channel on";

    QTimerEvent foreign(adc.timerId() + 1000);
    QCoreApplication::sendEvent(&adc, &foreign);
    EXPECT_EQ(battery.count(), 1);
    EXPECT_EQ(water.count(), 1);
}

TEST_F(AdcTest, LowBatteryReadingsSwitchTheUnitOffAfterTheIgnoredOnes)
{
    AppState state;
    state.connectSlots();
    state.setAppState(AppState::Running);
    // The global monitor is the one connectSlots wired to the state, so it is the one that must
    // run and be ticked.
    _adc.slotAppState(AppState::Initialize);
    QSignalSpy readings(&_adc, &Adc::signalBatteryVoltageUpdated);

    // 8.5 V: below the 9 V cut-off once the smoothing has come down to it.
    writeChannel(Adc::Battery, "1671\n");
    // The 200-reading bound ends the loop if the unit never powers off, so a failure shows as a
    // wrong count rather than a hang.
    while (state.appState() == AppState::Running && readings.count() < 200)
        tick(_adc);
    EXPECT_EQ(state.appState(), AppState::PoweringOff);
    EXPECT_EQ(readings.count(), 21) << "the first 20 readings are ignored, though below 9 V";
    // Reading 12 is already below 9 V, so only the count of ignored readings delays the power-off.
    EXPECT_LT(readings.at(12).at(0).toFloat(), 9.0f);
    // Powering off waits for the state's own timer; delivering its event by hand runs the poweroff
    // command.
    QTimerEvent powerOff(state.powerOffTimerId());
    QCoreApplication::sendEvent(&state, &powerOff);
    EXPECT_TRUE(ShellRunner::recorded().contains(QStringLiteral("poweroff")));
}

TEST_F(AdcTest, BelowSixVoltsNoBatteryIsFittedAndNothingSwitchesOff)
{
    AppState state;
    state.setAppState(AppState::Running);
    QObject::connect(&adc, &Adc::signalBatteryVoltageUpdated, &state,
                     &AppState::slotBatteryVoltageUpdated);
    // 0.42 + 1000 × 0.0048339842 ≈ 5.25 V; 400 ticks give 200 readings, far past the 20 ignored
    // ones.
    writeChannel(Adc::Battery, "1000\n"); // 5.25 V
    for (int i = 0; i < 400; ++i)
        tick(adc);
    EXPECT_LT(adc.getBatteryVoltage(), 6.0f);
    EXPECT_EQ(state.appState(), AppState::Running);
}

TEST_F(AdcTest, DesktopConverterGivesALiveBatteryAndColdWater)
{
    HostConverter converter;
    // Each update sets the converter's values for the given number of seconds since the start.
    converter.update(0.0);
    for (int i = 0; i < 100; ++i)
        tick(adc);
    // Full, under the load, less the odd reading on a transmit pulse.
    EXPECT_NEAR(adc.getBatteryVoltage(), 12.55, 0.05);
    bool valid = false;
    const float celsius = adc.getWaterTemperature(valid);
    EXPECT_TRUE(valid);
    EXPECT_GE(celsius, 1.9f);
    EXPECT_LE(celsius, 4.1f);

    converter.update(4 * 3600.0);
    for (int i = 0; i < 100; ++i)
        tick(adc);
    EXPECT_NEAR(adc.getBatteryVoltage(), 12.05, 0.05) << "half discharged after half its hours";

    // A value written by hand stays.
    writeChannel(Adc::Battery, "1671\n");
    // A later update leaves the hand-written count in place, as the read below checks.
    converter.update(7200.0);
    unsigned raw = 0;
    ASSERT_TRUE(adc.getChannel(Adc::Battery, raw));
    EXPECT_EQ(raw, 1671u);
}
