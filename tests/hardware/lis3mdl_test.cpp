/*
 * Tests the LIS3MDL compass driver against a register-file bus whose registers and write log the
 * test can seed and inspect, and once against the board's own I2C device bus inside a sandbox. The
 * Compass helper creates a bus, lets an optional callback seed registers or faults, then gives the
 * bus to a new chip, whose constructor initialises over it at once. Field and its two factories
 * turn each typed read/write member pair into byte-valued functions, so a single loop can check
 * every register field against its mask. The remaining tests cover deferred start-up,
 * initialisation order and failure, rate and scale rounding, milligauss conversion and on-demand
 * temperature.
 */
#include "hardware/i2cdevbus.h"
#include "hardware/lis3mdl.h"
#include "hardware/registerfilebus.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
using Regs = LIS3MDL_Regs;
using CompassOnTheBoardsBus = SandboxTest;

// A compass on a register-file bus the test can look into.
struct Compass
{
    // The callback runs on the bus before the chip exists, so register contents and faults seeded
    // there are exactly what initialisation reads; an empty function skips this step.
    explicit Compass(const std::function<void(RegisterFileBus &)> &prepare = {})
        : bus(new RegisterFileBus)
    {
        if (prepare)
            prepare(*bus);
        // The unique_ptr hands ownership of the bus to the chip. Bus 0 and AddressSA1Low are the
        // values the initialisation test later expects the bus to have recorded, 0 and 0x1C.
        chip = std::make_unique<LIS3MDL>(0, LIS3MDL::AddressSA1Low, std::unique_ptr<I2cBus>(bus));
    }

    // Reads the register file directly rather than going through the chip.
    unsigned char reg(unsigned char address) const { return bus->registers[address]; }
    // Stores each axis as a little-endian 16-bit value: the low byte goes to OUT_X_L + 2·i and the
    // high byte one address above. For example, -7 becomes 0xF9 then 0xFF, so negative values
    // reach the chip in two's complement.
    void setAxes(int x, int y, int z)
    {
        const int axes[] = { x, y, z };
        for (int i = 0; i < 3; ++i) {
            bus->registers[Regs::OUT_X_L + 2 * i] = uint8_t(axes[i] & 0xFF);
            bus->registers[Regs::OUT_X_L + 2 * i + 1] = uint8_t((axes[i] >> 8) & 0xFF);
        }
    }

    // This pointer is only a view of the bus the chip owns, and it dangles once the chip is reset
    // or destroyed.
    RegisterFileBus *bus; // owned by the chip
    std::unique_ptr<LIS3MDL> chip;
};

// Collects CTRL_REG1 to CTRL_REG5 (0x20..0x24) in address order, the layout the initialisation
// cases compare against.
std::vector<unsigned char> controlRegisters(const RegisterFileBus &bus)
{
    return { bus.registers[0x20], bus.registers[0x21], bus.registers[0x22], bus.registers[0x23],
             bus.registers[0x24] };
}

// One register field's operations, whatever its code type.
struct Field
{
    const char *name;
    // The register holding the field; mask gives the field's bits in place, unshifted, which is
    // also the form in which read values are compared.
    unsigned char reg;
    unsigned char mask;
    std::function<int(Regs &, unsigned char)> write; // empty: read only
    std::function<int(Regs &, unsigned char *)> read;
};

// Adapts a typed read member so the code it returns is stored as a raw byte, letting enum fields
// and plain flags be compared with a mask in the same way. The code starts zero-initialised, so
// the byte is defined even when the read fails.
template<typename Code>
std::function<int(Regs &, unsigned char *)> reader(int (Regs::*read)(Code *))
{
    return [read](Regs &chip, unsigned char *value) {
        Code code {};
        const int result = (chip.*read)(&code);
        *value = code;
        return result;
    };
}

// The write wrapper casts the byte to the field's code type, so the test can write values such as
// 0xFF that match no named enumerator.
template<typename Code>
Field field(const char *name, unsigned char reg, unsigned char mask, int (Regs::*write)(Code),
            int (Regs::*read)(Code *))
{
    return { name, reg, mask,
             [write](Regs &chip, unsigned char value) { return (chip.*write)(Code(value)); },
             reader(read) };
}

// Leaves the write function empty; the mask loop treats that as the cue to skip the write checks.
template<typename Code>
Field readOnly(const char *name, unsigned char reg, unsigned char mask, int (Regs::*read)(Code *))
{
    return { name, reg, mask, {}, reader(read) };
}
} // namespace

// With AtInitialize, the chip defers every bus access until the application reaches the Initialize
// state. LoadData alone must neither open the connection nor write anything.
TEST(Compass, TheUnitsCompassTouchesItsBusOnlyAtInitialize)
{
    // Built before main(), when a test program has not chosen its sandbox yet.
    EXPECT_FALSE(_magnetometer.isConnectionOpen());
    auto *bus = new RegisterFileBus;
    LIS3MDL later(0, LIS3MDL::AddressSA1Low, std::unique_ptr<I2cBus>(bus), LIS3MDL::AtInitialize);
    EXPECT_FALSE(later.isConnectionOpen());
    EXPECT_FALSE(later.isInitalized());
    later.slotAppState(AppState::LoadData);
    EXPECT_FALSE(later.isConnectionOpen());
    EXPECT_TRUE(bus->writes.empty());
    later.slotAppState(AppState::Initialize);
    EXPECT_TRUE(later.isInitalized());
    // Deferred initialisation still ends powered down: the low two bits of CTRL_REG3 read 2, the
    // same value Disable leaves below.
    EXPECT_EQ(bus->registers[0x22] & 0x03, 2) << "powered down";
}

// Construction alone initialises the chip: status 0, bus 0, address 0x1C and power-down mode.
// Enable sets the mode bits to 0 and Disable returns them to 2.
TEST(Compass, InitialisesOnBusZeroAtItsAddressAndPowersDown)
{
    Compass compass;
    EXPECT_EQ(compass.chip->initStatus(), 0);
    EXPECT_TRUE(compass.chip->isInitalized());
    EXPECT_EQ(compass.bus->bus, 0);
    EXPECT_EQ(compass.bus->address, 0x1C);
    Regs::LIS3MDL_MD_t mode;
    EXPECT_EQ(compass.chip->LIS3MDL_R_SystemOperatingMode(&mode), 0);
    EXPECT_EQ(mode, Regs::LIS3MDL_MD_POWER_DOWN);
    EXPECT_EQ(compass.chip->Enable(), 0);
    EXPECT_EQ(compass.reg(0x22) & 0x03, 0);
    EXPECT_EQ(compass.chip->Disable(), 0);
    EXPECT_EQ(compass.reg(0x22) & 0x03, 2);
}

TEST(Compass, InitialisationSetsOnlyItsFieldsBitByBit)
{
    struct Case
    {
        unsigned char before;
        std::vector<unsigned char> after; // CTRL_REG1..5
    };
    // Traced for 0xA5: REG1 keeps bits 0x03 (here 0x01) and sets 0x5C, giving 0x5D. REG2 clears
    // only bits 0x60, giving 0x85. REG3 replaces its low two bits with 2, giving 0xA6. REG5 only
    // sets 0x40, giving 0xE5.
    const Case cases[] = {
        // REG1: X/Y high performance 0x40, 80 Hz 0x1C, temperature off, self test kept.
        // REG2: ±4 gauss. REG3: power-down 2. REG4 untouched. REG5: block data update.
        { 0x00, { 0x5C, 0x00, 0x02, 0x00, 0x40 } },
        { 0xFF, { 0x5F, 0x9F, 0xFE, 0xFF, 0xFF } },
        { 0xA5, { 0x5D, 0x85, 0xA6, 0xA5, 0xE5 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.before));
        // The registers are seeded in the callback because the chip initialises inside its
        // constructor; setting them after construction would come too late.
        Compass compass([&](RegisterFileBus &bus) {
            for (int r = 0x20; r <= 0x24; ++r)
                bus.registers[r] = c.before;
        });
        EXPECT_EQ(compass.chip->initStatus(), 0);
        EXPECT_EQ(controlRegisters(*compass.bus), c.after);
    }
}

TEST(Compass, WrongIdentityOrNoBusWritesNothing)
{
    // A different value in register 0x0F makes initialisation stop with WrongIdentity before
    // writing anything.
    Compass impostor([](RegisterFileBus &bus) { bus.registers[0x0F] = 0x3C; });
    EXPECT_EQ(impostor.chip->initStatus(), Regs::WrongIdentity);
    EXPECT_FALSE(impostor.chip->isInitalized());
    EXPECT_TRUE(impostor.bus->writes.empty());

    // With no device present, status is -1 and the connection stays closed, and every later ID,
    // scale or axis call returns a negative code.
    Compass absent([](RegisterFileBus &bus) { bus.present = false; });
    EXPECT_EQ(absent.chip->initStatus(), -1);
    EXPECT_FALSE(absent.chip->isConnectionOpen());
    unsigned char id = 0;
    EXPECT_LT(absent.chip->ReadID(&id), 0);
    EXPECT_LT(absent.chip->SetFullScale(8.0f), 0);
    int axes[3];
    EXPECT_LT(absent.chip->GetAxes(axes), 0);
    short raw[3];
    EXPECT_LT(absent.chip->GetAxesRaw(raw), 0);
}

// The board's own link, seen from outside: a bus whose device is missing, or
// is no I2C device, never opens and every reading fails.
TEST_F(CompassOnTheBoardsBus, ReadingsFailOnABusThatNeverOpened)
{
    // A plain file of bytes sits where /dev/i2c-1 would be, while bus 0 has no node at all. Both
    // buses must leave the connection closed with status -1.
    sandbox.writeFile(QStringLiteral("/dev/i2c-1"), QByteArray(64, '\x3D'));
    for (unsigned char bus : { 0, 1 }) {
        LIS3MDL chip(bus, LIS3MDL::AddressSA1Low, std::make_unique<I2cDevBus>());
        EXPECT_FALSE(chip.isConnectionOpen()) << int(bus);
        EXPECT_EQ(chip.initStatus(), -1) << int(bus);
        short raw[3] = { 1, 2, 3 };
        EXPECT_LT(chip.GetAxesRaw(raw), 0) << int(bus);
        int axes[3];
        EXPECT_LT(chip.GetAxes(axes), 0) << int(bus);
    }
}

TEST(Compass, InitialisationStopsAtTheFirstFailedTransferWithItsCode)
{
    // Full scale (CTRL_REG2) is the fourth step; the two later ones (both in
    // CTRL_REG1) must not run.
    Compass compass([](RegisterFileBus &bus) { bus.failingRegister = 0x21; });
    EXPECT_EQ(compass.chip->initStatus(), RegisterFileBus::failedTransfer);
    EXPECT_FALSE(compass.chip->isInitalized());
    // Each pair is a register and the whole byte written to it, starting from a zeroed register
    // file: power-down in CTRL_REG3, block data update in CTRL_REG5, then the data rate alone in
    // CTRL_REG1. The failing CTRL_REG2 write is not logged, and the transfer's own error code
    // becomes the status.
    const std::vector<std::pair<unsigned char, unsigned char>> expected = {
        { 0x22, 0x02 },
        { 0x24, 0x40 },
        { 0x20, 0x1C },
    };
    EXPECT_EQ(compass.bus->writes, expected);
}

TEST(Compass, EveryFieldReadsAndWritesOnlyItsOwnBits)
{
    // Expected register addresses and masks for each field; the fields in status register 0x27
    // have no write function.
    const Field fields[] = {
        field("TemperatureSensor", 0x20, 0x80, &Regs::LIS3MDL_W_TemperatureSensor,
              &Regs::LIS3MDL_R_TemperatureSensor),
        field("OperatingModeXY", 0x20, 0x60, &Regs::LIS3MDL_W_OperatingModeXY,
              &Regs::LIS3MDL_R_OperatingModeXY),
        field("OutputDataRate", 0x20, 0x1C, &Regs::LIS3MDL_W_OutputDataRate,
              &Regs::LIS3MDL_R_OutputDataRate),
        field("SelfTest", 0x20, 0x01, &Regs::LIS3MDL_W_SelfTest, &Regs::LIS3MDL_R_SelfTest),
        field("FullScale", 0x21, 0x60, &Regs::LIS3MDL_W_FullScale, &Regs::LIS3MDL_R_FullScale),
        field("Reboot", 0x21, 0x08, &Regs::LIS3MDL_W_Reboot, &Regs::LIS3MDL_R_Reboot),
        field("SoftRST", 0x21, 0x04, &Regs::LIS3MDL_W_SoftRST, &Regs::LIS3MDL_R_SoftRST),
        field("FastLowPowerXYZ", 0x22, 0x20, &Regs::LIS3MDL_W_FastLowPowerXYZ,
              &Regs::LIS3MDL_R_FastLowPowerXYZ),
        field("SerialInterfaceMode", 0x22, 0x04, &Regs::LIS3MDL_W_SerialInterfaceMode,
              &Regs::LIS3MDL_R_SerialInterfaceMode),
        field("SystemOperatingMode", 0x22, 0x03, &Regs::LIS3MDL_W_SystemOperatingMode,
              &Regs::LIS3MDL_R_SystemOperatingMode),
        field("OperatingModeZ", 0x23, 0x0C, &Regs::LIS3MDL_W_OperatingModeZ,
              &Regs::LIS3MDL_R_OperatingModeZ),
        field("LittleBigEndianInversion", 0x23, 0x02, &Regs::LIS3MDL_W_LittleBigEndianInversion,
              &Regs::LIS3MDL_R_LittleBigEndianInversion),
        field("BlockDataUpdate", 0x24, 0x40, &Regs::LIS3MDL_W_BlockDataUpdate,
              &Regs::LIS3MDL_R_BlockDataUpdate),
        readOnly("DataXYZOverrun", 0x27, 0x80, &Regs::LIS3MDL_R_DataXYZOverrun),
        readOnly("DataZOverrun", 0x27, 0x40, &Regs::LIS3MDL_R_DataZOverrun),
        readOnly("DataYOverrun", 0x27, 0x20, &Regs::LIS3MDL_R_DataYOverrun),
        readOnly("DataXOverrun", 0x27, 0x10, &Regs::LIS3MDL_R_DataXOverrun),
        readOnly("NewXYZData", 0x27, 0x08, &Regs::LIS3MDL_R_NewXYZData),
        readOnly("NewZData", 0x27, 0x04, &Regs::LIS3MDL_R_NewZData),
        readOnly("NewYData", 0x27, 0x02, &Regs::LIS3MDL_R_NewYData),
        readOnly("NewXData", 0x27, 0x01, &Regs::LIS3MDL_R_NewXData),
        field("InterruptOnX", 0x30, 0x80, &Regs::LIS3MDL_W_InterruptOnX,
              &Regs::LIS3MDL_R_InterruptOnX),
        field("InterruptOnY", 0x30, 0x40, &Regs::LIS3MDL_W_InterruptOnY,
              &Regs::LIS3MDL_R_InterruptOnY),
        field("InterruptOnZ", 0x30, 0x20, &Regs::LIS3MDL_W_InterruptOnZ,
              &Regs::LIS3MDL_R_InterruptOnZ),
        field("InterruptActive", 0x30, 0x04, &Regs::LIS3MDL_W_InterruptActive,
              &Regs::LIS3MDL_R_InterruptActive),
        field("LatchInterruptRq", 0x30, 0x02, &Regs::LIS3MDL_W_LatchInterruptRq,
              &Regs::LIS3MDL_R_LatchInterruptRq),
        field("InterruptEnable", 0x30, 0x01, &Regs::LIS3MDL_W_InterruptEnable,
              &Regs::LIS3MDL_R_InterruptEnable),
        field("PositiveThresholdFlagX", 0x31, 0x80, &Regs::LIS3MDL_W_PositiveThresholdFlagX,
              &Regs::LIS3MDL_R_PositiveThresholdFlagX),
        field("PositiveThresholdFlagY", 0x31, 0x40, &Regs::LIS3MDL_W_PositiveThresholdFlagY,
              &Regs::LIS3MDL_R_PositiveThresholdFlagY),
        field("PositiveThresholdFlagZ", 0x31, 0x20, &Regs::LIS3MDL_W_PositiveThresholdFlagZ,
              &Regs::LIS3MDL_R_PositiveThresholdFlagZ),
        field("NegativeThresholdFlagX", 0x31, 0x10, &Regs::LIS3MDL_W_NegativeThresholdFlagX,
              &Regs::LIS3MDL_R_NegativeThresholdFlagX),
        field("NegativeThresholdFlagY", 0x31, 0x08, &Regs::LIS3MDL_W_NegativeThresholdFlagY,
              &Regs::LIS3MDL_R_NegativeThresholdFlagY),
        field("NegativeThresholdFlagZ", 0x31, 0x04, &Regs::LIS3MDL_W_NegativeThresholdFlagZ,
              &Regs::LIS3MDL_R_NegativeThresholdFlagZ),
        field("MagneticFieldOverflow", 0x31, 0x02, &Regs::LIS3MDL_W_MagneticFieldOverflow,
              &Regs::LIS3MDL_R_MagneticFieldOverflow),
        field("InterruptFlag", 0x31, 0x01, &Regs::LIS3MDL_W_InterruptFlag,
              &Regs::LIS3MDL_R_InterruptFlag),
    };
    Compass compass;
    Regs &chip = *compass.chip;
    // For each field, a register of all ones must read back exactly the mask, and its complement
    // must read 0. Writing 0 and then 0xFF must change only the mask bits, leaving for example
    // 0xFF & ~mask after writing 0.
    for (const Field &f : fields) {
        SCOPED_TRACE(f.name);
        // Starts from a value unlike either expected result, so a read that stores nothing is
        // caught.
        unsigned char value = 0xAA;
        compass.bus->registers[f.reg] = 0xFF;
        EXPECT_EQ(f.read(chip, &value), 0);
        EXPECT_EQ(value, f.mask) << "masked, unshifted";
        compass.bus->registers[f.reg] = uint8_t(~f.mask);
        EXPECT_EQ(f.read(chip, &value), 0);
        EXPECT_EQ(value, 0);
        if (!f.write)
            continue;
        compass.bus->registers[f.reg] = 0xFF;
        EXPECT_EQ(f.write(chip, 0), 0);
        EXPECT_EQ(compass.reg(f.reg), uint8_t(~f.mask));
        compass.bus->registers[f.reg] = 0x00;
        EXPECT_EQ(f.write(chip, 0xFF), 0) << "bits outside the field are not written";
        EXPECT_EQ(compass.reg(f.reg), f.mask);
    }
    // Null output pointers are refused with NullPointer by the field, identity and magnetic
    // readers alike.
    Regs::LIS3MDL_FS_t *none = nullptr;
    EXPECT_EQ(chip.LIS3MDL_R_FullScale(none), Regs::NullPointer);
    EXPECT_EQ(chip.LIS3MDL_R_WHO_AM_I_(nullptr), Regs::NullPointer);
    EXPECT_EQ(chip.LIS3MDL_Get_Magnetic(nullptr), Regs::NullPointer);
}

// Two-byte registers are transferred lowest address first with no byte swap. Threshold byte 0 goes
// to 0x32 and byte 1 to 0x33, and temperature bytes come back from 0x2E then 0x2F.
TEST(Compass, MultiByteRegistersGoInAddressOrder)
{
    Compass compass;
    Regs &chip = *compass.chip;
    unsigned char threshold[2] = { 0x34, 0x12 };
    EXPECT_EQ(chip.LIS3MDL_Set_MagneticThreshold(threshold), 0);
    EXPECT_EQ(compass.reg(0x32), 0x34);
    EXPECT_EQ(compass.reg(0x33), 0x12);
    unsigned char back[2] = {};
    EXPECT_EQ(chip.LIS3MDL_Get_MagneticThreshold(back), 0);
    EXPECT_EQ(back[0], 0x34);
    EXPECT_EQ(back[1], 0x12);

    compass.bus->registers[0x2E] = 0xCD;
    compass.bus->registers[0x2F] = 0xAB;
    unsigned char temperature[2] = {};
    EXPECT_EQ(chip.LIS3MDL_Get_Temperature(temperature), 0);
    EXPECT_EQ(temperature[0], 0xCD);
    EXPECT_EQ(temperature[1], 0xAB);
}

TEST(Compass, RateIsTheSlowestThatIsFastEnough)
{
    // Each requested rate rounds up to the next supported rate, and anything above the top rate
    // gives 80 Hz. For example, 7 Hz lies between 5 and 10 and gives 10, while 0.1 Hz gives the
    // lowest rate, 0.625.
    const std::pair<float, float> cases[] = {
        { 0.1f, 0.625f }, { 0.625f, 0.625f }, { 0.7f, 1.25f },  { 2.0f, 2.5f },   { 5.0f, 5.0f },
        { 7.0f, 10.0f },  { 15.0f, 20.0f },   { 40.0f, 40.0f }, { 41.0f, 80.0f }, { 500.0f, 80.0f },
    };
    Compass compass;
    for (const auto &[asked, given] : cases) {
        SCOPED_TRACE(asked);
        EXPECT_EQ(compass.chip->SetOutputDataRate(asked), 0);
        float hz = 0;
        EXPECT_EQ(compass.chip->GetOutputDataRate(&hz), 0);
        EXPECT_EQ(hz, given);
    }
    compass.chip->SetOutputDataRate(7.0f);
    // A rate of 10 Hz is stored as 0x10 within the rate bits 0x1C of CTRL_REG1.
    EXPECT_EQ(compass.reg(0x20) & 0x1C, 0x10);
}

TEST(Compass, ScaleIsTheSmallestThatIsWideEnough)
{
    struct Case
    {
        float asked;
        unsigned char code;
        float gauss;
        float sensitivity;
    };
    // The scale rounds up to 4, 8, 12 or 16 gauss, with codes 0x00 to 0x60 in CTRL_REG2 bits 0x60.
    // For example, 4.5 gives 8 (code 0x20, sensitivity 0.29), and 99 is clamped to 16.
    const Case cases[] = {
        { 1.0f, 0x00, 4.0f, 0.14f },   { 4.0f, 0x00, 4.0f, 0.14f },   { 4.5f, 0x20, 8.0f, 0.29f },
        { 10.0f, 0x40, 12.0f, 0.43f }, { 12.0f, 0x40, 12.0f, 0.43f }, { 12.5f, 0x60, 16.0f, 0.58f },
        { 99.0f, 0x60, 16.0f, 0.58f },
    };
    Compass compass;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(compass.chip->SetFullScale(c.asked), 0);
        EXPECT_EQ(compass.reg(0x21) & 0x60, c.code);
        float gauss = 0, sensitivity = 0;
        EXPECT_EQ(compass.chip->GetFullScale(&gauss), 0);
        EXPECT_EQ(compass.chip->GetSensitivity(&sensitivity), 0);
        EXPECT_EQ(gauss, c.gauss);
        // The sensitivity is compared within a few ulps, because values such as 0.14 are not exact
        // in binary.
        EXPECT_FLOAT_EQ(sensitivity, c.sensitivity);
    }
}

TEST(Compass, AxesInMilligaussTruncateTowardZero)
{
    struct Case
    {
        float scale;
        int raw[3];
        int milligauss[3];
    };
    // Milligauss is raw × sensitivity, truncated. So 32767 × 0.14 = 4587.38 gives 4587, and -32768
    // × 0.14 = -4587.52 gives -4587: the result rounds toward zero on both sides.
    const Case cases[] = {
        { 4.0f, { 1000, -7, 0 }, { 140, 0, 0 } }, // -0.98 truncates to 0
        { 4.0f, { -1000, 32767, -32768 }, { -140, 4587, -4587 } },
        { 8.0f, { 100, -100, 3 }, { 29, -29, 0 } }, // 0.29 exactly, not 28.99
        { 16.0f, { 1000, 50, -50 }, { 580, 29, -29 } },
    };
    Compass compass;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        compass.chip->SetFullScale(c.scale);
        // The raw axes are written straight into the output registers after the scale change;
        // GetAxesRaw must return them unchanged, which shows the high byte is read as signed.
        compass.setAxes(c.raw[0], c.raw[1], c.raw[2]);
        short raw[3] = {};
        EXPECT_EQ(compass.chip->GetAxesRaw(raw), 0);
        int milligauss[3] = {};
        EXPECT_EQ(compass.chip->GetAxes(milligauss), 0);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(raw[axis], c.raw[axis]);
            EXPECT_EQ(milligauss[axis], c.milligauss[axis]);
        }
    }
}

// The battery's "Auto" temperature: the first read switches the sensor on and
// asks for a conversion; later reads give 8 counts a degree around 25.
TEST(Compass, TemperatureIsMeasuredOnDemandAndReadNextTime)
{
    Compass compass;
    ASSERT_TRUE(compass.chip->isInitalized());
    float celsius = -99.0f;
    // The first call only switches the sensor on and starts one conversion. It returns
    // NotMeasuredYet and leaves the output value untouched.
    EXPECT_EQ(compass.chip->GetTemperature(&celsius), LIS3MDL::NotMeasuredYet);
    EXPECT_EQ(celsius, -99.0f);
    EXPECT_EQ(compass.reg(Regs::CTRL_REG1) & 0x80, 0x80) << "sensor on";
    EXPECT_EQ(compass.reg(Regs::CTRL_REG3) & 0x03, Regs::LIS3MDL_MD_SINGLE) << "one conversion";

    // At 8 counts per degree around 25 °C: -40 counts is 25 - 5 = 20, 4 counts is 25.5, and -280
    // counts is 25 - 35 = -10.
    const std::pair<int, float> cases[] = { { -40, 20.0f }, { 0, 25.0f }, { 4, 25.5f },
                                            { -280, -10.0f }, { 80, 35.0f } };
    for (const auto &c : cases) {
        compass.bus->registers[Regs::TEMP_OUT_L] = uint8_t(c.first & 0xFF);
        compass.bus->registers[Regs::TEMP_OUT_L + 1] = uint8_t((c.first >> 8) & 0xFF);
        // CTRL_REG3 is set to power-down, as after a finished single conversion, so each read
        // takes the stored result and asks for the next one.
        compass.bus->registers[Regs::CTRL_REG3] = Regs::LIS3MDL_MD_POWER_DOWN_2;
        ASSERT_EQ(compass.chip->GetTemperature(&celsius), 0);
        EXPECT_EQ(celsius, c.second) << c.first;
        EXPECT_EQ(compass.reg(Regs::CTRL_REG3) & 0x03, Regs::LIS3MDL_MD_SINGLE)
            << "the next conversion asked for";
    }
    // Converting all the time anyway: left so.
    compass.chip->Enable();
    ASSERT_EQ(compass.chip->GetTemperature(&celsius), 0);
    // After Enable the mode stays continuous instead of being switched to a single conversion.
    EXPECT_EQ(compass.reg(Regs::CTRL_REG3) & 0x03, Regs::LIS3MDL_MD_CONTINUOUS);

    // The first call only starts a conversion. The second reads TEMP_OUT_L and must pass the bus's
    // failure code through.
    Compass broken([](RegisterFileBus &bus) { bus.failingRegister = Regs::TEMP_OUT_L; });
    broken.chip->GetTemperature(&celsius);
    EXPECT_EQ(broken.chip->GetTemperature(&celsius), RegisterFileBus::failedTransfer);
}
