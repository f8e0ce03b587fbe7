/*
 * Plays the front-end's side of the link. write() takes a 19-byte command or the three-byte
 * trailer and moves a small state machine. read() advances the emulator's clock by each byte's
 * transfer time and, once the acquisition time has passed, builds the whole answer at once and
 * hands it out in pieces. acceptCommand() fixes the transfer count, decimation and acquisition
 * time that prepareResponse() and renderEcho() use, while currentScene() and moveFish() decide
 * what each ping sees. Every random choice comes from one seeded generator, so the same seed and
 * the same call order give the same bytes.
 */
#include "emulatedfrontend.h"

#include "lakemodel.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Depth to raw cells: the default 7.3 m bottom starts at about 623.7 cells.
constexpr float samplesPerMeter = 85.438f;
constexpr uint8_t syncByte = 0x7F;
constexpr uint8_t trailerByte = 0xEC;
constexpr unsigned commandLength = 19;
// m * D may not exceed this, and m must stay below maxTransfer.
constexpr unsigned maxSamples = 9216;
constexpr unsigned maxTransfer = 1536;
constexpr float pulseUnitsPerSecond = 193500.0f;
constexpr float samplesPerSecond = 62500.0f;
// The transducer rings for a few decimetres after the pulse.
constexpr float ringDownMeters = 0.4f;
// Spreading and absorption: echoes from far away come back weaker.
constexpr float spreadingMeters = 80.0f;
constexpr float absorptionMeters = 150.0f;
constexpr float fishWidthMeters = 0.05f;

float spreading(float meters)
{
    return std::exp(-meters / absorptionMeters) / (1.0f + meters / spreadingMeters);
}

// Clamping keeps the summed noise, ring-down, echoes and fish from wrapping; fractions are
// truncated.
uint8_t toStrength(float value)
{
    return uint8_t(std::clamp(value, 0.0f, 127.0f));
}

// An echo that starts at cell `start` and fades over `length` cells, as a
// front-end sample over raw cells first..last sees it (its strongest part).
float fadingEcho(float start, float amplitude, float length, float first, float last)
{
    // Nothing before the echo has started, and nothing for an amplitude of zero or below.
    if (amplitude <= 0.0f || last < start)
        return 0.0f;
    // Zero when the sample's cells straddle the start, so such a sample sees the full amplitude.
    const float behind = std::max(first, start) - start;
    return behind > 8.0f * length ? 0.0f : amplitude * std::exp(-behind / length);
}
} // namespace

void EmulatedFrontEnd::realSleep(unsigned microseconds)
{
    usleep(microseconds);
}

// Maps the 32-bit seed to the 64-bit generator state by one multiply and add.
EmulatedFrontEnd::EmulatedFrontEnd(uint32_t seed, SleepFunction sleep)
    : m_sleep(sleep)
    , m_rng(uint64_t(seed) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull)
{
}

// Both coordinates share one atomic word, so a reader never pairs the latitude of one call with
// the longitude of another.
void EmulatedFrontEnd::setPosition(int32_t latitude, int32_t longitude)
{
    m_position.store(uint64_t(uint32_t(latitude)) << 32 | uint32_t(longitude),
                     std::memory_order_relaxed);
}

EmulatedFrontEnd::Scene EmulatedFrontEnd::currentScene() const
{
    // Starts from the set scene, so noise, spikes, second echo and fixed fish carry over.
    Scene scene = m_scene;
    const LakeModel *lake = m_lake.get();
    const uint64_t position = m_position.load(std::memory_order_relaxed);
    if (!lake || position == noPosition)
        return scene;
    // Casting back through int32 restores the sign before scaling by 1e-7 to degrees.
    const LakeModel::Bottom bottom
        = lake->at(int32_t(uint32_t(position >> 32)) * 1e-7, int32_t(uint32_t(position)) * 1e-7);
    // A bottom no deeper than shoreDepth reads as no bottom within reach.
    scene.bottomDepth = bottom.depth > LakeModel::shoreDepth ? bottom.depth : 0.0f;
    scene.hardness = bottom.hardness;
    scene.texture = bottom.relief;
    // Fish hold on structure and come by seldom over the open mud.
    scene.fishChance = m_scene.fishChance * (0.2f + 8.0f * bottom.fish);
    // Over a lake, swimming fish always appear near the bottom.
    scene.fishNearBottom = true;
    return scene;
}

uint32_t EmulatedFrontEnd::random()
{
    // 64-bit linear congruential step, upper bits out: fixed across platforms.
    m_rng = m_rng * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(m_rng >> 32);
}

float EmulatedFrontEnd::uniform()
{
    // The top 24 bits scaled by 2^-24 give a value that is exact in float and never 1, which keeps
    // the log in renderEcho() finite.
    return float(random() >> 8) * (1.0f / 16777216.0f);
}

uint8_t EmulatedFrontEnd::noiseByte()
{
    // Never 0x7F, so noise cannot fake a sync.
    return uint8_t(random() % syncByte);
}

int EmulatedFrontEnd::open()
{
    ++m_openAttempts;
    // These failures refuse every open, but each attempt is still counted.
    if (m_failure == Failure::DeviceMissing || m_failure == Failure::ConfigurationRefused)
        return -1;
    m_open = true;
    return 0;
}

void EmulatedFrontEnd::sleepMicroseconds(unsigned microseconds)
{
    // The clock advances even without a sleep function, so tests run at full speed.
    m_clock += microseconds;
    if (m_sleep)
        m_sleep(microseconds);
}

int EmulatedFrontEnd::write(const uint8_t *data, unsigned length)
{
    if (!m_open || !data)
        return -1;
    // Each byte costs 5 µs: a command takes 95 µs.
    m_clock += uint64_t(length) * byteMicroseconds;
    // Any 19-byte write is taken as a command.
    if (length == commandLength) {
        if (m_state != State::Idle)
            ++m_protocolErrors; // the previous exchange was never closed
        if (acceptCommand(data)) {
            ++m_commandsAccepted;
            // Ready time counts from the end of the command's own bytes.
            m_readyAt = m_clock + m_acquisitionMicroseconds;
            m_state = State::Acquiring;
        } else {
            ++m_commandsRejected;
            // Reads then return noise without a sync until the trailer comes.
            m_state = State::Rejected;
        }
        return int(length);
    }
    const bool trailer
        = length == 3 && data[0] == trailerByte && data[1] == trailerByte && data[2] == trailerByte;
    // Anything but the exact trailer is an error, and so is a trailer sent before any answer could
    // exist.
    if (!trailer || m_state == State::Idle || m_state == State::Acquiring)
        ++m_protocolErrors;
    // A trailer always returns to Idle, even mid-answer, so the next command starts clean.
    if (trailer)
        m_state = State::Idle;
    return int(length);
}

int EmulatedFrontEnd::read(uint8_t *data, unsigned length)
{
    if (!m_open || !data)
        return -1;
    m_clock += uint64_t(length) * byteMicroseconds;
    // With no sleep calls, polling reads are what move the clock past the ready time; the answer
    // is built once, on the first read after it.
    if (m_state == State::Acquiring && m_clock >= m_readyAt) {
        prepareResponse();
        m_state = State::Responding;
    }
    switch (m_state) {
    case State::Rejected:
        for (unsigned i = 0; i < length; ++i)
            data[i] = noiseByte();
        return int(length);
    case State::Responding: {
        const unsigned left = m_responseLength - m_responsePosition;
        // Only reads longer than one byte are cut: 1550 bytes asked with 1550 left deliver 775,
        // and later reads give zeros.
        if (m_failure == Failure::ShortRead && length > 1) {
            // The transfer breaks off half way; the rest of the answer is lost.
            const unsigned delivered = std::min(length / 2, left);
            std::memcpy(data, m_response + m_responsePosition, delivered);
            m_state = State::AwaitingTrailer;
            return int(delivered);
        }
        // The tail of a read past the answer is zero-filled, yet the full length is returned: 20
        // bytes asked with 5 left give 5 bytes and 15 zeros.
        const unsigned copied = std::min(length, left);
        std::memcpy(data, m_response + m_responsePosition, copied);
        std::memset(data + copied, 0, length - copied);
        m_responsePosition += copied;
        if (m_responsePosition == m_responseLength)
            m_state = State::AwaitingTrailer;
        return int(length);
    }
    default:
        // Busy or idle: the data line stays low.
        std::memset(data, 0, length);
        return int(length);
    }
}

bool EmulatedFrontEnd::acceptCommand(const uint8_t *c)
{
    // Nine bytes must hold these values exactly.
    static constexpr uint8_t fixedIndex[] = { 0, 1, 4, 5, 6, 14, 15, 17, 18 };
    static constexpr uint8_t fixedValue[] = { 0x4A, 0x83, 0x36, 0xC4, 0xC1, 0, 0, 0, 0 };
    for (unsigned i = 0; i < sizeof fixedIndex; ++i) {
        if (c[fixedIndex[i]] != fixedValue[i])
            return false;
    }
    // Checksum is 0xA5 plus bytes 0 to 16 except 2 and 3, compared in 16 bits with byte 2 (low)
    // and byte 3 (high).
    unsigned sum = 0xA5;
    for (unsigned i = 0; i <= 16; ++i) {
        if (i != 2 && i != 3)
            sum += c[i];
    }
    if ((sum & 0xFFFF) != unsigned(c[2] | c[3] << 8))
        return false;

    const unsigned pulse = c[7];
    const unsigned beam = c[8];
    const unsigned m = unsigned(c[9] | c[10] << 8);
    const unsigned d = c[11];
    const bool narrow = c[16] == 1;
    // Example: m = 1536 fails the transfer limit, and m = 1535 with D = 7 gives 10745 samples,
    // over 9216. A rejected command leaves the previous m, D and gain in place.
    if (d < 1 || d > 7 || m < 1 || m >= maxTransfer || m * d > maxSamples || pulse < 4 || c[12] > 1
        || c[16] > 1 || (beam == 10) != narrow || (beam != 5 && beam != 7 && beam != 10))
        return false;

    m_transferCount = m;
    m_decimation = d;
    m_n = m * d;
    m_gain = c[13];
    m_acquisitionMicroseconds
        = unsigned((float(pulse) / pulseUnitsPerSecond + float(m_n) / samplesPerSecond) * 1.0e6f);
    return true;
}

void EmulatedFrontEnd::prepareResponse()
{
    ++m_pings;
    const Scene scene = currentScene();
    moveFish(scene);
    // One to twelve noise bytes come before the sync.
    const unsigned preamble = 1 + random() % maxPreamble;
    unsigned length = 0;
    if (m_failure == Failure::NoSync) {
        // All twelve bytes are noise, which is never 0x7F, so no sync is ever found and no echo
        // follows.
        for (; length < maxPreamble; ++length)
            m_response[length] = noiseByte();
    } else {
        for (; length < preamble; ++length)
            m_response[length] = noiseByte();
        m_response[length++] = syncByte;
        m_response[length++] = syncByte;
        renderEcho(m_response + length, scene);
        // Total length is at most 12 + 2 + 1535, within maxResponse.
        length += m_transferCount;
    }
    m_responseLength = length;
    m_responsePosition = 0;
}

void EmulatedFrontEnd::moveFish(const Scene &scene)
{
    // Without a bottom, fish move in a 12 m column.
    const float bottom = scene.bottomDepth > 0.0f ? scene.bottomDepth : 12.0f;
    for (SwimmingFish &s : m_swimming) {
        if (s.pingsLeft) {
            --s.pingsLeft;
            // Kept between 0.6 m and 0.2 m above the bottom.
            s.fish.depth = std::clamp(s.fish.depth + s.drift, 0.6f, std::max(0.6f, bottom - 0.2f));
        } else if (uniform() < scene.fishChance && bottom > 1.5f) {
            // Example: a 4 m bottom puts a near-bottom fish between 3.7 m and 1.7 m.
            s.fish.depth = scene.fishNearBottom
                ? bottom - 0.3f - uniform() * std::min(2.5f, 0.5f * bottom)
                : 1.0f + uniform() * (bottom - 1.3f);
            s.fish.strength = 25.0f + 60.0f * uniform();
            s.drift = 0.02f * (uniform() - 0.5f);
            s.pingsLeft = 30 + random() % 120;
        } else {
            // Strength 0 marks the slot empty; renderEcho() skips it.
            s.fish.strength = 0.0f;
        }
    }
}

void EmulatedFrontEnd::renderEcho(uint8_t *echo, const Scene &s)
{
    // Gain byte 10 gives 1.0.
    const float gain = 0.5f + float(m_gain) / 20.0f;

    // The hole drifts a little over the bottom's relief from ping to ping.
    const float phase = float(m_pings) * 0.02f;
    // The two sines peak at 1.2 together, so relief stays within plus or minus the texture.
    const float relief
        = s.texture * (0.8f * std::sin(phase) + 0.4f * std::sin(2.7f * phase + 1.0f)) / 1.2f;
    const float depth = s.bottomDepth > 0.0f
        ? s.bottomDepth + relief + s.texture * 0.2f * (uniform() - 0.5f)
        : 0.0f;
    // Varies amplitude by up to 15% either way once texture reaches 0.05 m, less on smoother
    // bottoms.
    const float roughness = 1.0f + 0.3f * std::min(1.0f, s.texture / 0.05f) * (uniform() - 0.5f);
    const float hardness = std::clamp(s.hardness, 0.0f, 1.0f);
    const float bottomStart = depth * samplesPerMeter;
    // Hardness 0.6, gain 1.0 and depth 7.3 m give 96.2 × 0.873, about 84.
    const float bottomAmplitude
        = depth > 0.0f ? (50.0f + 77.0f * hardness) * gain * spreading(depth) * roughness : 0.0f;
    // Softer bottoms fade longer: hardness 0.6 gives 0.32 m, about 27.3 cells.
    const float bottomLength = (0.12f + 0.5f * (1.0f - hardness)) * samplesPerMeter;
    // The second echo sits at twice the depth, is weaker by 0.15 + 0.3 × hardness and by the extra
    // travel, and fades 1.5 times as long.
    const float secondAmplitude = s.secondEcho && depth > 0.0f
        ? bottomAmplitude * (0.15f + 0.3f * hardness) * spreading(2 * depth) / spreading(depth)
        : 0.0f;
    m_bottomCell = depth > 0.0f ? uint32_t(std::ceil(bottomStart)) : 0;

    const float ringCells = ringDownMeters * samplesPerMeter;
    const float fishCells = fishWidthMeters * samplesPerMeter;
    const unsigned d = m_decimation;
    // Output byte k covers raw cells k·D to k·D + D − 1.
    for (unsigned k = 0; k < m_transferCount; ++k) {
        const float first = float(k * d);
        const float last = float(k * d + d - 1);
        // Exponentially distributed noise with mean noiseFloor × gain.
        float value = s.noiseFloor * gain * -std::log(1.0f - uniform());
        // Falls linearly from 127 at cell 0 to 0 at about 34.2 cells.
        if (first < ringCells)
            value += 127.0f * (1.0f - first / ringCells);
        value += fadingEcho(bottomStart, bottomAmplitude, bottomLength, first, last);
        value += fadingEcho(2.0f * bottomStart, secondAmplitude, 1.5f * bottomLength, first, last);
        for (unsigned f = 0; f < 2 * maxFish; ++f) {
            const Fish &fish = f < maxFish ? s.fish[f] : m_swimming[f - maxFish].fish;
            if (fish.strength <= 0.0f)
                continue;
            const float centre = fish.depth * samplesPerMeter;
            // Zero when the fish lies within the sample's cells, otherwise the distance to the
            // nearer edge in fish widths of about 4.27 cells.
            const float offset = (std::clamp(centre, first, last) - centre) / fishCells;
            if (std::abs(offset) < 4.0f)
                value += fish.strength * gain * spreading(fish.depth) * std::exp(-offset * offset);
        }
        echo[k] = toStrength(value);
    }

    // Another sonar's pulses land somewhere new on every ping.
    m_previousSpikeCells = m_spikeCells;
    m_spikeCells.fill(0);
    const unsigned spikes = std::min<unsigned>(s.spikesPerPing, unsigned(m_spikeCells.size()));
    // First output cell past the ring-down: D = 4 gives 34 / 4 + 1 = 9.
    const unsigned clear = unsigned(ringCells) / d + 1;
    // m_spikeCells is already cleared here, so after such a ping the next one has no spikes to
    // avoid.
    if (m_transferCount <= clear + 4)
        return;
    for (unsigned i = 0; i < spikes; ++i) {
        unsigned k = 0;
        for (unsigned attempt = 0; attempt < 8; ++attempt) {
            // k runs from clear to m − 3, so a two-byte spike stays inside the transfer.
            k = clear + random() % (m_transferCount - clear - 2);
            // Redraws while within 3 output cells of the previous ping's spikes; after eight tries
            // the last draw is kept anyway. A stored 0 marks an empty slot, and since k ≥ clear ≥
            // 1, no real spike is ever stored as 0.
            const bool repeats = std::any_of(
                m_previousSpikeCells.begin(), m_previousSpikeCells.end(),
                [&](uint32_t cell) { return cell && cell / d + 3 >= k && cell / d <= k + 3; });
            if (!repeats)
                break;
        }
        const unsigned width = 1 + random() % 2;
        for (unsigned w = 0; w < width; ++w)
            echo[k + w] = uint8_t(90 + random() % 38);
        // Kept in raw cells, so the comparison above divides by D.
        m_spikeCells[i] = k * d;
    }
}
