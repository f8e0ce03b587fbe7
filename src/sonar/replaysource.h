#pragma once

#include "spitransport.h"

#include <cstdint>

// A recording played back as the front-end: it answers the link's commands
// with the recorded echoes and decides itself how long each ping listens and
// when the next one is due.
class ReplaySource : public SpiTransport
{
public:
    // Sonar thread, before each ping: the raw samples of the next recorded
    // ping and the time until the one after. False when there is no ping now
    // (paused, or the recording is over); the period then says when to ask
    // again.
    virtual bool nextPing(unsigned *samples, uint32_t *periodUs) = 0;
};
