/*
 * Drives the ice-fishing demo one ping at a time. next() clears the record and advances the
 * stepScene() state machine, which moves the line, the lure and the fish. The bottom reflector
 * then writes its echo into the samples, and the lure and fish reflectors do the same while they
 * are visible. The lure's depth is recomputed on every ping from the line, the jig height and the
 * wander offset, and the fish only ever moves toward the lure. The scene's own three generators
 * start from fixed seeds.
 */
#include "icesimulator.h"

#include "pingbuffer.h"

#include <cmath>

// Simulated pings are reference data: identical on every machine, so no
// multiply-add is fused into one rounding where the processor could.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace {
// Every reflector starts with the bottom's settings; init() then gives each
// its own (noise stays -1..1 for all three).
constexpr int reflectorNoise = 3;

SimulatedReflector bottomLike()
{
    return { SonarIceSimulator::bottomFeet,
             1.0f,
             120.0f,
             1.13f,
             0.9916f,
             reflectorNoise,
             2.2f,
             6,
             23509,
             80,
             120 };
}
} // namespace

SonarIceSimulator::SonarIceSimulator()
    : m_bottom(bottomLike())
    , m_lure(bottomLike())
    , m_fish(bottomLike())
{
    initializeSimulator();
}

void SonarIceSimulator::initializeSimulator()
{
    m_lureAndFishVisible = 0;
    m_state = Hidden;
    // Hidden counts this down once per ping, so with m_waitRandom's 90..200 the lure and fish stay
    // off the screen for that many pings.
    m_wait = m_waitRandom.next();
    bottom_Init();
    fish_Init();
    lure_Init();
}

void SonarIceSimulator::bottom_Init()
{
    m_bottom.init(bottomFeet, 1.0f, 120.0f, 1.13f, 0.9916f, reflectorNoise, 2.2f, 6, 23509, 80,
                  120);
}

void SonarIceSimulator::fish_Init()
{
    // The fish starts at 25.5 ft, below the 24.6 ft bottom, and at the weakest echo fish_Next
    // allows.
    m_fish.init(fishStartFeet, 8.0f, minFishStrength, 1.25f, 0.89f, reflectorNoise, 1.5f, 4, 0, 9,
                30);
}

void SonarIceSimulator::lure_Init()
{
    // The lure starts at the current line depth. lure_Next sets its depth again on every ping in
    // any case.
    m_lure.init(m_line, 8.0f, 21.0f, 1.25f, 0.89f, reflectorNoise, 1.5f, 4, 0, 9, 30);
}

float SonarIceSimulator::next(SonarPingBuffer *ping, float dt)
{
    // Clearing first means nothing of the slot's previous ping is left under the new echoes.
    ping->clearSamples();
    // The scene moves before any echo is drawn, so the echoes show this ping's positions.
    stepScene(dt);
    const unsigned numSamples = ping->numSamples();
    bottom_Next(ping->samples, numSamples);
    if (m_lureAndFishVisible == 1) {
        lure_Next(ping->samples, numSamples);
        fish_Next(ping->samples, numSamples);
    }
    // Feet to metres, e.g. 24.6 ft * 0.3048 = 7.498 m.
    return m_bottom.depth() * 0.3048f;
}

void SonarIceSimulator::stepScene(float dt)
{
    const float bottomDepth = m_bottom.depth();
    switch (m_state) {
    case Hidden:
        m_lureAndFishVisible = 0;
        // With the decrement done first, a wait of 1 brings the lure in on this very ping.
        if (--m_wait < 1) {
            m_line = surfaceLineFeet;
            // The fish goes back below the bottom for each new round.
            m_fish.setDepth(fishStartFeet);
            m_lureAndFishVisible = 1;
            m_state = Lowering;
        }
        break;
    case Lowering:
        // Example with dt 1 and a 24.6 ft bottom: the line goes from 1.6 ft to beyond 26.6 ft in
        // 358 pings.
        m_line += 0.07f * dt;
        wanderLure(0.7f, 0.06f * dt);
        if (m_line > bottomDepth + 2.0f) {
            m_wait = m_waitRandom.next();
            m_state = Resting;
        }
        break;
    case Resting:
        wanderLure(0.1f, 0.06f * dt);
        if (--m_wait < 1)
            m_state = RaisingToBottom;
        break;
    case RaisingToBottom:
        // The offset is zeroed so that the lure follows the line exactly while it rises.
        m_wanderOffset = 0.0f;
        // The line closes 3% of the gap on each ping, whatever dt is. A 2 ft gap falls below 0.01
        // ft after about 174 pings.
        m_line = 0.97f * m_line + 0.03f * bottomDepth;
        fishChaseLure(0.002f * dt);
        if (std::fabs(bottomDepth - m_line) < 0.01f)
            m_state = JiggingFishSlow;
        break;
    case RaisingAboveBottom:
        m_wanderOffset = 0.0f;
        // The same approach closes 8% per ping, toward a point 1.5 ft above the bottom.
        m_line = 0.92f * m_line + 0.08f * (bottomDepth - 1.5f);
        fishChaseLure(0.004f * dt);
        if (std::fabs((bottomDepth - 1.5f) - m_line) < 0.01f)
            m_state = JiggingFishClosing;
        break;
    case JiggingFishSlow:
        jigLure(dt);
        wanderLure(0.5f, 0.01f * dt);
        fishChaseLure(0.004f * dt);
        // A larger depth is deeper, so this switch happens once the fish has risen more than 0.25
        // ft above the lure.
        if (m_lure.depth() - m_fish.depth() > 0.25f)
            m_state = RaisingAboveBottom;
        break;
    case JiggingFishClosing:
        jigLure(dt);
        wanderLure(0.3f, 0.01f * dt);
        fishChaseLure(0.01f * dt);
        if (std::fabs(m_lure.depth() - m_fish.depth()) < 0.1f) {
            // The wait is a fifth of 90..200, so the fish stays on for 18..40 pings.
            m_wait = m_waitRandom.next() / 5;
            m_state = FishOn;
        }
        break;
    case FishOn:
        if (--m_wait < 1)
            m_state = ReelingIn;
        break;
    case ReelingIn:
        m_line -= 0.2f * dt;
        wanderLure(0.7f, 0.06f * dt);
        // With dt 1 the fish halves its distance to the lure on every ping.
        fishChaseLure(0.5f * dt);
        if (m_line < surfaceLineFeet) {
            m_wait = m_waitRandom.next();
            m_state = Hidden;
        }
        break;
    default:
        break;
    }
}

void SonarIceSimulator::bottom_Next(uint8_t *samples, unsigned numSamples)
{
    m_bottom.next(samples, numSamples);
}

void SonarIceSimulator::lure_Next(uint8_t *samples, unsigned numSamples)
{
    // A positive jig height lifts the lure above the end of the line.
    m_lure.setDepth(m_line - m_jigHeight + m_wanderOffset);
    m_lure.next(samples, numSamples);
}

void SonarIceSimulator::fish_Next(uint8_t *samples, unsigned numSamples)
{
    // The higher the fish swims, the stronger its echo.
    float strength = (fishStartFeet - m_fish.depth()) * 35.0f;
    if (strength < minFishStrength)
        strength = minFishStrength;
    else if (strength > maxFishStrength)
        strength = maxFishStrength;
    m_fish.setMaximumReflectivity(strength);
    m_fish.next(samples, numSamples);
}

void SonarIceSimulator::fishChaseLure(float rate)
{
    // A rate of 0 holds the fish where it is, and a rate of 1 puts it on the lure.
    m_fish.setDepth((1.0f - rate) * m_fish.depth() + rate * m_lure.depth());
}

void SonarIceSimulator::wanderLure(float amplitude, float rate)
{
    if (std::fabs(m_wanderOffset - m_wanderTarget) < 0.01f)
        m_wanderTarget = float(m_wanderRandom.next()) * 0.01f * amplitude;
    m_wanderOffset = rate * m_wanderTarget + (1.0f - rate) * m_wanderOffset;
}

void SonarIceSimulator::jigLure(float dt)
{
    // k lies in -1..1. Drawing it from m_wanderRandom on every call also moves the wander sequence
    // along.
    const float k = float(m_wanderRandom.next()) * 0.01f;
    const float top = m_jigBase + m_jigExtra;
    const float gap = top - m_jigHeight;
    switch (m_jigState) {
    case JigLift:
        // The lift closes a (0.17 + 0.1k) * dt share of the gap until less than 0.1 ft is left.
        if (gap > 0.1f)
            m_jigHeight += (0.17f + 0.1f * k) * gap * dt;
        else
            m_jigState = JigDrop;
        break;
    case JigPause:
        if (--m_jigPause < 1) {
            m_jigState = JigLift;
            // The top is 2 ft plus 0.5k, so each lift peaks somewhere between 1.5 and 2.5 ft.
            m_jigExtra = 0.5f * k;
        }
        break;
    case JigDrop:
        // Near the top the gap is small, so the drop starts slowly. Between 80% and 20% of the top
        // it falls by 0.05 ft per dt, and below that it decays by 10% per dt.
        if (m_jigHeight > 0.8f * top)
            m_jigHeight -= 0.1f * gap * dt;
        else if (m_jigHeight > 0.2f * top)
            m_jigHeight -= 0.05f * dt;
        else if (m_jigHeight > 0.01f * top)
            m_jigHeight -= 0.1f * m_jigHeight * dt;
        else {
            // The pause lasts 10..50 calls.
            m_jigPause = m_jigPauseRandom.next();
            m_jigState = JigPause;
        }
        break;
    default:
        break;
    }
}
