#pragma once

#include "randomintgenerator.h"

// Hands out the same random number for a random number of calls, then a new
// one: a value that wanders in steps rather than on every call.
class RandomIntRoulette
{
public:
    // The generator is not owned and must outlive the roulette.
    RandomIntRoulette(RandomIntGenerator *generator, int current, unsigned minCalls,
                      unsigned maxCalls);

    int next();

    int current() const { return m_current; }
    unsigned minCallsBetweenNewNumber() const { return m_minCalls; }
    void setMinCallsBetweenNewNumber(unsigned calls) { m_minCalls = calls; }
    unsigned maxCallsBetweenNewNumber() const { return m_maxCalls; }
    void setMaxCallsBetweenNewNumber(unsigned calls) { m_maxCalls = calls; }

private:
    RandomIntGenerator *m_generator;
    int m_current;
    int m_countdown = 0;
    unsigned m_minCalls;
    unsigned m_maxCalls;
};
