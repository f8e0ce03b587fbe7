#pragma once

#include "widgets/lhighlighting.h"

#include <QCheckBox>

// A check box: F5 clears it, F6 sets it, F12 toggles it. With a hold-off, a
// change locks those keys for that long, so a bouncing key cannot undo it.
class LCheckBox : public LHighlighting<QCheckBox>
{
    Q_OBJECT
public:
    explicit LCheckBox(QWidget *parent = nullptr);

    void setCheckedWithSound(bool checked);
    int holdoffPeriodmS() const { return m_holdoffMs; }
    void setHoldoffPeriodmS(int ms) { m_holdoffMs = ms; }

public slots:
    void enableKeyEvents() { m_keysEnabled = true; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_holdoffMs = 0;
    bool m_keysEnabled = true;
};
