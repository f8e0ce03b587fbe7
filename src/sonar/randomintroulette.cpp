/*
 * Keeps one value for a random run of calls. The run length and the new value both come from the
 * same borrowed generator.
 */
#include "randomintroulette.h"

RandomIntRoulette::RandomIntRoulette(RandomIntGenerator *generator, int current, unsigned minCalls,
                                     unsigned maxCalls)
    : m_generator(generator)
    , m_current(current)
    , m_minCalls(minCalls)
    , m_maxCalls(maxCalls)
{
}

int RandomIntRoulette::next()
{
    // The countdown starts at 0, so the first call replaces the value passed to the constructor
    // straight away.
    if (--m_countdown < 1) {
        m_countdown = m_generator->NextWithMinMax(int(m_minCalls), int(m_maxCalls));
        m_current = m_generator->next();
    }
    return m_current;
}
