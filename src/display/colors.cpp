#include "colors.h"

namespace {
// Upper bound of each class's level range, class 0 first.
constexpr int slt4[] = { 14, 32, 74, 127 };
constexpr int slt7[] = { 14, 17, 22, 31, 43, 81, 127 };

constexpr uint32_t grey(uint32_t level)
{
    return Colors::rgba(level, level, level);
}

constexpr uint32_t paletteClassColors[5][7] = {
    { 0, Colors::rgba(255, 248, 0), Colors::rgba(0, 255, 75), Colors::rgba(255, 0, 0) },
    { 0, Colors::rgba(0, 255, 75), Colors::rgba(255, 128, 0), Colors::rgba(255, 0, 0) },
    { 0, Colors::rgba(0, 0, 255), Colors::rgba(0, 255, 75), Colors::rgba(128, 255, 128),
      Colors::rgba(255, 248, 0), Colors::rgba(255, 128, 0), Colors::rgba(255, 0, 0) },
    { grey(255), grey(200), grey(160), grey(80), grey(40), grey(20), grey(0) },
    { grey(0), grey(20), grey(40), grey(80), grey(160), grey(200), grey(255) },
};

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
