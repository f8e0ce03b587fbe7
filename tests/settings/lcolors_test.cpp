/*
 * Checks the light and dark palettes that LColors builds, role by role, against a table of
 * expected colours, and that the application palette follows the colour scheme in the user
 * settings. Four roles are expected red in both schemes, and every listed light brush must be
 * solid.
 */
#include "settings/lcolors.h"

#include "settings/usersettings.h"
#include "support/sandbox.h"

#include <QApplication>

namespace {
// One palette entry with its expected colour in the light and in the dark scheme; a colour given
// with a fourth number carries that alpha.
struct RoleCase
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    QColor light;
    QColor dark;
};

const RoleCase roles[] = {
    { QPalette::Active, QPalette::Window, { 144, 144, 144, 236 }, { 48, 48, 48, 204 } },
    { QPalette::Inactive, QPalette::WindowText, { 16, 16, 16 }, { 224, 224, 224 } },
    { QPalette::Disabled, QPalette::WindowText, { 104, 104, 104 }, { 96, 96, 96 } },
    { QPalette::Active, QPalette::Base, { 231, 231, 231, 236 }, { 25, 25, 25, 204 } },
    { QPalette::Disabled, QPalette::AlternateBase, { 144, 144, 144, 236 }, { 48, 48, 48, 204 } },
    { QPalette::Active, QPalette::ToolTipBase, { 16, 16, 16 }, { 224, 224, 224 } },
    { QPalette::Active, QPalette::ToolTipText, { 16, 16, 16 }, { 224, 224, 224 } },
    { QPalette::Active, QPalette::Text, { 16, 16, 16 }, { 224, 224, 224 } },
    { QPalette::Disabled, QPalette::Text, { 104, 104, 104 }, { 96, 96, 96 } },
    { QPalette::Active, QPalette::Button, { 200, 200, 200 }, { 56, 56, 56 } },
    { QPalette::Active, QPalette::ButtonText, { 16, 16, 16 }, { 224, 224, 224 } },
    { QPalette::Disabled, QPalette::ButtonText, { 104, 104, 104 }, { 96, 96, 96 } },
    { QPalette::Active, QPalette::Shadow, { 16, 16, 16 }, { 192, 192, 192 } },
    { QPalette::Active, QPalette::BrightText, { 128, 255, 128 }, { 128, 255, 128 } },
    { QPalette::Active, QPalette::Link, { 42, 130, 218 }, { 42, 130, 218 } },
    { QPalette::Active, QPalette::Highlight, { 64, 64, 64 }, { 192, 192, 192 } },
    { QPalette::Inactive, QPalette::HighlightedText, { 192, 192, 192 }, { 56, 56, 56 } },
    { QPalette::Active, QPalette::Light, Qt::red, Qt::red },
    { QPalette::Active, QPalette::Midlight, Qt::red, Qt::red },
    { QPalette::Disabled, QPalette::Dark, Qt::red, Qt::red },
    { QPalette::Active, QPalette::Mid, Qt::red, Qt::red },
};
} // namespace

TEST(LColorsTest, PalettesCarryEveryRoleOfBothSchemes)
{
    const QPalette light = LColors::getLightPalette();
    const QPalette dark = LColors::getDarkModePalette();
    for (const RoleCase &c : roles) {
        EXPECT_EQ(light.color(c.group, c.role), c.light) << c.group << " " << c.role;
        EXPECT_EQ(dark.color(c.group, c.role), c.dark) << c.group << " " << c.role;
        // The light brushes must be solid, not only the right colour.
        EXPECT_EQ(light.brush(c.group, c.role).style(), Qt::SolidPattern);
    }
}

TEST(LColorsTest, SchemeFollowsTheSettingsAndIgnoresUnknownValues)
{
    Sandbox sandbox;
    // Choosing Light installs the light palette, whose Window colour is the one checked.
    _userSettings.setSystemColors(LColors::Light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(144, 144, 144, 236));
    // An unknown scheme number leaves the installed palette as it was.
    _systemColors.slotSystemColors(LColors::Colors(7));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(144, 144, 144, 236));
    // The start-up emission installs the stored scheme.
    _userSettings.loadDefaults();
    _userSettings.emitAllSignals();
    // The default scheme is dark, so emitting the defaults installs the dark Window and disabled
    // Text colours.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(48, 48, 48, 204));
    EXPECT_EQ(QApplication::palette().color(QPalette::Disabled, QPalette::Text),
              QColor(96, 96, 96));
}
