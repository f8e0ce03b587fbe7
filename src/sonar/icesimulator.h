#pragma once

#include "randomintgenerator.h"
#include "simulatedreflector.h"

class SonarPingBuffer;

// The ice-fishing demonstration scene: a fixed bottom, a lure let down
// through the hole and jigged, and a fish that rises to it, strikes and goes,
// over and over. Depths are in feet inside; pings report metres.
class SonarIceSimulator
{
public:
    enum State {
        Lowering = 0,
        Resting = 1,
        RaisingToBottom = 2,
        RaisingAboveBottom = 3,
        JiggingFishSlow = 4,
        JiggingFishClosing = 5,
        FishOn = 6,
        ReelingIn = 7,
        Hidden = 8,
    };
    enum JigState { JigPause = 0, JigLift = 1, JigDrop = 2 };

    static constexpr float bottomFeet = 24.6f;
    static constexpr float surfaceLineFeet = 1.6f;
    static constexpr float fishStartFeet = 25.5f;
    static constexpr float minFishStrength = 26.0f;
    static constexpr float maxFishStrength = 107.0f;

    SonarIceSimulator();
    SonarIceSimulator(const SonarIceSimulator &) = delete;
    SonarIceSimulator &operator=(const SonarIceSimulator &) = delete;

    void initializeSimulator();
    // One ping into the record, whose numSamples the caller has set; dt is
    // the time step of this ping (smaller at faster ping rates). Returns the
    // bottom depth in metres.
    float next(SonarPingBuffer *ping, float dt);

    int state() const { return m_state; }
    bool lureAndFishVisible() const { return m_lureAndFishVisible == 1; }
    float line() const { return m_line; }
    int jigState() const { return m_jigState; }
    float jigHeight() const { return m_jigHeight; }
    float jigTop() const { return m_jigBase + m_jigExtra; }
    const SimulatedReflector &bottom() const { return m_bottom; }
    const SimulatedReflector &lure() const { return m_lure; }
    const SimulatedReflector &fish() const { return m_fish; }

    void bottom_Init();
    void fish_Init();
    void lure_Init();
    void bottom_Next(uint8_t *samples, unsigned numSamples);
    void fish_Next(uint8_t *samples, unsigned numSamples);
    void lure_Next(uint8_t *samples, unsigned numSamples);
    void jigLure(float dt);
    void wanderLure(float amplitude, float rate);
    void fishChaseLure(float rate);

private:
    void stepScene(float dt);

    SimulatedReflector m_bottom;
    float m_line = surfaceLineFeet;
    SimulatedReflector m_lure;
    int m_jigState = JigPause;
    float m_jigBase = 2.0f;
    float m_jigExtra = 0.0f;
    float m_jigHeight = 0.0f;
    int m_jigPause = 50;
    RandomIntGenerator m_jigPauseRandom { 10, 50, 8959834 };
    RandomIntGenerator m_wanderRandom { -100, 100, 9346 };
    float m_wanderOffset = 0.0f;
    float m_wanderTarget = 0.061f;
    SimulatedReflector m_fish;
    int m_state = Hidden;
    int m_wait = 0;
    RandomIntGenerator m_waitRandom { 90, 200, 4834 };
    int m_lureAndFishVisible = 0;
};
