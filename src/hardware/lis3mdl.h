#pragma once

#include "app/appstate.h"
#include "hardware/lis3mdlregs.h"

// The board's three-axis compass: initialised to power-down at 80 Hz and
// ±4 gauss, with rate and scale chosen by value and readings in milligauss.
// The supply monitor reads its temperature for the battery's; the heading
// comes from the GPS course.
class LIS3MDL : public LIS3MDL_Regs
{
public:
    // When the bus is opened and the chip set up: at construction, or when
    // the run state reaches Initialize (the global compass: so that a program
    // touches no device before it has chosen its system paths).
    enum Start { AtConstruction, AtInitialize };

    LIS3MDL(unsigned char bus, DeviceAddress address = AddressSA1Low,
            std::unique_ptr<I2cBus> link = I2cBus::createDefault(), Start start = AtConstruction);

    ~LIS3MDL() override;

    // Opens the bus and sets the chip up at Initialize, when not open yet.
    void slotAppState(AppState::RunState state);

    // Checks the chip's identity and sets it up, stopping at the first
    // failure: 0, -1 without a bus, or the failing status code.
    int initialize();
    int initStatus() const { return m_initStatus; }
    bool isInitalized() const { return m_initStatus == Success; }

    int Enable();
    int Disable();
    int ReadID(unsigned char *id);

    // The slowest rate of at least hz (80 Hz above 40).
    int SetOutputDataRate(float hz);
    int GetOutputDataRate(float *hz);
    // The smallest range of at least ±gauss (±16 above 12).
    int SetFullScale(float gauss);
    int GetFullScale(float *gauss);
    // Milligauss per count at the current range.
    int GetSensitivity(float *milligaussPerCount);

    // X, Y, Z as signed counts, low byte first.
    int GetAxesRaw(short *xyz);
    // X, Y, Z in milligauss, truncated toward zero.
    int GetAxes(int *xyz);

    // The chip's own temperature in degrees Celsius: 8 counts a degree, 0
    // at 25 (typical, untrimmed: a few degrees either way). Switches the
    // sensor on and, while the chip rests powered down, asks for one
    // conversion that the next call reads; so the first call, with the
    // sensor still off, gives NotMeasuredYet.
    static constexpr int NotMeasuredYet = -1104;
    int GetTemperature(float *celsius);

private:
    int fullScaleIndex(int *index);

    int m_initStatus;
    QMetaObject::Connection m_startConnection;
};

extern LIS3MDL _magnetometer;
