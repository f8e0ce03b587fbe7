#pragma once

#include <QString>

#include <cstdint>

// The five waypoint icon shapes, as stored in a waypoint record.
class BasicShapes
{
public:
    enum Shape : uint8_t {
        Circle = 0,
        Square,
        Diamond,
        Triangle,
        Hexagon,
    };
    static constexpr int count = 5;

    constexpr BasicShapes() = default;
    constexpr BasicShapes(uint8_t index)
        : m_index(index)
    {
    }

    constexpr uint8_t index() const { return m_index; }

private:
    uint8_t m_index = Triangle;
};
