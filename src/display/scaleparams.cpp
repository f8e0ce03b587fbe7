/*
 * Holds the tables that set the tick and number spacing of main and zoom depth scales, one block
 * for feet and one for metres. getMain and getZoom both go through pick, which converts the range
 * to the block's unit and returns the first row whose maxRange holds it. isEqual compares two
 * rows' spacing.
 */
#include "display/scaleparams.h"

#include <cmath>

namespace {

constexpr float feetPerMetre = 3.28084f;

// First row whose maxRange holds the whole part of the range; the last row
// when the range is beyond all of them.
template<int Rows>
void pick(ScaleParams &out, const ScaleParams (&table)[2][Rows], int units, float rangeMetres)
{
    // Units of 1 or more take the metres block; 0 and below take feet.
    const int block = units >= 1 ? 1 : 0;
    const float range = block == 0 ? rangeMetres * feetPerMetre : rangeMetres;
    // Only the whole part counts: 15 m is 49.2 ft, whole 49, so the main feet rows give the one
    // with maxRange 60 (step 1, 5 ticks per major, a number every 15).
    const float whole = std::trunc(range);
    for (const ScaleParams &row : table[block]) {
        if (float(row.maxRange) >= whole) {
            out = row;
            return;
        }
    }
    // E.g. 400 ft on the main scale takes the last feet row, maxRange 300.
    out = table[block][Rows - 1];
}

} // namespace

// Each row reads step, ticksPerMajor, ticksPerLabel, maxRange; rows rise by maxRange so that
// pick's first fit is the tightest one.
const ScaleParams ScaleParams::Main_Scale_Params[2][mainRowsPerUnit] = {
    {
        { 0.5f, 2, 10, 10 },
        { 0.5f, 2, 10, 20 },
        { 1.0f, 2, 10, 40 },
        { 1.0f, 5, 15, 60 },
        { 2.0f, 5, 10, 80 },
        { 2.0f, 5, 15, 120 },
        { 5.0f, 3, 9, 180 },
        { 10.0f, 2, 6, 240 },
        { 15.0f, 2, 5, 300 },
    },
    {
        { 0.125f, 2, 8, 3 },
        { 0.125f, 4, 8, 6 },
        { 0.25f, 4, 8, 12 },
        { 0.5f, 2, 8, 20 },
        { 1.0f, 2, 6, 30 },
        { 1.0f, 2, 10, 40 },
        { 2.5f, 2, 4, 60 },
        { 2.5f, 2, 8, 80 },
        { 5.0f, 2, 4, 100 },
    },
};

const ScaleParams ScaleParams::Zoom_Scale_Params[2][zoomRowsPerUnit] = {
    {
        { 0.25f, 2, 4, 5 },
        { 0.5f, 2, 4, 10 },
        { 1.0f, 2, 4, 20 },
        { 2.0f, 2, 4, 40 },
    },
    {
        { 0.125f, 2, 8, 2 },
        { 0.125f, 2, 8, 3 },
        { 0.25f, 2, 4, 6 },
        { 0.5f, 2, 4, 12 },
    },
};

void ScaleParams::getMain(ScaleParams &out, int units, float rangeMetres)
{
    pick(out, Main_Scale_Params, units, rangeMetres);
}

void ScaleParams::getZoom(ScaleParams &out, int units, float rangeMetres)
{
    pick(out, Zoom_Scale_Params, units, rangeMetres);
}

bool ScaleParams::isEqual(const ScaleParams &other) const
{
    // Steps within 0.01 of each other count as equal.
    return std::fabs(step - other.step) < 0.01f && ticksPerMajor == other.ticksPerMajor
        && ticksPerLabel == other.ticksPerLabel;
}
