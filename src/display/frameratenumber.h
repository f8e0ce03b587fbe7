/*
 * Declares the development frame-rate counter, its owned-or-borrowed clock and the state of its
 * two filters.
 */
#pragma once

#include "app/timebase.h"
#include "sonarview.h"

#include <QString>

// A frames-per-second counter for development; created hidden.
class FrameRateNumber : public SonarView
{
public:
    FrameRateNumber(QWindow *window, GLView *parent, Timebase *clock = nullptr);
    ~FrameRateNumber() override;

    void setAntialiased(bool on) override;
    void setFont(const QFont &font) override;
    void setFontColor(const QColor &color) override;
    void averageFrameRate();
    void updateTexture() override;
    void drawGL() override;

    unsigned frameRate() const { return m_frameRate; }
    QString text() const { return m_text; }

private:
    // This starting text differs from any count, so the first texture is always drawn.
    QString m_text { QStringLiteral("abc") };
    // When a clock is passed, the caller keeps ownership and it must outlive this node.
    Timebase *m_clock;
    // Set when no clock was given; the destructor deletes only a clock created here.
    bool m_ownsClock;
    uint32_t m_previousTime = 0;
    bool m_havePrevious = false;
    unsigned m_frameRate = 0;
    float m_instant = 0.0f;
    float m_smoothed = 0.0f;
    float m_averaged = 0.0f;
};
