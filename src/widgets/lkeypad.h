#pragma once

// Mixed into every key-navigable widget: whether it shows the highlight that
// tells the user where the keys act.
class LKeypad
{
public:
    virtual ~LKeypad() = default;
    bool highlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted) { m_highlighted = highlighted; }

private:
    bool m_highlighted = false;
};
