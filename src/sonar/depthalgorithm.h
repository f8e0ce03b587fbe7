#pragma once

#include <cstdint>

// The two strongest echo peaks of one ping (raw range cell, integrated
// level); a strength of 0 marks an empty slot or a peak already taken.
struct PEAK_ECHO
{
    uint32_t firstIndex;
    uint32_t firstStrength;
    uint32_t secondIndex;
    uint32_t secondStrength;
    uint32_t candidateIndex;
    uint32_t candidateStrength;
};

// One bottom followed from ping to ping; confidence 0 means free.
struct BOTTOM_THREAD
{
    uint32_t position;
    uint32_t confidence;
    uint32_t strength;
    uint32_t score;
    uint32_t misses = 0; // pings in a row without a peak to follow
    // Pings it still counts as fish over the bottom: set while a locked
    // bottom is seen under it, and when the bottom reported under it is lost.
    uint32_t aboveBottom = 0;
};

// Finds the bottom in the filtered cells of a real ping: a log-compressed
// leaky integrator from the deepest cell upwards gives the two strongest
// peaks (echoes closer than 0.3 m are one), and two threads follow peaks from
// ping to ping. A thread reports its depth once it has been fed for six pings
// in a row; a thread at about twice the depth of a clearly stronger one (the
// second bottom echo) is never reported, nor is an echo over a persistent,
// about as strong one under it (fish over the bottom), nor, for a while, an
// echo that the reported bottom under it never gave way to once that bottom
// is lost. Only two peaks are kept per ping: a reported bottom whose echo lost
// both to stronger fish is looked for where it was. Water too weak to lift the integrator to the threshold is passed
// over, so the cost follows the echoes rather than the cells.
class SonarDepthAlgorithm
{
public:
    static constexpr unsigned maxConfidence = 60;
    static constexpr unsigned reportingConfidence = 14;

    SonarDepthAlgorithm();
    void reset();

    // Depth in metres, or 0 without a confident bottom. Cells are echo
    // strengths (anything above 127 counts as 127), counts their persistence.
    float get(unsigned char *cells, unsigned char *counts, unsigned numCells, float samplesPerMeter,
              unsigned char interferenceRejection);

    const BOTTOM_THREAD &thread(unsigned index) const { return threads[index & 1]; }
    uint8_t lastPeakLevel() const { return peakLevel; }

    // Peak search: integrates the cells from the deepest up and keeps the two strongest peaks.
    void M872(const unsigned char *cells, const unsigned char *counts, unsigned numCells,
              unsigned threshold, unsigned minimumCount, PEAK_ECHO &peaks) const;
    // Keeps the scanned candidate in place of the weaker kept peak, or drops it.
    static void M128(PEAK_ECHO &peaks);
    // Scores both threads and returns the better one. A thread at about twice
    // the depth of a stronger one is that bottom's second echo: it scores 0,
    // never wins and is never reported.
    static unsigned M286(BOTTOM_THREAD *bottomThreads, float samplesPerMeter);
    static bool isSecondEcho(const BOTTOM_THREAD &thread, const BOTTOM_THREAD &other);
    // A thread under the other one that looks like the bottom under fish.
    static bool isBottomBelow(const BOTTOM_THREAD &thread, const BOTTOM_THREAD &other);
    // Lets a thread follow the matching peak within its window, or lose confidence.
    static void M378(BOTTOM_THREAD &thread, PEAK_ECHO &peaks, float samplesPerMeter);
    // Starts a free thread on the stronger remaining peak.
    static void M236(BOTTOM_THREAD &thread, PEAK_ECHO &peaks);

private:
    void takeOverForDeeperEcho(PEAK_ECHO &peaks);
    // The thread whose depth is reported (0 or 1), or -1 for none.
    int reportedThread() const;
    // A reported bottom whose echo lost both peak slots to stronger fish is
    // looked for right where it was; found, it takes the weaker peak's slot.
    void keepBottomEcho(const BOTTOM_THREAD &thread, const unsigned char *cells,
                        const unsigned char *counts, unsigned numCells, unsigned threshold,
                        unsigned minimumCount, PEAK_ECHO &peaks) const;
    // Mean table weight of the cells that pass the minimum count: the level
    // the noise integrates to.
    unsigned meanLevel(const unsigned char *cells, const unsigned char *counts, unsigned numCells,
                       unsigned minimumCount) const;

    BOTTOM_THREAD threads[2] = {};
    uint8_t peakLevel;
    uint8_t logTable[128];
};
