/*
 * Holds one value in Celsius and derives Fahrenheit on demand; the Units enumeration is not stored
 * in it.
 */
#pragma once

#include <QMetaType>
#include <QObject>

// A temperature, held in degrees Celsius.
class Temperature
{
    Q_GADGET
public:
    enum Units : int {
        Fahrenheit = 0,
        Celsius = 1,
    };
    Q_ENUM(Units)

    constexpr Temperature() = default;
    constexpr explicit Temperature(float celsius)
        : m_celsius(celsius)
    {
    }

    constexpr float celsius() const { return m_celsius; }
    // 20 °C gives 20 × 9 / 5 + 32 = 68 °F.
    constexpr float fahrenheit() const { return m_celsius * 9.0f / 5.0f + 32.0f; }

private:
    float m_celsius = 0.0f;
};

Q_DECLARE_METATYPE(Temperature)
