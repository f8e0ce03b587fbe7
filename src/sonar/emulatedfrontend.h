#pragma once

#include "spitransport.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class LakeModel;

// The hardware's side of the front-end protocol, for the desktop and the
// tests. It checks each command (fixed bytes, checksum, transfer count and
// decimation; a bad command gets no sync), takes n, D and m from it, keeps
// the front-end busy for the acquisition time, then answers a few noise
// bytes, the 0x7F 0x7F sync and m echo bytes drawn from a scene, and expects
// the 0xEC 0xEC 0xEC trailer. Time is the emulator's own: every wait of the
// link advances it, and an optional sleep function makes it real.
//
// With a lake (the desktop's), each ping's bottom, hardness, relief and fish
// come from the lake under the position last given; the scene's other
// values (noise, spikes, second echo) stay.
class EmulatedFrontEnd : public SpiTransport
{
public:
    static constexpr uint32_t defaultSeed = 0x5EA1CE;
    static constexpr unsigned maxFish = 4;
    // One byte at 1.6 MHz.
    static constexpr unsigned byteMicroseconds = 5;

    struct Fish
    {
        float depth = 0.0f; // metres
        float strength = 0.0f; // echo strength 0..127; 0 = no fish
    };

    struct Scene
    {
        float bottomDepth = 7.3f; // metres; 0 = no bottom within reach
        float hardness = 0.6f; // 0 soft mud .. 1 rock
        float texture = 0.05f; // metres of relief under the drifting hole
        bool secondEcho = true; // the bottom echo bounced off the ice and back
        // Mean strength of the receiver noise: at the default sensitivity about
        // one cell in a thousand reaches the display's faintest colour.
        float noiseFloor = 0.9f;
        float fishChance = 0.003f; // chance per ping and fish that one swims in
        unsigned spikesPerPing = 0; // pulses of another sonar nearby
        std::array<Fish, maxFish> fish {}; // targets that stay put
        bool fishNearBottom = false; // fish swim in within 2.5 m of the bottom
    };

    enum class Failure { None, DeviceMissing, ConfigurationRefused, NoSync, ShortRead };

    using SleepFunction = void (*)(unsigned microseconds);
    static void realSleep(unsigned microseconds);

    explicit EmulatedFrontEnd(uint32_t seed = defaultSeed, SleepFunction sleep = nullptr);

    // Set before the sonar thread starts; the front-end keeps the lake as
    // long as it pings, which is to the end of the program.
    void setLake(std::shared_ptr<const LakeModel> lake) { m_lake = std::move(lake); }
    // Where the hole is, in 1e-7 degrees (the GPS fix); any thread.
    void setPosition(int32_t latitude, int32_t longitude);
    // The scene the next ping sees: the set one, or the lake's at the position.
    Scene currentScene() const;

    Scene &scene() { return m_scene; }
    void setScene(const Scene &scene) { m_scene = scene; }
    Failure failure() const { return m_failure; }
    void setFailure(Failure failure) { m_failure = failure; }

    // What the emulator saw of the protocol.
    unsigned openAttempts() const { return m_openAttempts; }
    unsigned commandsAccepted() const { return m_commandsAccepted; }
    unsigned commandsRejected() const { return m_commandsRejected; }
    unsigned protocolErrors() const { return m_protocolErrors; }
    unsigned lastSamples() const { return m_n; }
    unsigned lastDecimation() const { return m_decimation; }
    unsigned lastTransferCount() const { return m_transferCount; }
    unsigned lastAcquisitionMicroseconds() const { return m_acquisitionMicroseconds; }
    uint64_t elapsedMicroseconds() const { return m_clock; }
    // Start of the bottom echo in the last answer, in raw cells (0 = none).
    uint32_t lastBottomCell() const { return m_bottomCell; }

    int open() override;
    bool isOpen() const override { return m_open; }
    int handle() const override { return m_open ? fakeDescriptor : 0; }
    int write(const uint8_t *data, unsigned length) override;
    int read(uint8_t *data, unsigned length) override;
    void sleepMicroseconds(unsigned microseconds) override;

private:
    enum class State { Idle, Rejected, Acquiring, Responding, AwaitingTrailer };
    static constexpr int fakeDescriptor = 3;
    static constexpr unsigned maxPreamble = 12;
    static constexpr unsigned maxResponse = maxPreamble + 2 + 1536;

    struct SwimmingFish
    {
        Fish fish;
        float drift = 0.0f; // metres per ping
        unsigned pingsLeft = 0;
    };

    static constexpr uint64_t noPosition = ~uint64_t(0);

    bool acceptCommand(const uint8_t *command);
    void prepareResponse();
    void renderEcho(uint8_t *echo, const Scene &scene);
    void moveFish(const Scene &scene);
    uint8_t noiseByte();
    uint32_t random();
    float uniform(); // 0 <= x < 1

    Scene m_scene;
    std::shared_ptr<const LakeModel> m_lake;
    std::atomic<uint64_t> m_position { noPosition }; // latitude high, longitude low
    Failure m_failure = Failure::None;
    SleepFunction m_sleep;
    uint64_t m_rng;
    bool m_open = false;
    State m_state = State::Idle;
    uint64_t m_clock = 0;
    uint64_t m_readyAt = 0;
    unsigned m_openAttempts = 0;
    unsigned m_commandsAccepted = 0;
    unsigned m_commandsRejected = 0;
    unsigned m_protocolErrors = 0;
    unsigned m_n = 0;
    unsigned m_decimation = 1;
    unsigned m_transferCount = 0;
    unsigned m_gain = 0;
    unsigned m_acquisitionMicroseconds = 0;
    unsigned m_pings = 0;
    uint32_t m_bottomCell = 0;
    std::array<uint32_t, 16> m_spikeCells {};
    std::array<uint32_t, 16> m_previousSpikeCells {};
    std::array<SwimmingFish, maxFish> m_swimming {};
    uint8_t m_response[maxResponse] = {};
    unsigned m_responseLength = 0;
    unsigned m_responsePosition = 0;
};
