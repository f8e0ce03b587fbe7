/*
 * Wraps the unit that speeds are shown in, and compares by that unit alone.
 */
#pragma once

#include <QMetaType>
#include <QObject>

#include <cstdint>

// The unit speeds are shown in; one byte, as the settings store it.
class Speed
{
    Q_GADGET
public:
    enum Units : uint8_t {
        Knots = 0,
        MilesPerHour = 1,
        KilometersPerHour = 2,
    };
    Q_ENUM(Units)

    static constexpr int minUnits = Knots;
    // Together with minUnits, bounds the enumerators, 0 to 2.
    static constexpr int maxUnits = KilometersPerHour;

    constexpr Speed() = default;
    // Not explicit, so a Units value converts to a Speed wherever one is expected.
    constexpr Speed(Units units)
        : m_units(units)
    {
    }

    constexpr Units units() const { return m_units; }
    constexpr bool operator==(const Speed &other) const { return m_units == other.m_units; }
    constexpr bool operator!=(const Speed &other) const { return m_units != other.m_units; }

private:
    // A default-built Speed shows knots.
    Units m_units = Knots;
};

Q_DECLARE_METATYPE(Speed)
