#pragma once

#include "navsdk/enums.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace navsdk {

// The depth labels of one tile's contour lines. A label sits on its line,
// along it and upright, wholly inside the room it is given (the tile, or the
// part of it a cartridge tile covers: an edge would cut it) and clear of the
// labels placed before it. Labels go only where a line crosses the label
// lattice, lines a quarter and three quarters across a 256-pixel tile: the
// lattice is fixed on the world, so neighbouring tiles pick the same places
// and labels come about every 128 pixels along a line.
class ContourLabels
{
public:
    static constexpr double kLatticeStep = 128.0;
    static constexpr double kLatticeOffset = 64.0;

    ContourLabels(QPainter &painter, EDepthUnit unit, int pixelSize, const QColor &text,
                  const QColor &halo);

    // Labels a polyline in tile pixels wherever it crosses the lattice and
    // runs straight enough under the label.
    void labelLine(const QPolygonF &line, double depthM, const QRectF &room);
    // One label centred on a line at `at`, the line running along angleDeg;
    // false when it would leave the room or touch another label.
    bool place(const QPointF &at, double angleDeg, double depthM, const QRectF &room);
    // Half the length of a depth's label along its line, in pixels.
    double halfLength(double depthM) const;
    // The depth in the user's unit: whole, or with one decimal when it has one.
    QString text(double depthM) const;
    // Whether a line running along `along` crosses a lattice line (vertical:
    // one of constant x) steeply enough to be labelled there: where a line
    // runs nearly along the lattice it would cross it again and again.
    static bool acrossLattice(const QPointF &along, bool vertical);

private:
    // A label's box, turned: centre, unit vector along, half extents.
    struct Box
    {
        QPointF centre, along;
        double halfWidth, halfHeight;
        bool overlaps(const Box &o, double gap) const;
    };

    QPainter &m_painter;
    EDepthUnit m_unit;
    QFont m_font;
    QFontMetricsF m_metrics;
    QColor m_text, m_halo;
    std::vector<Box> m_placed;
    std::vector<double> m_arc; // running length along the line being labelled
};

} // namespace navsdk
