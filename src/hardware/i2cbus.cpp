/*
 * The build flag alone picks the class; the caller owns the bus.
 */
#include "i2cbus.h"

#ifdef ORDO_DEVICE_BUILD
#include "i2cdevbus.h"
#else
#include "registerfilebus.h"
#endif

std::unique_ptr<I2cBus> I2cBus::createDefault()
{
#ifdef ORDO_DEVICE_BUILD
    return std::make_unique<I2cDevBus>();
#else
    return std::make_unique<RegisterFileBus>();
#endif
}
