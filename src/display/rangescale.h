#pragma once

#include "display/scaleparams.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QTextOption>

// The depth numbers and tick marks beside a history chart or a bar flasher.
class RangeScale
{
public:
    // Everything the scale's picture depends on.
    struct Picture
    {
        int lengthUnits = 0; // 0 feet, 1 metres
        float startMetres = 0.0f; // depth at the picture's top row
        float rangeMetres = 12.192f;
        bool isZoom = false;
        bool inBarFlasher = false; // the zoom scale of a bar flasher doubles its step
        bool showTickMarks = true;
        bool showTenths = false;
        bool antialiased = false;
        QFont font = QFont("Arial", 16);
        QColor foreColor = Qt::white; // ticks
        QColor fontColor = Qt::white; // numbers
        QColor backColor = QColor(0, 0, 0, 0);
        QTextOption textOption = QTextOption(Qt::AlignLeft | Qt::AlignBaseline);
    };

    // The tick spacing the picture uses.
    static ScaleParams params(const Picture &picture);
    // Paints the scale into the top-left (width x height) of image, which
    // must be at least that large; the rest of the image is filled with the
    // back colour too.
    static void paint(QImage &image, int width, int height, const Picture &picture);

    // Ticks and numbers by background: light grey on night (2), black on
    // grey (1) and white (3 and above) except inside a bar flasher, whose
    // own dark window keeps them white; white otherwise.
    static QColor colorForBackground(int backgroundColorId, bool inBarFlasher);

    // The depth text of a scale label (no unit).
    static QString depthString(float metres, bool metric, bool tenths);
};
