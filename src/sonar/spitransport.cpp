#include "spitransport.h"

#ifdef ORDO_DEVICE_BUILD
#include "spidevtransport.h"
#else
#include "emulatedfrontend.h"
#endif

// The transport is chosen at compile time: the spidev device in a device build, otherwise an
// emulated front-end with its default seed that sleeps in real time.
std::unique_ptr<SpiTransport> SpiTransport::createDefault()
{
#ifdef ORDO_DEVICE_BUILD
    return std::make_unique<SpidevTransport>();
#else
    return std::make_unique<EmulatedFrontEnd>(EmulatedFrontEnd::defaultSeed,
                                              EmulatedFrontEnd::realSleep);
#endif
}
