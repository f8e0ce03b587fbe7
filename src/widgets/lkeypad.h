#pragma once

class QWidget;

// Mixed into every key-navigable widget: whether it shows the highlight that
// tells the user where the keys act.
class LKeypad
{
public:
    virtual ~LKeypad() = default;
    bool highlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted) { m_highlighted = highlighted; }

    // Draws the rounded highlight frame along the inside of a widget's
    // rectangle, in the palette's highlight colour.
    static void paintHighlightFrame(QWidget *widget);

private:
    bool m_highlighted = false;
};
