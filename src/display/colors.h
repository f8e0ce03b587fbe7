#pragma once

#include <cstdint>

// The echo colour palettes and the backdrop colours of the sonar picture.
// Colours are 32-bit words with red in the lowest byte, so that an array of
// them uploads as RGBA bytes.
class Colors
{
public:
    enum SonarColorPalettes {
        RedGreenYellow = 0,
        RedOrangeGreen = 1,
        RainbowSeven = 2,
        Grayscale = 3,
        InvertedGrayscale = 4,
    };
    enum SonarBackgroundColors {
        BlueBackground = 0,
        GreyBackground = 1,
        NightBackground = 2,
        WhiteBackground = 3,
    };

    static constexpr int numLevels = 128;
    // Levels below this are no echo (class 0).
    static constexpr int minEchoLevel = 15;

    struct SonarColorPalette
    {
        int id = RainbowSeven;
        uint32_t colors[numLevels] = {};
    };

    static constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255)
    {
        return r | (g << 8) | (b << 16) | (a << 24);
    }

    // Fills colors[] for palette->id; ids above 4 get the inverted grey scale.
    static void getPaletteColors(SonarColorPalette *palette);
    // The colour class (0 = no echo) of an echo level under the palette's
    // level table; levels above 127 count as 127.
    static int levelClass(int paletteId, int level);
    // Opaque backdrop colour; ids above 3 are white.
    static uint32_t getBackgroundColor(int id);
    // An echo colour as drawn on a backdrop: on black, colours too dark to
    // tell from it (pure blue, dark greys) are lifted toward white until they
    // stand out; on any other backdrop, and for transparent ones, unchanged.
    static uint32_t visibleOn(uint32_t color, uint32_t background);
    // How far apart two colours' luminances are: 1 (none) to 21.
    static double contrast(uint32_t a, uint32_t b);
    static constexpr double minEchoContrast = 4.5;
};
