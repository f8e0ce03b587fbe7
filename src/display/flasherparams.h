#pragma once

// The geometry of the circular flasher, one set per size. Lengths are
// picture pixels unless noted; ring radii are in half panel heights.
struct FlasherParams
{
    int depthFontSize;
    double depthOffsetY; // scene units above the dial centre
    int legendFontSize;
    double legendOffsetY; // scene units from the dial centre
    float ringInnerRadius;
    float ringOuterRadius;
    int minorTickWidth;
    int majorTickWidth;
    int labelTickWidth;
    float tickInnerRadius;
    float tickOuterRadius;
    int scaleFontSize;
    float labelRadius;
    int scaleImageSize;
    const char *imagePath;

    static const FlasherParams &getParams(bool big);
};

inline const FlasherParams &FlasherParams::getParams(bool big)
{
    static const FlasherParams smallFlasherParams
        = { 32,    0.05, 20,  -0.1, 0.51f,
            0.76f, 1,    3,   7,    114,
            118,   15,   107, 246,  ":/images/Image_BigFlasher_367x390.png" };
    static const FlasherParams bigFlasherParams
        = { 36,     0.05, 22,  -0.1, 0.625f,
            0.925f, 1,    3,   9,    138,
            144,    16,   128, 300,  ":/images/Image_BigFlasher_448x476.png" };
    return big ? bigFlasherParams : smallFlasherParams;
}
