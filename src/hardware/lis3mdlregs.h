/*
 * Names the compass chip's registers and each field's codes, and gives every field one-line
 * accessors that pass its register and mask to readField or writeField. Both helpers sit on the
 * inherited readReg and writeReg, so a field read costs one register read and a field write costs
 * a read and a write. A read comes back with the field's bits in place, so it compares directly
 * with an enumerator. Data spanning several registers (axes, temperature, threshold) goes through
 * byte-array calls that walk consecutive addresses.
 */
#pragma once

#include "hardware/lis3mdli2c.h"

// The compass chip's register fields, named as in its datasheet. Each field's
// codes are its bits in place. A write replaces only its field (read, modify,
// write); a read gives the field's bits unshifted.
class LIS3MDL_Regs : public LIS3MDL_I2C
{
public:
    // Status codes; every operation returns one of them or a negative errno.
    static constexpr int Success = 0;
    // Driver codes start at -1101, far below -1 for a short transfer and any negative errno passed
    // up from the bus, so a caller can tell which layer failed.
    static constexpr int NullPointer = -1101;
    static constexpr int UnknownCode = -1102;
    static constexpr int WrongIdentity = -1103;

    // The byte WHO_AM_I should hold on this chip; RegisterFileBus starts its WHO_AM_I register
    // with the same value, so the desktop build passes the identity check.
    static constexpr unsigned char identity = 0x3D;

    // Only the addresses the accessors need are named. OUT_X_L and TEMP_OUT_L start runs of six
    // and two bytes that readRegisters reaches by adding to the address, so the other axis and
    // temperature bytes have no names here.
    enum Register : unsigned char {
        WHO_AM_I = 0x0F,
        CTRL_REG1 = 0x20,
        CTRL_REG2 = 0x21,
        CTRL_REG3 = 0x22,
        CTRL_REG4 = 0x23,
        CTRL_REG5 = 0x24,
        STATUS_REG = 0x27,
        OUT_X_L = 0x28,
        TEMP_OUT_L = 0x2E,
        INT_CFG = 0x30,
        INT_SRC = 0x31,
        INT_THS_L = 0x32,
    };

    // CTRL_REG1
    enum LIS3MDL_TEMP_EN_t { LIS3MDL_TEMP_EN_DISABLE = 0x00, LIS3MDL_TEMP_EN_ENABLE = 0x80 };
    // Bits 0x60 of CTRL_REG1 set the X and Y axes' mode; the Z axis takes the same four steps from
    // OMZ in CTRL_REG4, two bits lower.
    enum LIS3MDL_OM_t {
        LIS3MDL_OM_LOW_POWER = 0x00,
        LIS3MDL_OM_MEDIUM_PERFORMANCE = 0x20,
        LIS3MDL_OM_HIGH_PERFORMANCE = 0x40,
        LIS3MDL_OM_ULTRA_HIGH_PERFORMANCE = 0x60,
    };
    // Bits 0x1C: each code is the rate's step times 4, and each step doubles the rate. Example: 10
    // Hz is step 4 of 0 to 7, so its code is 4 × 4 = 0x10, the value RegisterFileBus starts
    // CTRL_REG1 with.
    enum LIS3MDL_DO_t {
        LIS3MDL_DO_0_625Hz = 0x00,
        LIS3MDL_DO_1_25Hz = 0x04,
        LIS3MDL_DO_2_5Hz = 0x08,
        LIS3MDL_DO_5Hz = 0x0C,
        LIS3MDL_DO_10Hz = 0x10,
        LIS3MDL_DO_20Hz = 0x14,
        LIS3MDL_DO_40Hz = 0x18,
        LIS3MDL_DO_80Hz = 0x1C,
    };
    enum LIS3MDL_ST_t { LIS3MDL_ST_DISABLE = 0x00, LIS3MDL_ST_ENABLE = 0x01 };
    // CTRL_REG2
    enum LIS3MDL_FS_t {
        // Bits 0x60 of CTRL_REG2, 0x20 a step: ±4 gauss at 0x00, then ±8 and ±12, up to ±16 at
        // 0x60.
        LIS3MDL_FS_4_GAUSS = 0x00,
        LIS3MDL_FS_8_GAUSS = 0x20,
        LIS3MDL_FS_12_GAUSS = 0x40,
        LIS3MDL_FS_16_GAUSS = 0x60,
    };
    enum LIS3MDL_REBOOT_t { LIS3MDL_REBOOT_NO = 0x00, LIS3MDL_REBOOT_YES = 0x08 };
    enum LIS3MDL_SOFT_RST_t { LIS3MDL_SOFT_RST_NO = 0x00, LIS3MDL_SOFT_RST_YES = 0x04 };
    // CTRL_REG3
    enum LIS3MDL_LP_t { LIS3MDL_LP_DISABLE = 0x00, LIS3MDL_LP_ENABLE = 0x20 };
    enum LIS3MDL_SIM_t { LIS3MDL_SIM_4_WIRE = 0x00, LIS3MDL_SIM_3_WIRE = 0x04 };
    // Bits 0x03 of CTRL_REG3. Two codes carry power-down names, so a chip at rest may read as
    // either. RegisterFileBus starts the register at 0x03, so a comparison with
    // LIS3MDL_MD_POWER_DOWN alone would not match it.
    enum LIS3MDL_MD_t {
        LIS3MDL_MD_CONTINUOUS = 0x00,
        LIS3MDL_MD_SINGLE = 0x01,
        LIS3MDL_MD_POWER_DOWN = 0x02,
        LIS3MDL_MD_POWER_DOWN_2 = 0x03,
    };
    // CTRL_REG4
    enum LIS3MDL_OMZ_t {
        LIS3MDL_OMZ_LOW_POWER = 0x00,
        LIS3MDL_OMZ_MEDIUM_PERFORMANCE = 0x04,
        LIS3MDL_OMZ_HIGH_PERFORMANCE = 0x08,
        LIS3MDL_OMZ_ULTRA_HIGH_PERFORMANCE = 0x0C,
    };
    // Bit 0x02 of CTRL_REG4 swaps the output bytes; the axis reader takes the low byte first, so
    // its values hold only with LSB_AT_LOW.
    enum LIS3MDL_BLE_t { LIS3MDL_BLE_LSB_AT_LOW = 0x00, LIS3MDL_BLE_MSB_AT_LOW = 0x02 };
    // CTRL_REG5
    enum LIS3MDL_BDU_t { LIS3MDL_BDU_CONTINUOUS = 0x00, LIS3MDL_BDU_BLOCKED = 0x40 };
    // STATUS_REG
    enum LIS3MDL_ZYXOR_t { LIS3MDL_ZYXOR_NO = 0x00, LIS3MDL_ZYXOR_YES = 0x80 };
    enum LIS3MDL_ZOR_t { LIS3MDL_ZOR_NO = 0x00, LIS3MDL_ZOR_YES = 0x40 };
    enum LIS3MDL_YOR_t { LIS3MDL_YOR_NO = 0x00, LIS3MDL_YOR_YES = 0x20 };
    enum LIS3MDL_XOR_t { LIS3MDL_XOR_NO = 0x00, LIS3MDL_XOR_YES = 0x10 };
    enum LIS3MDL_ZYXDA_t { LIS3MDL_ZYXDA_NO = 0x00, LIS3MDL_ZYXDA_YES = 0x08 };
    enum LIS3MDL_ZDA_t { LIS3MDL_ZDA_NO = 0x00, LIS3MDL_ZDA_YES = 0x04 };
    enum LIS3MDL_YDA_t { LIS3MDL_YDA_NO = 0x00, LIS3MDL_YDA_YES = 0x02 };
    enum LIS3MDL_XDA_t { LIS3MDL_XDA_NO = 0x00, LIS3MDL_XDA_YES = 0x01 };
    // INT_CFG
    enum LIS3MDL_XIEN_t { LIS3MDL_XIEN_DISABLE = 0x00, LIS3MDL_XIEN_ENABLE = 0x80 };
    enum LIS3MDL_YIEN_t { LIS3MDL_YIEN_DISABLE = 0x00, LIS3MDL_YIEN_ENABLE = 0x40 };
    enum LIS3MDL_ZIEN_t { LIS3MDL_ZIEN_DISABLE = 0x00, LIS3MDL_ZIEN_ENABLE = 0x20 };
    enum LIS3MDL_IEA_t { LIS3MDL_IEA_LOW = 0x00, LIS3MDL_IEA_HIGH = 0x04 };
    enum LIS3MDL_LIR_t { LIS3MDL_LIR_LATCHED = 0x00, LIS3MDL_LIR_NOT_LATCHED = 0x02 };
    enum LIS3MDL_IEN_t { LIS3MDL_IEN_DISABLE = 0x00, LIS3MDL_IEN_ENABLE = 0x01 };
    // INT_SRC
    enum LIS3MDL_PTH_X_t { LIS3MDL_PTH_X_NO = 0x00, LIS3MDL_PTH_X_YES = 0x80 };
    enum LIS3MDL_PTH_Y_t { LIS3MDL_PTH_Y_NO = 0x00, LIS3MDL_PTH_Y_YES = 0x40 };
    enum LIS3MDL_PTH_Z_t { LIS3MDL_PTH_Z_NO = 0x00, LIS3MDL_PTH_Z_YES = 0x20 };
    enum LIS3MDL_NTH_X_t { LIS3MDL_NTH_X_NO = 0x00, LIS3MDL_NTH_X_YES = 0x10 };
    enum LIS3MDL_NTH_Y_t { LIS3MDL_NTH_Y_NO = 0x00, LIS3MDL_NTH_Y_YES = 0x08 };
    enum LIS3MDL_NTH_Z_t { LIS3MDL_NTH_Z_NO = 0x00, LIS3MDL_NTH_Z_YES = 0x04 };
    enum LIS3MDL_MROI_t { LIS3MDL_MROI_NO = 0x00, LIS3MDL_MROI_YES = 0x02 };
    enum LIS3MDL_INT_t { LIS3MDL_INT_NO = 0x00, LIS3MDL_INT_YES = 0x01 };

    using LIS3MDL_I2C::LIS3MDL_I2C;

    // Goes through readRegisters for one byte, so a null value gives NullPointer before the bus is
    // touched.
    int LIS3MDL_R_WHO_AM_I_(unsigned char *value);

    // clang-format off
    int LIS3MDL_W_TemperatureSensor(LIS3MDL_TEMP_EN_t v) { return writeField(CTRL_REG1, 0x80, v); }
    // Every mask in these pairs has an enumerator for each of its bit patterns, so a successful
    // read always yields a named code. A writer given a value with bits outside its mask has them
    // dropped by writeField.
    int LIS3MDL_R_TemperatureSensor(LIS3MDL_TEMP_EN_t *v) { return readField(CTRL_REG1, 0x80, v); }
    int LIS3MDL_W_OperatingModeXY(LIS3MDL_OM_t v) { return writeField(CTRL_REG1, 0x60, v); }
    int LIS3MDL_R_OperatingModeXY(LIS3MDL_OM_t *v) { return readField(CTRL_REG1, 0x60, v); }
    // Example: CTRL_REG1 at 0x90 with code 0x1C becomes 0x9C; the temperature bit and the other
    // fields are kept.
    int LIS3MDL_W_OutputDataRate(LIS3MDL_DO_t v) { return writeField(CTRL_REG1, 0x1C, v); }
    int LIS3MDL_R_OutputDataRate(LIS3MDL_DO_t *v) { return readField(CTRL_REG1, 0x1C, v); }
    int LIS3MDL_W_SelfTest(LIS3MDL_ST_t v) { return writeField(CTRL_REG1, 0x01, v); }
    int LIS3MDL_R_SelfTest(LIS3MDL_ST_t *v) { return readField(CTRL_REG1, 0x01, v); }

    int LIS3MDL_W_FullScale(LIS3MDL_FS_t v) { return writeField(CTRL_REG2, 0x60, v); }
    int LIS3MDL_R_FullScale(LIS3MDL_FS_t *v) { return readField(CTRL_REG2, 0x60, v); }
    int LIS3MDL_W_Reboot(LIS3MDL_REBOOT_t v) { return writeField(CTRL_REG2, 0x08, v); }
    int LIS3MDL_R_Reboot(LIS3MDL_REBOOT_t *v) { return readField(CTRL_REG2, 0x08, v); }
    int LIS3MDL_W_SoftRST(LIS3MDL_SOFT_RST_t v) { return writeField(CTRL_REG2, 0x04, v); }
    int LIS3MDL_R_SoftRST(LIS3MDL_SOFT_RST_t *v) { return readField(CTRL_REG2, 0x04, v); }

    int LIS3MDL_W_FastLowPowerXYZ(LIS3MDL_LP_t v) { return writeField(CTRL_REG3, 0x20, v); }
    int LIS3MDL_R_FastLowPowerXYZ(LIS3MDL_LP_t *v) { return readField(CTRL_REG3, 0x20, v); }
    int LIS3MDL_W_SerialInterfaceMode(LIS3MDL_SIM_t v) { return writeField(CTRL_REG3, 0x04, v); }
    int LIS3MDL_R_SerialInterfaceMode(LIS3MDL_SIM_t *v) { return readField(CTRL_REG3, 0x04, v); }
    int LIS3MDL_W_SystemOperatingMode(LIS3MDL_MD_t v) { return writeField(CTRL_REG3, 0x03, v); }
    int LIS3MDL_R_SystemOperatingMode(LIS3MDL_MD_t *v) { return readField(CTRL_REG3, 0x03, v); }

    int LIS3MDL_W_OperatingModeZ(LIS3MDL_OMZ_t v) { return writeField(CTRL_REG4, 0x0C, v); }
    int LIS3MDL_R_OperatingModeZ(LIS3MDL_OMZ_t *v) { return readField(CTRL_REG4, 0x0C, v); }
    int LIS3MDL_W_LittleBigEndianInversion(LIS3MDL_BLE_t v) { return writeField(CTRL_REG4, 0x02, v); }
    int LIS3MDL_R_LittleBigEndianInversion(LIS3MDL_BLE_t *v) { return readField(CTRL_REG4, 0x02, v); }

    int LIS3MDL_W_BlockDataUpdate(LIS3MDL_BDU_t v) { return writeField(CTRL_REG5, 0x40, v); }
    int LIS3MDL_R_BlockDataUpdate(LIS3MDL_BDU_t *v) { return readField(CTRL_REG5, 0x40, v); }

    // STATUS_REG has readers only. Each flag reader makes its own read of the whole register, so
    // checking several flags costs one register read apiece.
    int LIS3MDL_R_DataXYZOverrun(LIS3MDL_ZYXOR_t *v) { return readField(STATUS_REG, 0x80, v); }
    int LIS3MDL_R_DataZOverrun(LIS3MDL_ZOR_t *v) { return readField(STATUS_REG, 0x40, v); }
    int LIS3MDL_R_DataYOverrun(LIS3MDL_YOR_t *v) { return readField(STATUS_REG, 0x20, v); }
    int LIS3MDL_R_DataXOverrun(LIS3MDL_XOR_t *v) { return readField(STATUS_REG, 0x10, v); }
    int LIS3MDL_R_NewXYZData(LIS3MDL_ZYXDA_t *v) { return readField(STATUS_REG, 0x08, v); }
    int LIS3MDL_R_NewZData(LIS3MDL_ZDA_t *v) { return readField(STATUS_REG, 0x04, v); }
    int LIS3MDL_R_NewYData(LIS3MDL_YDA_t *v) { return readField(STATUS_REG, 0x02, v); }
    int LIS3MDL_R_NewXData(LIS3MDL_XDA_t *v) { return readField(STATUS_REG, 0x01, v); }

    int LIS3MDL_W_InterruptOnX(LIS3MDL_XIEN_t v) { return writeField(INT_CFG, 0x80, v); }
    int LIS3MDL_R_InterruptOnX(LIS3MDL_XIEN_t *v) { return readField(INT_CFG, 0x80, v); }
    int LIS3MDL_W_InterruptOnY(LIS3MDL_YIEN_t v) { return writeField(INT_CFG, 0x40, v); }
    int LIS3MDL_R_InterruptOnY(LIS3MDL_YIEN_t *v) { return readField(INT_CFG, 0x40, v); }
    int LIS3MDL_W_InterruptOnZ(LIS3MDL_ZIEN_t v) { return writeField(INT_CFG, 0x20, v); }
    int LIS3MDL_R_InterruptOnZ(LIS3MDL_ZIEN_t *v) { return readField(INT_CFG, 0x20, v); }
    int LIS3MDL_W_InterruptActive(LIS3MDL_IEA_t v) { return writeField(INT_CFG, 0x04, v); }
    int LIS3MDL_R_InterruptActive(LIS3MDL_IEA_t *v) { return readField(INT_CFG, 0x04, v); }
    int LIS3MDL_W_LatchInterruptRq(LIS3MDL_LIR_t v) { return writeField(INT_CFG, 0x02, v); }
    int LIS3MDL_R_LatchInterruptRq(LIS3MDL_LIR_t *v) { return readField(INT_CFG, 0x02, v); }
    int LIS3MDL_W_InterruptEnable(LIS3MDL_IEN_t v) { return writeField(INT_CFG, 0x01, v); }
    int LIS3MDL_R_InterruptEnable(LIS3MDL_IEN_t *v) { return readField(INT_CFG, 0x01, v); }

    // INT_SRC has writers too; each first reads INT_SRC and writes back its other flags as they
    // were read.
    int LIS3MDL_W_PositiveThresholdFlagX(LIS3MDL_PTH_X_t v) { return writeField(INT_SRC, 0x80, v); }
    int LIS3MDL_R_PositiveThresholdFlagX(LIS3MDL_PTH_X_t *v) { return readField(INT_SRC, 0x80, v); }
    int LIS3MDL_W_PositiveThresholdFlagY(LIS3MDL_PTH_Y_t v) { return writeField(INT_SRC, 0x40, v); }
    int LIS3MDL_R_PositiveThresholdFlagY(LIS3MDL_PTH_Y_t *v) { return readField(INT_SRC, 0x40, v); }
    int LIS3MDL_W_PositiveThresholdFlagZ(LIS3MDL_PTH_Z_t v) { return writeField(INT_SRC, 0x20, v); }
    int LIS3MDL_R_PositiveThresholdFlagZ(LIS3MDL_PTH_Z_t *v) { return readField(INT_SRC, 0x20, v); }
    int LIS3MDL_W_NegativeThresholdFlagX(LIS3MDL_NTH_X_t v) { return writeField(INT_SRC, 0x10, v); }
    int LIS3MDL_R_NegativeThresholdFlagX(LIS3MDL_NTH_X_t *v) { return readField(INT_SRC, 0x10, v); }
    int LIS3MDL_W_NegativeThresholdFlagY(LIS3MDL_NTH_Y_t v) { return writeField(INT_SRC, 0x08, v); }
    int LIS3MDL_R_NegativeThresholdFlagY(LIS3MDL_NTH_Y_t *v) { return readField(INT_SRC, 0x08, v); }
    int LIS3MDL_W_NegativeThresholdFlagZ(LIS3MDL_NTH_Z_t v) { return writeField(INT_SRC, 0x04, v); }
    int LIS3MDL_R_NegativeThresholdFlagZ(LIS3MDL_NTH_Z_t *v) { return readField(INT_SRC, 0x04, v); }
    int LIS3MDL_W_MagneticFieldOverflow(LIS3MDL_MROI_t v) { return writeField(INT_SRC, 0x02, v); }
    int LIS3MDL_R_MagneticFieldOverflow(LIS3MDL_MROI_t *v) { return readField(INT_SRC, 0x02, v); }
    int LIS3MDL_W_InterruptFlag(LIS3MDL_INT_t v) { return writeField(INT_SRC, 0x01, v); }
    int LIS3MDL_R_InterruptFlag(LIS3MDL_INT_t *v) { return readField(INT_SRC, 0x01, v); }
    // clang-format on

    // OUT_X_L .. OUT_Z_H, one register read each: six bytes.
    int LIS3MDL_Get_Magnetic(unsigned char *buff);
    // TEMP_OUT_L, TEMP_OUT_H.
    int LIS3MDL_Get_Temperature(unsigned char *buff);
    // INT_THS_L, INT_THS_H.
    int LIS3MDL_Set_MagneticThreshold(unsigned char *buff);
    // Reads INT_THS_L and INT_THS_H into buff, low byte first. The setter writes them one register
    // at a time, so a failure on the high byte leaves the low one already changed.
    int LIS3MDL_Get_MagneticThreshold(unsigned char *buff);

private:
    // Keeps the register's bits outside mask and takes the code's bits inside it; a failed read
    // returns its code and writes nothing.
    int writeField(Register reg, unsigned char mask, unsigned char code);
    // A null code gives NullPointer before any bus access; on a failed read *code is left
    // unchanged and the read's status is returned.
    template<typename Code> int readField(Register reg, unsigned char mask, Code *code)
    {
        if (!code)
            return NullPointer;
        unsigned char value = 0;
        const int result = readReg(reg, &value);
        if (result == Success)
            *code = Code(value & mask);
        return result;
    }
    // Reads count registers from first upward, one readReg each, stopping at the first failure
    // with earlier bytes already in buff; count 0 reads nothing and succeeds.
    int readRegisters(Register first, unsigned char *buff, unsigned count);
};
