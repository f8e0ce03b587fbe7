/*
 * Maps a colour index to its name and RGB through one table indexed by the enum order, so table
 * and enum must stay aligned.
 */
#include "basiccolors.h"

namespace {
struct Entry
{
    const char *name;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

constexpr Entry table[BasicColors::count] = {
    { "White", 255, 255, 255 }, { "Silver", 192, 192, 192 }, { "Gray", 128, 128, 128 },
    { "Black", 0, 0, 0 },       { "Red", 255, 0, 0 },        { "Maroon", 128, 0, 0 },
    { "Yellow", 255, 255, 0 },  { "Olive", 128, 128, 0 },    { "Lime", 0, 255, 0 },
    { "Green", 0, 128, 0 },     { "Aqua", 0, 255, 255 },     { "Teal", 0, 128, 128 },
    { "Blue", 0, 0, 255 },      { "Navy", 0, 0, 128 },       { "Fushia", 255, 0, 255 },
    { "Purple", 128, 0, 128 },
};
} // namespace

QColor BasicColors::toQColor() const
{
    // Indexes at count or above, which the constructor accepts, give an invalid QColor.
    if (m_index >= count)
        return QColor();
    const Entry &e = table[m_index];
    return QColor(e.red, e.green, e.blue, 255);
}

QString BasicColors::name() const
{
    return m_index < count ? QString::fromLatin1(table[m_index].name) : QString();
}

BasicColors BasicColors::FromString(const QString &name)
{
    // A linear exact search; an unknown or differently cased name falls back to White.
    for (uint8_t i = 0; i < count; ++i) {
        if (name == QLatin1String(table[i].name))
            return BasicColors(i);
    }
    return BasicColors(White);
}
