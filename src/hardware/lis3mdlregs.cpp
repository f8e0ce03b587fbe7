/*
 * Builds the multi-register reads and the threshold write on the base class's one-byte register
 * calls, and gives the field writer its read-modify-write. Each loop stops at the first failing
 * register and returns its code, leaving earlier bytes already read or written.
 */
#include "lis3mdlregs.h"

int LIS3MDL_Regs::writeField(Register reg, unsigned char mask, unsigned char code)
{
    unsigned char value = 0;
    const int result = readReg(reg, &value);
    if (result != Success)
        return result;
    // Example: CTRL_REG2 at 0x68 with mask 0x60 and code 0x20 gives 0x68 & 0x9F = 0x08, then 0x08
    // | 0x20 = 0x28, so the 0x08 bit survives the range change.
    return writeReg(reg, (value & ~mask) | (code & mask));
}

int LIS3MDL_Regs::readRegisters(Register first, unsigned char *buff, unsigned count)
{
    if (!buff)
        return NullPointer;
    for (unsigned i = 0; i < count; ++i) {
        const int result = readReg(first + i, &buff[i]);
        if (result != Success)
            return result;
    }
    return Success;
}

int LIS3MDL_Regs::LIS3MDL_R_WHO_AM_I_(unsigned char *value)
{
    return readRegisters(WHO_AM_I, value, 1);
}

int LIS3MDL_Regs::LIS3MDL_Get_Magnetic(unsigned char *buff)
{
    return readRegisters(OUT_X_L, buff, 6);
}

int LIS3MDL_Regs::LIS3MDL_Get_Temperature(unsigned char *buff)
{
    return readRegisters(TEMP_OUT_L, buff, 2);
}

int LIS3MDL_Regs::LIS3MDL_Get_MagneticThreshold(unsigned char *buff)
{
    return readRegisters(INT_THS_L, buff, 2);
}

int LIS3MDL_Regs::LIS3MDL_Set_MagneticThreshold(unsigned char *buff)
{
    if (!buff)
        return NullPointer;
    for (unsigned i = 0; i < 2; ++i) {
        const int result = writeReg(INT_THS_L + i, buff[i]);
        if (result != Success)
            return result;
    }
    return Success;
}
