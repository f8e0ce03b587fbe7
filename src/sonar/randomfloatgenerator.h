#pragma once

#include "randomintgenerator.h"

// Uniform floats from the shared integer generator.
class RandomFloatGenerator
{
public:
    // A float in (0, 1].
    static float GetFloatRand()
    {
        return (float(RandomIntGenerator::GetUintRand()) + 1.0f) * 2.3283064e-10f;
    }
};
