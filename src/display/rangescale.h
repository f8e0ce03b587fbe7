#pragma once

#include "display/scaleparams.h"
#include "display/sonarview.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QTextOption>

#include <vector>

// The depth numbers and tick marks beside a history chart or a bar flasher.
// Repainted only when the range, units, colours, font or size change.
class RangeScale : public SonarView
{
public:
    // Everything the scale's picture depends on.
    struct Picture
    {
        int lengthUnits = 0; // 0 feet, 1 metres
        float startMetres = 0.0f; // depth at the picture's top row
        float rangeMetres = 12.192f;
        bool isZoom = false;
        bool inBarFlasher = false; // doubles a zoom scale's step, backs main numbers
        bool showTickMarks = true;
        bool showTenths = false;
        bool decimalComma = false;
        bool antialiased = false;
        QFont font = QFont("Arial", 16);
        QColor foreColor = Qt::white; // ticks
        QColor fontColor = Qt::white; // numbers
        QColor backColor = QColor(0, 0, 0, 0);
        QTextOption textOption = QTextOption(Qt::AlignLeft | Qt::AlignBaseline);
    };

    RangeScale(QWindow *window, GLView *parent);

    // The width follows the font; the height is the argument's.
    void setSize(const QSizeF &size) override;
    void setFont(const QFont &font) override;
    void setFontColor(const QColor &color) override;
    void setForeColor(const QColor &color) override { setFontColor(color); }
    void setAntialiased(bool on) override;
    void setShowTickMarks(bool on);
    bool showTickMarks() const { return m_showTickMarks; }
    void setIsZoom(bool zoom) override;
    void setRangeAuto(bool on) override;
    void setRangeDynamic(bool on) override;
    void setRangeIndex(int index) override;
    void setZoomRangeIndex(int index) override;
    void setViewDepth(float depth) override;
    void setViewRange(float range) override;
    void setZoomViewDepth(float depth) override;
    void setZoomViewRange(float range) override;
    void setBackgroundColorId(int id) override;
    void updateTexture() override;

    // True when the scale belongs to a bar flasher.
    bool inBarFlasher() const;
    // The picture the node's current state gives.
    Picture picture() const;

    // The tick spacing a picture uses.
    static ScaleParams params(const Picture &picture);

    // One tick or number of a scale, at the row of its depth.
    struct Mark
    {
        enum Kind { MinorTick, MajorTick, Number } kind;
        int row;
        float depth; // in the picture's unit
        QString text; // numbers only
    };
    // The marks of a picture height rows high, top to bottom: whole multiples
    // of the step, the top 12 % of the range left clear.
    static std::vector<Mark> marks(const Picture &picture, int height);
    // Paints the scale into the top-left (width x height) of image, which
    // must be at least that large; the rest of the image is filled with the
    // back colour too. Each number is centred on the depth it writes; a
    // number at either end of the picture stands just inside it. On a main
    // bar flasher each number has a see-through backing over the echoes.
    static void paint(QImage &image, int width, int height, const Picture &picture);

    // Ticks and numbers by background: as the readouts (light grey on night,
    // black on grey and white, white otherwise), except that inside a bar
    // flasher the frame's own dark window keeps them white on grey and white.
    static QColor colorForBackground(int backgroundColorId, bool inBarFlasher);

private:
    bool m_showTickMarks = true;
    int m_colorId = -1; // background colour id the colours were chosen for
};
