#pragma once

#include "forms/textkeypad.h"

// The keypad for a latitude or a longitude: digits, the decimal point, the
// degree, minute and second marks, a space and the two hemisphere letters of
// that coordinate.
class WaypointKeypad : public TextKeypad
{
    Q_OBJECT
public:
    enum Coordinate { Latitude, Longitude };

    explicit WaypointKeypad(Coordinate coordinate, QWidget *parent = nullptr);

    Coordinate coordinate() const { return m_coordinate; }

private:
    Coordinate m_coordinate;
};
