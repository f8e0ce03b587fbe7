#pragma once

#include "smoothing.h"
#include "sonarview.h"

#include <QString>

// The water depth as text: in the chart corner, in the flasher's lens and
// at the foot of the bar flashers. Smoothed so the digits do not flicker;
// repainted only when the shown text changes.
class DepthNumber : public SonarView
{
public:
    static constexpr int maxTextLength = 10;

    DepthNumber(QWindow *window, GLView *parent);

    void setAntialiased(bool on) override;
    void setFont(const QFont &font) override;
    void setFontColor(const QColor &color) override;
    void setForeColor(const QColor &color) override { setFontColor(color); }
    void setBackgroundColorId(int id) override;
    void updateTexture() override;
    void updateVertices() override;
    void drawGL() override;

    // Depth in metres as shown: whole numbers, tenths below 20 m (10 ft)
    // when asked for; no unit.
    static QString getDepthString(float meters, bool metric, bool tenths);
    // Text colour of a readout on the given background.
    static QColor readoutColor(int backgroundColorId, const QColor &night);
    // Text colour of a readout over a dark picture of its own (a flasher's
    // lens, a bar flasher's foot and band): light on every background,
    // dimmed at night.
    static QColor pictureReadoutColor(int backgroundColorId);
    // Over a flasher's picture the digits stand on a plate of their own,
    // so that the number read most is the clearest on the screen, by day
    // and by night (its colours at least 7:1 apart).
    static QColor plateColor() { return QColor(10, 14, 22); }
    // The text on its plate at the top left of an image of a power-of-two
    // size; pixels is the plate's size.
    static QImage platedText(const QString &text, const QFont &font, const QColor &color,
                             bool antialiased, QSize &pixels);
    // True in the flashers, false in a chart corner.
    bool overPicture() const;
    void averageWaterDepth();

    QString text() const { return m_text; }
    float shownDepth() const { return m_shownDepth; }

private:
    QSize m_textPixels { 10, 10 };
    ReadoutSmoother m_smoother;
    float m_shownDepth = -1000.0f;
    QString m_text;
};
