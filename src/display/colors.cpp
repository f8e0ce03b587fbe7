/*
 * Builds the 128-entry echo palettes and the backdrop colours, and measures colour contrast. An
 * echo level is first sorted into a class by the palette's level table, four classes for palettes
 * 0 and 1 and seven for the others, and the class then picks the colour from paletteClassColors.
 * visibleOn uses contrast, which uses luminance, to lift echo colours that would vanish on black.
 */
#include "colors.h"

#include <algorithm>
#include <cmath>

namespace {
// Upper bound of each class's level range, class 0 first.
constexpr int slt4[] = { 14, 32, 74, 127 };
// Seven-class bounds: level 20 falls in class 2 here (above 14 and 17, not above 22) but in class
// 1 under slt4.
constexpr int slt7[] = { 14, 17, 22, 31, 43, 81, 127 };

constexpr uint32_t grey(uint32_t level)
{
    return Colors::rgba(level, level, level);
}

// Rows are palette ids; the first two rows use only four classes and the rest of each stays zero.
// Class 0 of palettes 0 to 2 is 0, a fully transparent word.
constexpr uint32_t paletteClassColors[5][7] = {
    { 0, Colors::rgba(255, 248, 0), Colors::rgba(0, 255, 75), Colors::rgba(255, 0, 0) },
    { 0, Colors::rgba(0, 255, 75), Colors::rgba(255, 128, 0), Colors::rgba(255, 0, 0) },
    { 0, Colors::rgba(0, 0, 255), Colors::rgba(0, 255, 75), Colors::rgba(128, 255, 128),
      Colors::rgba(255, 248, 0), Colors::rgba(255, 128, 0), Colors::rgba(255, 0, 0) },
    { grey(255), grey(200), grey(160), grey(80), grey(40), grey(20), grey(0) },
    { grey(0), grey(20), grey(40), grey(80), grey(160), grey(200), grey(255) },
};

// Relative luminance of a colour word, from its sRGB channels.
double luminance(uint32_t color)
{
    const auto linear = [](uint32_t channel) {
        const double c = channel / 255.0;
        // Converts an sRGB channel to linear light; the weights below are the relative-luminance
        // ones, red taken from the low byte.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color & 0xff) + 0.7152 * linear((color >> 8) & 0xff)
        + 0.0722 * linear((color >> 16) & 0xff);
}

int clampedPaletteId(int id)
{
    return id < 0 ? 0 : (id > Colors::InvertedGrayscale ? Colors::InvertedGrayscale : id);
}
} // namespace

int Colors::levelClass(int paletteId, int level)
{
    const bool fourClasses = clampedPaletteId(paletteId) <= RedOrangeGreen;
    const int *table = fourClasses ? slt4 : slt7;
    const int count = fourClasses ? 4 : 7;
    if (level > 127)
        level = 127;
    int c = 0;
    // Stops at the first class whose bound is at least the level; the last class takes the rest,
    // and negative levels stay in class 0.
    while (c < count - 1 && level > table[c])
        ++c;
    return c;
}

void Colors::getPaletteColors(SonarColorPalette *palette)
{
    const uint32_t *classes = paletteClassColors[clampedPaletteId(palette->id)];
    for (int level = 0; level < numLevels; ++level)
        palette->colors[level] = classes[levelClass(palette->id, level)];
}

uint32_t Colors::getBackgroundColor(int id)
{
    switch (id) {
    case BlueBackground:
        return rgba(0, 0, 255);
    case GreyBackground:
        return rgba(170, 170, 160);
    case NightBackground:
        return rgba(0, 0, 0);
    default:
        return rgba(255, 255, 255);
    }
}

double Colors::contrast(uint32_t a, uint32_t b)
{
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

uint32_t Colors::visibleOn(uint32_t color, uint32_t background)
{
    // Transparent colours and non-black backdrops come back unchanged; the backdrop's alpha byte
    // is ignored.
    if ((color >> 24) == 0 || (background & 0x00ffffffu) != 0)
        return color;
    // Toward white in sixteenths, so the hue stays recognisable.
    uint32_t lifted = color;
    // Each step mixes from the original colour, not from the previous result, and step 16 reaches
    // white. Pure blue on black starts at contrast 2.44; step 6 gives (95, 95, 255) at about 4.57,
    // the first step reaching 4.5.
    for (int step = 1; step <= 16 && contrast(lifted, background) < minEchoContrast; ++step) {
        const auto mix = [step](uint32_t channel) { return channel + (255 - channel) * step / 16; };
        lifted = rgba(mix(color & 0xff), mix((color >> 8) & 0xff), mix((color >> 16) & 0xff),
                      color >> 24);
    }
    return lifted;
}
