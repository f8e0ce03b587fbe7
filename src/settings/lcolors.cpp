/*
 * Builds the application's light and dark palettes from one table of roles and installs one when
 * the user settings signal a change. Each entry carries both colours, and buildPalette picks a
 * column through a pointer to member. Window, Base and AlternateBase alphas below 255 make those
 * areas partly transparent.
 */
#include "lcolors.h"

#include "settings/usersettings.h"

#include <QApplication>

namespace {
struct Rgba
{
    int red, green, blue, alpha;
};

struct RoleColors
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    // Each role keeps both schemes side by side so the two palettes cannot drift apart in their
    // roles.
    Rgba light;
    Rgba dark;
};

// Roles set in every group come first, so that the Disabled entries after
// them override just that group.
constexpr RoleColors roleColors[] = {
    { QPalette::All, QPalette::Window, { 144, 144, 144, 236 }, { 48, 48, 48, 204 } },
    { QPalette::All, QPalette::WindowText, { 16, 16, 16, 255 }, { 224, 224, 224, 255 } },
    { QPalette::Disabled, QPalette::WindowText, { 104, 104, 104, 255 }, { 96, 96, 96, 255 } },
    { QPalette::All, QPalette::Base, { 231, 231, 231, 236 }, { 25, 25, 25, 204 } },
    { QPalette::All, QPalette::AlternateBase, { 144, 144, 144, 236 }, { 48, 48, 48, 204 } },
    { QPalette::All, QPalette::ToolTipBase, { 16, 16, 16, 255 }, { 224, 224, 224, 255 } },
    { QPalette::All, QPalette::ToolTipText, { 16, 16, 16, 255 }, { 224, 224, 224, 255 } },
    { QPalette::All, QPalette::Text, { 16, 16, 16, 255 }, { 224, 224, 224, 255 } },
    { QPalette::Disabled, QPalette::Text, { 104, 104, 104, 255 }, { 96, 96, 96, 255 } },
    { QPalette::All, QPalette::Button, { 200, 200, 200, 255 }, { 56, 56, 56, 255 } },
    { QPalette::All, QPalette::ButtonText, { 16, 16, 16, 255 }, { 224, 224, 224, 255 } },
    { QPalette::Disabled, QPalette::ButtonText, { 104, 104, 104, 255 }, { 96, 96, 96, 255 } },
    { QPalette::All, QPalette::Shadow, { 16, 16, 16, 255 }, { 192, 192, 192, 255 } },
    { QPalette::All, QPalette::BrightText, { 128, 255, 128, 255 }, { 128, 255, 128, 255 } },
    { QPalette::All, QPalette::Link, { 42, 130, 218, 255 }, { 42, 130, 218, 255 } },
    { QPalette::All, QPalette::Highlight, { 64, 64, 64, 255 }, { 192, 192, 192, 255 } },
    { QPalette::All, QPalette::HighlightedText, { 192, 192, 192, 255 }, { 56, 56, 56, 255 } },
    { QPalette::All, QPalette::Light, { 255, 0, 0, 255 }, { 255, 0, 0, 255 } },
    { QPalette::All, QPalette::Midlight, { 255, 0, 0, 255 }, { 255, 0, 0, 255 } },
    { QPalette::All, QPalette::Dark, { 255, 0, 0, 255 }, { 255, 0, 0, 255 } },
    { QPalette::All, QPalette::Mid, { 255, 0, 0, 255 }, { 255, 0, 0, 255 } },
};

// scheme selects the light or dark column; entries are applied in table order, so a later Disabled
// entry replaces the All value for that group only.
QPalette buildPalette(Rgba RoleColors::*scheme)
{
    QPalette palette;
    for (const RoleColors &entry : roleColors) {
        const Rgba &c = entry.*scheme;
        palette.setBrush(entry.group, entry.role,
                         QBrush(QColor(c.red, c.green, c.blue, c.alpha), Qt::SolidPattern));
    }
    return palette;
}
} // namespace

LColors::LColors()
{
    // The palette changes only through this signal; constructing LColors installs none.
    connect(&_userSettings, &UserSettings::signalSystemColors, this, &LColors::slotSystemColors);
}

QPalette LColors::getLightPalette()
{
    return buildPalette(&RoleColors::light);
}

QPalette LColors::getDarkModePalette()
{
    return buildPalette(&RoleColors::dark);
}

void LColors::slotSystemColors(LColors::Colors color)
{
    // setPalette needs the application object to exist; values other than Light and DarkMode leave
    // the palette as it is.
    switch (color) {
    case Light:
        QApplication::setPalette(getLightPalette());
        break;
    case DarkMode:
        QApplication::setPalette(getDarkModePalette());
        break;
    default:
        break;
    }
}
