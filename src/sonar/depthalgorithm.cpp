#include "depthalgorithm.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// About 9 x log2 of an echo strength 0..127.
constexpr uint8_t weights[128] = {
    0,  0,  9,  14, 18, 21, 23, 25, 27, 29, 30, 31, 32, 34, 34, 35, //
    36, 37, 38, 38, 39, 40, 40, 41, 42, 42, 43, 43, 44, 44, 44, 45, //
    45, 46, 46, 46, 47, 47, 48, 48, 48, 49, 49, 49, 49, 50, 50, 50, //
    51, 51, 51, 51, 52, 52, 52, 52, 53, 53, 53, 53, 54, 54, 54, 54, //
    54, 55, 55, 55, 55, 55, 56, 56, 56, 56, 56, 56, 57, 57, 57, 57, //
    57, 57, 58, 58, 58, 58, 58, 58, 59, 59, 59, 59, 59, 59, 59, 60, //
    60, 60, 60, 60, 60, 60, 60, 61, 61, 61, 61, 61, 61, 61, 61, 62, //
    62, 62, 62, 62, 62, 62, 62, 62, 63, 63, 63, 63, 63, 63, 63, 63,
};
constexpr unsigned integratorGain = 21;
constexpr unsigned minimumThreshold = 15;
constexpr unsigned strengthSlack = 2;
// A peak must stand this far above the ping's mean level: in very noisy
// water the noise alone integrates above the fixed minimum threshold.
constexpr unsigned noiseMargin = 12;
constexpr float followWindowMeters = 1.25f;
// Water that cannot raise the level to the threshold is passed over but for
// the cells the integrator needs to settle (its time constant is about 12
// cells).
constexpr unsigned settleCells = 64;
// Echoes less than about 0.3 m apart form one peak.
constexpr unsigned mergingGapCells = 24;
// The bottom under fish: fed on a few pings in a row and not much weaker
// than the echo above it (log levels).
constexpr unsigned minimumBottomConfidence = 7;
constexpr unsigned bottomStrengthMargin = 8;
constexpr unsigned strongerBy = 4;
// Log levels: what a second echo loses at least against the bottom, and the
// level of a saturated echo (strength 127 integrates to about 58).
constexpr unsigned secondEchoLoss = 3;
constexpr unsigned saturatedLevel = 50;
constexpr unsigned bottomBelowBonus = 2 * SonarDepthAlgorithm::maxConfidence;
// How long an echo seen over the bottom stays fish once that bottom is gone:
// long enough for the fish to swim off, short enough that a new bottom that
// was only weaker than the lost one is found again.
constexpr unsigned fishMemoryPings = 2 * SonarDepthAlgorithm::maxConfidence;

// Of the cells [0, end), scanning down from the top: the end that remains
// once the cells that are not counted or weaker than the minimum strength
// are skipped. Eight cells at a time while the minimums allow it.
unsigned skipWeak(const unsigned char *cells, const unsigned char *counts, unsigned end,
                  unsigned minimumCount, unsigned minimumStrength)
{
    if (minimumCount <= 128 && minimumStrength <= 128) {
        constexpr uint64_t ones = 0x0101010101010101ull;
        constexpr uint64_t high = ones << 7;
        const uint64_t countBias = ones * (128 - minimumCount);
        const uint64_t strengthBias = ones * (128 - minimumStrength);
        while (end >= 8) {
            uint64_t strengths;
            uint64_t repeats;
            std::memcpy(&strengths, cells + end - 8, sizeof strengths);
            std::memcpy(&repeats, counts + end - 8, sizeof repeats);
            // Top bit of a byte set when it is at least its minimum; seven
            // bits plus the bias never carry into the next byte.
            const uint64_t counted = (((repeats & ~high) + countBias) | repeats) & high;
            const uint64_t strong = (((strengths & ~high) + strengthBias) | strengths) & high;
            if (counted & strong)
                break;
            end -= 8;
        }
    }
    while (end > 0
           && (counts[end - 1] < minimumCount
               || std::min<unsigned>(cells[end - 1], 127) < minimumStrength))
        --end;
    return end;
}

bool inWindow(uint32_t index, uint32_t lower, uint32_t upper)
{
    return index >= lower && index <= upper;
}
} // namespace

SonarDepthAlgorithm::SonarDepthAlgorithm()
{
    std::memcpy(logTable, weights, sizeof logTable);
    reset();
}

void SonarDepthAlgorithm::reset()
{
    for (BOTTOM_THREAD &t : threads) {
        t.position = 0;
        t.confidence = 0;
        t.strength = 0;
        t.misses = 0;
        t.aboveBottom = 0;
    }
    peakLevel = 0;
}

float SonarDepthAlgorithm::get(unsigned char *cells, unsigned char *counts, unsigned numCells,
                               float samplesPerMeter, unsigned char interferenceRejection)
{
    // Window sizes are cell counts derived from this; a nonsense scale would
    // make them undefined.
    if (!(samplesPerMeter > 0.0f && samplesPerMeter < 1.0e6f) || (numCells && (!cells || !counts)))
        return 0.0f;

    const unsigned minimumCount = interferenceRejection ? interferenceRejection : 1;
    const unsigned threshold
        = std::max({ unsigned(peakLevel) / 2, minimumThreshold,
                     meanLevel(cells, counts, numCells, minimumCount) + noiseMargin });
    PEAK_ECHO peaks = {};
    M872(cells, counts, numCells, threshold, minimumCount, peaks);
    peakLevel = uint8_t(std::min(std::max(peaks.firstStrength, peaks.secondStrength), 255u));

    const int reported = reportedThread();
    if (reported >= 0)
        keepBottomEcho(threads[reported], cells, counts, numCells, threshold, minimumCount, peaks);
    const unsigned better = M286(threads, samplesPerMeter);
    for (BOTTOM_THREAD *t : { &threads[better], &threads[1 - better] }) {
        if (t->confidence)
            M378(*t, peaks, samplesPerMeter);
    }
    for (BOTTOM_THREAD &t : threads) {
        if (!t.confidence)
            M236(t, peaks);
    }
    takeOverForDeeperEcho(peaks);
    // An echo seen over a locked bottom is fish: should that bottom be lost,
    // it is still not the bottom. Nor is an echo that the reported bottom
    // under it never gave way to, once that bottom is lost: a shallower
    // bottom (a drop-off) echoes stronger and takes over while the old one
    // still coasts.
    for (unsigned i = 0; i < 2; ++i) {
        BOTTOM_THREAD &t = threads[i];
        const BOTTOM_THREAD &o = threads[1 - i];
        const bool lostUnder = reported == int(1 - i) && o.misses
            && o.confidence <= reportingConfidence && t.confidence
            && o.position > t.position + t.position / 8;
        if ((o.confidence > reportingConfidence && isBottomBelow(o, t)) || lostUnder)
            t.aboveBottom = fishMemoryPings;
        else if (t.aboveBottom)
            --t.aboveBottom;
    }

    M286(threads, samplesPerMeter);
    const int now = reportedThread();
    return now < 0 ? 0.0f : float(threads[now].position) / samplesPerMeter;
}

void SonarDepthAlgorithm::keepBottomEcho(const BOTTOM_THREAD &thread, const unsigned char *cells,
                                         const unsigned char *counts, unsigned numCells,
                                         unsigned threshold, unsigned minimumCount,
                                         PEAK_ECHO &peaks) const
{
    // Only right where the bottom was on the last ping and about as strong:
    // a bottom that moved on (a step) or is gone must not be kept on a fish.
    const uint32_t p = thread.position;
    const uint32_t lower = p - std::min(p, mergingGapCells);
    const uint32_t upper = p + mergingGapCells;
    const bool taken = (peaks.firstStrength && inWindow(peaks.firstIndex, lower, upper))
        || (peaks.secondStrength && inWindow(peaks.secondIndex, lower, upper));
    if (thread.misses || taken || lower >= numCells)
        return;
    // From a little under the window, for the level to settle.
    const unsigned end = unsigned(std::min<uint64_t>(numCells, uint64_t(upper) + settleCells));
    PEAK_ECHO local = {};
    M872(cells + lower, counts + lower, end - lower, threshold, minimumCount, local);
    uint32_t index = 0;
    uint32_t strength = 0;
    for (const bool second : { false, true }) {
        const uint32_t s = second ? local.secondStrength : local.firstStrength;
        const uint32_t i = lower + (second ? local.secondIndex : local.firstIndex);
        if (s > strength && i <= upper) {
            index = i;
            strength = s;
        }
    }
    if (!strength || strength + strongerBy < thread.strength)
        return;
    const bool intoFirst = peaks.firstStrength <= peaks.secondStrength;
    (intoFirst ? peaks.firstIndex : peaks.secondIndex) = index;
    (intoFirst ? peaks.firstStrength : peaks.secondStrength) = strength;
}

int SonarDepthAlgorithm::reportedThread() const
{
    const unsigned best = threads[1].score > threads[0].score ? 1 : 0;
    const BOTTOM_THREAD &first = threads[best];
    const BOTTOM_THREAD &second = threads[1 - best];
    // A second echo is never reported, not even while the bottom that made
    // it has not reached the reporting confidence yet.
    if (first.confidence > reportingConfidence && first.score > 0)
        return int(best);
    // Nor is an echo above a bottom that is still locking.
    if (isBottomBelow(first, second))
        return -1;
    if (second.confidence > reportingConfidence && second.score > 0)
        return int(1 - best);
    return -1;
}

unsigned SonarDepthAlgorithm::meanLevel(const unsigned char *cells, const unsigned char *counts,
                                        unsigned numCells, unsigned minimumCount) const
{
    if (numCells == 0)
        return 0;
    // Every fourth cell is sample enough for the level of the noise (and
    // each echo byte of a long ping covers several cells anyway).
    uint32_t sum = 0;
    for (unsigned i = 0; i < numCells; i += 4)
        sum += counts[i] >= minimumCount ? logTable[std::min<unsigned>(cells[i], 127)] : 0;
    return sum / ((numCells + 3) / 4);
}

bool SonarDepthAlgorithm::isSecondEcho(const BOTTOM_THREAD &thread, const BOTTOM_THREAD &other)
{
    const uint32_t twice = 2 * other.position;
    const uint32_t slack = other.position / 8;
    // The echo of a bottom bounced off the surface and back has lost more on
    // its longer way: it is clearly weaker than the bottom, unless both are
    // beyond what the receiver can tell apart. An echo as strong as a
    // shallower one that is not saturated (a fish school about halfway
    // down) is the bottom.
    const bool weaker = other.strength >= thread.strength + secondEchoLoss
        || (other.strength >= saturatedLevel && other.strength >= thread.strength);
    return other.confidence && weaker && thread.position >= twice - slack
        && thread.position <= twice + slack;
}

void SonarDepthAlgorithm::M872(const unsigned char *cells, const unsigned char *counts,
                               unsigned numCells, unsigned threshold, unsigned minimumCount,
                               PEAK_ECHO &peaks) const
{
    // The level never rises above the heaviest weight integrated, so only
    // cells at least this strong can lift it to the threshold.
    const unsigned reaching = unsigned(
        std::find_if(logTable, logTable + 128, [&](uint8_t w) { return w >= threshold; })
        - logTable);
    if (reaching > 127)
        return;
    uint32_t acc = 0;
    uint32_t best = 0;
    // Where the level of the peak being measured last fell below the
    // threshold (0: it has not). Echoes closer than a merging gap are one
    // peak: the fish of a school, a fish on the bottom.
    unsigned gapStart = 0;
    unsigned i = numCells;
    // Where the scan looks for the next strong cell again.
    unsigned nextLook = numCells + 1;
    while (i > 0) {
        // Quiet water between echoes: with less than one level step in the
        // integrator, cells that add nothing change neither it nor the peak
        // state (a peak ended as soon as its level fell below the threshold).
        if (acc < 256) {
            i = skipWeak(cells, counts, i, minimumCount, 0);
            if (best && gapStart >= i + mergingGapCells) {
                M128(peaks);
                best = 0;
            }
            if (i == 0)
                break;
        }
        // No peak in progress, so the level is below the threshold, and it
        // stays there up to the next strong cell: only the cells just before
        // that one are integrated, enough for the level to settle where it
        // would have been within a step. Past the last one nothing is found.
        // In noisy water with strong cells every few cells, looking costs
        // more than it saves: the scan looks again only some cells further.
        if (!best && i < nextLook) {
            const unsigned strongEnd = skipWeak(cells, counts, i, minimumCount, reaching);
            if (strongEnd == 0)
                break;
            if (strongEnd + settleCells < i) {
                i = strongEnd + settleCells;
                nextLook = strongEnd;
            } else {
                nextLook = i - std::min(i, settleCells);
            }
        }
        --i;
        const uint32_t weight
            = counts[i] >= minimumCount ? logTable[std::min<unsigned>(cells[i], 127)] : 0;
        acc += integratorGain * weight;
        acc -= integratorGain * (acc >> 8);
        const uint32_t level = acc >> 8;
        if (level >= threshold) {
            if (level > best) {
                best = level;
                peaks.candidateStrength = level;
                gapStart = 0;
            }
            // The candidate ends at the shallowest cell still near the peak;
            // past a gap only a stronger echo moves it.
            if (level + strengthSlack >= best && !gapStart)
                peaks.candidateIndex = i;
        } else if (best) {
            if (!gapStart)
                gapStart = i + 1;
            else if (gapStart >= i + mergingGapCells) {
                M128(peaks);
                best = 0;
            }
        }
    }
    if (best)
        M128(peaks);
}

void SonarDepthAlgorithm::M128(PEAK_ECHO &peaks)
{
    const uint32_t floor = peaks.candidateStrength + strengthSlack;
    if (peaks.firstStrength > floor && peaks.secondStrength > floor) {
        // Both kept peaks are clearly stronger.
    } else if (peaks.firstStrength <= peaks.secondStrength) {
        peaks.firstIndex = peaks.candidateIndex;
        peaks.firstStrength = peaks.candidateStrength;
    } else {
        peaks.secondIndex = peaks.candidateIndex;
        peaks.secondStrength = peaks.candidateStrength;
    }
    peaks.candidateIndex = 0;
    peaks.candidateStrength = 0;
}

bool SonarDepthAlgorithm::isBottomBelow(const BOTTOM_THREAD &thread, const BOTTOM_THREAD &other)
{
    // Fish never swim under the bottom: an echo under another one, found on
    // this ping, about as strong and not its second echo, is the bottom
    // under fish. A clearly stronger one casts doubt on an echo that is
    // still new at once; otherwise it takes a few pings.
    const unsigned needed
        = other.confidence < maxConfidence && thread.strength >= other.strength + strongerBy
        ? 1
        : minimumBottomConfidence;
    return other.confidence && thread.confidence >= needed && !thread.misses
        && thread.position > other.position + other.position / 8
        && thread.strength + bottomStrengthMargin >= other.strength && !isSecondEcho(thread, other);
}

unsigned SonarDepthAlgorithm::M286(BOTTOM_THREAD *bottomThreads, float /*samplesPerMeter*/)
{
    for (unsigned i = 0; i < 2; ++i) {
        BOTTOM_THREAD &t = bottomThreads[i];
        const BOTTOM_THREAD &o = bottomThreads[1 - i];
        // Deeper echoes gain slightly, the bottom under fish wins; a second
        // echo, and fish once seen over the bottom, score 0.
        t.score = isSecondEcho(t, o) || t.aboveBottom ? 0
                                     : t.confidence + 2 * t.strength + t.position / 128
                + (isBottomBelow(t, o) ? bottomBelowBonus : 0);
    }
    return bottomThreads[1].score > bottomThreads[0].score ? 1 : 0;
}

void SonarDepthAlgorithm::takeOverForDeeperEcho(PEAK_ECHO &peaks)
{
    // Both threads busy (a school and a passing fish, say) and a peak left
    // under both: the weaker thread moves to it, as it may be the bottom.
    BOTTOM_THREAD &weaker = threads[0].confidence <= threads[1].confidence ? threads[0] : threads[1];
    if (!weaker.confidence)
        return;
    const uint32_t deepest = std::max(threads[0].position, threads[1].position);
    for (const bool second : { false, true }) {
        uint32_t &index = second ? peaks.secondIndex : peaks.firstIndex;
        uint32_t &strength = second ? peaks.secondStrength : peaks.firstStrength;
        if (strength && index > deepest + deepest / 8 && strength >= weaker.strength) {
            weaker = { index, 1, strength, 0, 0, 0 };
            strength = 0;
            return;
        }
    }
}

void SonarDepthAlgorithm::M378(BOTTOM_THREAD &thread, PEAK_ECHO &peaks, float samplesPerMeter)
{
    const uint32_t p = thread.position;
    // A locked bottom moves little from ping to ping; a wide window would let
    // it wander off to interference or noise in deep water.
    const uint32_t fixedWindow = uint32_t(samplesPerMeter * followWindowMeters);
    const uint32_t window
        = thread.confidence > reportingConfidence ? fixedWindow : std::max(fixedWindow, p / 16);
    const uint32_t upper = p + window;
    const uint32_t lower = window >= p ? 0 : p - window;

    const bool firstIn = peaks.firstStrength && inWindow(peaks.firstIndex, lower, upper);
    const bool secondIn = peaks.secondStrength && inWindow(peaks.secondIndex, lower, upper);
    uint32_t *chosenIndex = nullptr;
    uint32_t *chosenStrength = nullptr;
    if (firstIn && !(secondIn && peaks.secondStrength > std::min(peaks.firstStrength, 255u))) {
        chosenIndex = &peaks.firstIndex;
        chosenStrength = &peaks.firstStrength;
    } else if (secondIn) {
        chosenIndex = &peaks.secondIndex;
        chosenStrength = &peaks.secondStrength;
    }

    // A bottom already missing does not take a far weaker echo (a fish in
    // its window once the bottom went out of reach).
    if (chosenIndex && thread.misses && *chosenStrength + bottomStrengthMargin < thread.strength)
        chosenIndex = nullptr;
    if (!chosenIndex) {
        if (thread.confidence < 3) {
            thread = {};
        } else {
            thread.confidence -= 2;
            ++thread.misses;
        }
        return;
    }
    thread.misses = 0;
    // Fish whose echo grows far stronger: the bottom has come up under them.
    if (*chosenStrength >= thread.strength + 2 * bottomStrengthMargin)
        thread.aboveBottom = 0;
    thread.position = (p + *chosenIndex) / 2;
    thread.confidence = std::min(thread.confidence + 3, maxConfidence);
    thread.strength = (3 * thread.strength + *chosenStrength) / 4;
    // Taken: the other thread must not follow the same echo.
    *chosenStrength = 0;
}

void SonarDepthAlgorithm::M236(BOTTOM_THREAD &thread, PEAK_ECHO &peaks)
{
    // The stronger of the two: after a drop-off the new bottom must not lose
    // its thread to its own second echo.
    const bool second = peaks.secondStrength > peaks.firstStrength;
    uint32_t *index = second ? &peaks.secondIndex : &peaks.firstIndex;
    uint32_t *strength = second ? &peaks.secondStrength : &peaks.firstStrength;
    if (!*strength)
        return;
    thread.position = *index;
    thread.strength = *strength;
    thread.confidence = 1;
    thread.misses = 0;
    thread.aboveBottom = 0;
    *strength = 0;
}
