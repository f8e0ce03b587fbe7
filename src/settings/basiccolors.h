#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>

#include <cstdint>

// A one-byte index into the sixteen basic colours used for routes,
// waypoints and chart overlays. The names are the ones written to files and
// shown in combo boxes.
class BasicColors
{
public:
    enum Color : uint8_t {
        White = 0,
        Silver,
        Gray,
        Black,
        Red,
        Maroon,
        Yellow,
        Olive,
        Lime,
        Green,
        Aqua,
        Teal,
        Blue,
        Navy,
        Fushia,
        Purple,
    };
    static constexpr int count = 16;

    constexpr BasicColors() = default;
    constexpr BasicColors(uint8_t index)
        : m_index(index)
    {
    }

    constexpr uint8_t index() const { return m_index; }
    // Opaque; an index outside the table gives an invalid colour.
    QColor toQColor() const;
    // Empty for an index outside the table.
    QString name() const;

    // Exact, case-sensitive match of a name; anything else is White.
    static BasicColors FromString(const QString &name);

    constexpr bool operator==(const BasicColors &other) const { return m_index == other.m_index; }
    constexpr bool operator!=(const BasicColors &other) const { return m_index != other.m_index; }

private:
    uint8_t m_index = White;
};

Q_DECLARE_METATYPE(BasicColors)
