#pragma once

#include "forms/textkeypad.h"

#include <array>

// The on-screen keyboard for names and comments: capitals, small letters,
// digits and special characters (Latin-1, as the records store them), with
// "space", "back", "clear", "OK" and "Cancel"; in French the letters carry
// é, è, à and ç. Shown at the bottom of the screen.
class UserKeypad : public TextKeypad
{
    Q_OBJECT
public:
    enum Mode { Capitals, SmallLetters, Digits, Special };

    explicit UserKeypad(QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

private:
    static constexpr int rows = 3;
    static constexpr int columns = 10;

    Mode m_mode = Capitals;
    std::array<std::array<LPushButton *, columns>, rows> m_keys {};
};
