#pragma once

// Spacing of the ticks and numbers of a depth scale, picked from a table by
// the range shown. Steps are in the display unit (feet or metres).
struct ScaleParams
{
    float step = 1.0f; // tick spacing
    unsigned ticksPerMajor = 2; // every how many ticks one is major
    unsigned ticksPerLabel = 10; // every how many ticks a number is written
    unsigned maxRange = 40; // largest range (display unit) the row is meant for

    // Length units: 0 feet, 1 (or more) metres. The range is in metres and
    // is converted to feet for the feet rows.
    static void getMain(ScaleParams &out, int units, float rangeMetres);
    static void getZoom(ScaleParams &out, int units, float rangeMetres);

    // Same spacing; maxRange is not compared.
    bool isEqual(const ScaleParams &other) const;

    static constexpr int mainRowsPerUnit = 9;
    static constexpr int zoomRowsPerUnit = 4;
    static const ScaleParams Main_Scale_Params[2][mainRowsPerUnit];
    static const ScaleParams Zoom_Scale_Params[2][zoomRowsPerUnit];
};
