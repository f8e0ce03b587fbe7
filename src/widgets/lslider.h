#pragma once

#include "widgets/lhighlighting.h"

#include <QSlider>

// A slider stepped with F5 / F6. When its status tip names a check box (an
// "Auto" box), setting the value by hand clears that box.
class LSlider : public LHighlighting<QSlider>
{
    Q_OBJECT
public:
    explicit LSlider(QWidget *parent = nullptr);

    void setHighlighted(bool highlighted) override;
    void setAssociatedCheckbox();

public slots:
    void incValue();
    void decValue();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void step(int delta);
};
