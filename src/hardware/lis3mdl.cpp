/*
 * Drives the LIS3MDL magnetometer through its base class's register accessors. With AtConstruction
 * the link opens and initialize runs in the constructor; with AtInitialize both wait for the
 * application's Initialize state, and m_initStatus stays -1 until then. initialize checks the
 * identity and writes a fixed setup that leaves the chip powered down until Enable. Setters take
 * the first table entry at or above the value and shift its index into the register code; getters
 * shift it back and look up the same tables.
 */
#include "lis3mdl.h"

namespace {
constexpr float outputDataRates[] = { 0.625f, 1.25f, 2.5f, 5.0f, 10.0f, 20.0f, 40.0f, 80.0f };
constexpr int rateCodeShift = 2;
constexpr int rateCount = 8;

constexpr float fullScales[] = { 4.0f, 8.0f, 12.0f, 16.0f };
// Milligauss per count in hundredths, so that scaling truncates exactly.
constexpr int sensitivityHundredths[] = { 14, 29, 43, 58 };
constexpr int fullScaleCodeShift = 5;
constexpr int fullScaleCount = 4;
} // namespace

LIS3MDL::LIS3MDL(unsigned char bus, DeviceAddress address, std::unique_ptr<I2cBus> link,
                 Start start)
    : LIS3MDL_Regs(bus, address, std::move(link), start == AtConstruction)
    , m_initStatus(start == AtConstruction ? initialize() : -1)
{
    if (start == AtInitialize) {
        // The lambda captures this, so the destructor disconnects it before the object goes.
        m_startConnection
            = QObject::connect(&_AppState, &AppState::signalAppState,
                               [this](AppState::RunState state) { slotAppState(state); });
    }
}

LIS3MDL::~LIS3MDL()
{
    QObject::disconnect(m_startConnection);
}

void LIS3MDL::slotAppState(AppState::RunState state)
{
    // An already open link is left alone, so a repeated Initialize state does nothing.
    if (state == AppState::Initialize && !isConnectionOpen())
        m_initStatus = openConnection(bus(), address()) == 0 ? initialize() : -1;
}

int LIS3MDL::initialize()
{
    if (!isConnectionOpen())
        return -1;
    unsigned char id = 0;
    int result = ReadID(&id);
    if (result != Success)
        return result;
    if (id != identity)
        return WrongIdentity;
    // Left powered down until someone enables it.
    if ((result = LIS3MDL_W_SystemOperatingMode(LIS3MDL_MD_POWER_DOWN)) != Success
        || (result = LIS3MDL_W_BlockDataUpdate(LIS3MDL_BDU_BLOCKED)) != Success
        || (result = LIS3MDL_W_OutputDataRate(LIS3MDL_DO_80Hz)) != Success
        || (result = LIS3MDL_W_FullScale(LIS3MDL_FS_4_GAUSS)) != Success
        || (result = LIS3MDL_W_OperatingModeXY(LIS3MDL_OM_HIGH_PERFORMANCE)) != Success
        || (result = LIS3MDL_W_TemperatureSensor(LIS3MDL_TEMP_EN_DISABLE)) != Success)
        return result;
    return Success;
}

int LIS3MDL::Enable()
{
    return LIS3MDL_W_SystemOperatingMode(LIS3MDL_MD_CONTINUOUS);
}

int LIS3MDL::Disable()
{
    return LIS3MDL_W_SystemOperatingMode(LIS3MDL_MD_POWER_DOWN);
}

int LIS3MDL::ReadID(unsigned char *id)
{
    return LIS3MDL_R_WHO_AM_I_(id);
}

int LIS3MDL::SetOutputDataRate(float hz)
{
    int index = 0;
    // The first rate not below hz, or 80 Hz past the table: 15 Hz gives index 5, 20 Hz, code 5 <<
    // 2.
    while (index < rateCount - 1 && outputDataRates[index] < hz)
        ++index;
    return LIS3MDL_W_OutputDataRate(LIS3MDL_DO_t(index << rateCodeShift));
}

int LIS3MDL::GetOutputDataRate(float *hz)
{
    if (!hz)
        return NullPointer;
    *hz = -1.0f;
    LIS3MDL_DO_t code;
    const int result = LIS3MDL_R_OutputDataRate(&code);
    if (result == Success)
        *hz = outputDataRates[code >> rateCodeShift];
    return result;
}

int LIS3MDL::SetFullScale(float gauss)
{
    int index = 0;
    // The same rounding up: 10 gauss gives 12, index 2, code 2 << 5; anything above 16 stays at
    // 16.
    while (index < fullScaleCount - 1 && fullScales[index] < gauss)
        ++index;
    return LIS3MDL_W_FullScale(LIS3MDL_FS_t(index << fullScaleCodeShift));
}

int LIS3MDL::fullScaleIndex(int *index)
{
    LIS3MDL_FS_t code;
    const int result = LIS3MDL_R_FullScale(&code);
    // On failure *index keeps whatever the caller set.
    if (result == Success)
        *index = code >> fullScaleCodeShift;
    return result;
}

int LIS3MDL::GetFullScale(float *gauss)
{
    if (!gauss)
        return NullPointer;
    *gauss = -1.0f;
    int index = 0;
    const int result = fullScaleIndex(&index);
    if (result == Success)
        *gauss = fullScales[index];
    return result;
}

int LIS3MDL::GetSensitivity(float *milligaussPerCount)
{
    if (!milligaussPerCount)
        return NullPointer;
    *milligaussPerCount = -1.0f;
    int index = 0;
    const int result = fullScaleIndex(&index);
    if (result == Success)
        *milligaussPerCount = sensitivityHundredths[index] / 100.0f;
    return result;
}

int LIS3MDL::GetAxesRaw(short *xyz)
{
    if (!xyz)
        return NullPointer;
    unsigned char bytes[6];
    const int result = LIS3MDL_Get_Magnetic(bytes);
    if (result != Success)
        return result;
    for (int axis = 0; axis < 3; ++axis)
        xyz[axis] = short(uint16_t(bytes[2 * axis] | bytes[2 * axis + 1] << 8));
    return Success;
}

int LIS3MDL::GetAxes(int *xyz)
{
    if (!xyz)
        return NullPointer;
    short raw[3];
    int index = 0;
    int result = fullScaleIndex(&index);
    if (result == Success)
        result = GetAxesRaw(raw);
    if (result != Success)
        return result;
    // Integer division truncates toward zero.
    for (int axis = 0; axis < 3; ++axis)
        xyz[axis] = raw[axis] * sensitivityHundredths[index] / 100;
    return Success;
}

int LIS3MDL::GetTemperature(float *celsius)
{
    if (!celsius)
        return NullPointer;
    LIS3MDL_TEMP_EN_t sensor;
    LIS3MDL_MD_t mode;
    int result = LIS3MDL_R_TemperatureSensor(&sensor);
    if (result == Success)
        result = LIS3MDL_R_SystemOperatingMode(&mode);
    unsigned char bytes[2];
    // The data bytes are read only while the sensor is already on.
    if (result == Success && sensor == LIS3MDL_TEMP_EN_ENABLE)
        result = LIS3MDL_Get_Temperature(bytes);
    if (result != Success)
        return result;
    // A disabled sensor is switched on here, and the call returns NotMeasuredYet; the next call
    // reads a value.
    if (sensor == LIS3MDL_TEMP_EN_DISABLE)
        result = LIS3MDL_W_TemperatureSensor(LIS3MDL_TEMP_EN_ENABLE);
    // Continuous conversion keeps the value fresh; otherwise one conversion
    // for the next call, after which the chip powers down again.
    if (result == Success && mode != LIS3MDL_MD_CONTINUOUS)
        result = LIS3MDL_W_SystemOperatingMode(LIS3MDL_MD_SINGLE);
    if (result != Success)
        return result;
    if (sensor == LIS3MDL_TEMP_EN_DISABLE)
        return NotMeasuredYet;
    *celsius = 25.0f + float(short(uint16_t(bytes[0] | bytes[1] << 8))) / 8.0f;
    return Success;
}
