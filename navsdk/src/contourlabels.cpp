/*
 * Places depth labels along contour polylines and draws them with one painter. labelLine keeps the
 * running length to each vertex in m_arc, finds where each segment crosses the fixed lattice, and
 * keeps only crossings where the label's span fits on the line, crosses the lattice steeply and
 * stays near its chord. place then turns the label upright, refuses it when a corner leaves the
 * room or its box meets one in m_placed, and draws it with a halo. m_placed grows across calls on
 * one object, so earlier labels win.
 */
#include "contourlabels.h"

#include "navsdk/converter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace navsdk {

namespace {

// The halo around the letters, and the room kept free between two labels.
constexpr double kHalo = 2.0;
constexpr double kGap = 6.0;
// A line may bend this far from the label's baseline under it.
constexpr double kStraightPixels = 2.0;

double length(const QPointF &d)
{
    return std::hypot(d.x(), d.y());
}

} // namespace

bool ContourLabels::acrossLattice(const QPointF &along, bool vertical)
{
    // The part across the lattice line must be at least half the length, so the chord meets that
    // line at 30 degrees or more: (1, 1) passes, (0.4, 1) fails for a vertical line.
    return std::abs(vertical ? along.x() : along.y()) >= 0.5 * length(along);
}

ContourLabels::ContourLabels(QPainter &painter, EDepthUnit unit, int pixelSize,
                             const QColor &text, const QColor &halo)
    : m_painter(painter)
    , m_unit(unit)
    , m_font([pixelSize] {
        QFont f;
        f.setPixelSize(pixelSize);
        return f;
    }())
    , m_metrics(m_font)
    , m_text(text)
    , m_halo(halo)
{
}

QString ContourLabels::text(double depthM) const
{
    const double value = Converter::ConvertDepth(depthM, eDepthMeters, m_unit);
    // Values within 0.05 of a whole number drop the decimal: 3.04 gives "3", 3.06 gives "3.1".
    const bool whole = std::abs(value - std::round(value)) < 0.05;
    return QString::number(value, 'f', whole ? 0 : 1);
}

double ContourLabels::halfLength(double depthM) const
{
    // Same half width that place gives its box, so the span labelLine tests matches the drawn
    // label.
    return m_metrics.horizontalAdvance(text(depthM)) / 2 + kHalo;
}

void ContourLabels::labelLine(const QPolygonF &line, double depthM, const QRectF &room)
{
    const int n = line.size();
    if (n < 2)
        return;
    // m_arc is reused from call to call; m_arc[i] is the distance along the line to vertex i.
    m_arc.resize(size_t(n));
    m_arc[0] = 0;
    for (int i = 1; i < n; ++i)
        m_arc[size_t(i)] = m_arc[size_t(i - 1)] + length(line[i] - line[i - 1]);
    const double half = halfLength(depthM);
    const auto pointAt = [&](double s) {
        const size_t i = size_t(std::upper_bound(m_arc.begin(), m_arc.end(), s) - m_arc.begin());
        // The first vertex past s, kept in 1..n-1, so s at the very end still interpolates on the
        // last segment (t = 1).
        const size_t k = std::clamp<size_t>(i, 1, size_t(n - 1));
        const double span = m_arc[k] - m_arc[k - 1];
        const double t = span > 0 ? (s - m_arc[k - 1]) / span : 0.0;
        return line[int(k - 1)] + (line[int(k)] - line[int(k - 1)]) * t;
    };
    for (int i = 1; i < n; ++i) {
        const QPointF a = line[i - 1], b = line[i];
        for (const bool vertical : { true, false }) {
            const double ca = vertical ? a.x() : a.y(), cb = vertical ? b.x() : b.y();
            const double lo = std::min(ca, cb), hi = std::max(ca, cb);
            // Half-open, so that a crossing at a vertex counts once.
            for (double at = std::ceil((lo - kLatticeOffset) / kLatticeStep) * kLatticeStep
                     + kLatticeOffset;
                 at < hi; at += kLatticeStep) {
                // cb never equals ca here: then lo equals hi and the half-open range is empty.
                // With lo = 100 the first crossing is at = 192, with lo = 30 it is 64.
                const double t = (at - ca) / (cb - ca);
                const double s = m_arc[size_t(i - 1)] + t * (m_arc[size_t(i)] - m_arc[size_t(i - 1)]);
                // A crossing too near either end is skipped: the label's whole length must lie on
                // the line.
                if (s - half < 0 || s + half > m_arc.back())
                    continue;
                const QPointF from = pointAt(s - half), to = pointAt(s + half);
                const QPointF chord = to - from;
                const double chordLength = length(chord);
                // A chord under half the label's length means the line folds sharply beneath it.
                if (chordLength < half || !acrossLattice(chord, vertical))
                    continue;
                bool straight = true;
                // Each vertex strictly inside the span must lie within kStraightPixels of the
                // chord; the cross product over the chord length is that distance.
                for (int k = 0; k < n && straight; ++k)
                    if (m_arc[size_t(k)] > s - half && m_arc[size_t(k)] < s + half) {
                        const QPointF d = line[k] - from;
                        straight = std::abs(d.x() * chord.y() - d.y() * chord.x()) / chordLength
                            <= kStraightPixels;
                    }
                // The label is centred on the crossing itself but turned with the chord, not with
                // the segment.
                if (straight)
                    place(a + (b - a) * t, std::atan2(chord.y(), chord.x()) * 180 / M_PI, depthM,
                          room);
            }
        }
    }
}

bool ContourLabels::place(const QPointF &at, double angleDeg, double depthM, const QRectF &room)
{
    // Upright: text never reads from right to left, and up a vertical line.
    double angle = std::remainder(angleDeg, 360.0);
    // remainder gives -180..180; the flip keeps -90 <= angle < 90, so 120 becomes -60 and 90
    // becomes -90.
    if (angle >= 90)
        angle -= 180;
    else if (angle < -90)
        angle += 180;
    const double rad = angle * M_PI / 180;
    const QString label = text(depthM);
    const Box box { at, QPointF(std::cos(rad), std::sin(rad)),
                    m_metrics.horizontalAdvance(label) / 2 + kHalo,
                    (m_metrics.ascent() + m_metrics.descent()) / 2 + kHalo };
    const QPointF across(-box.along.y(), box.along.x());
    // Each of the four corners of the turned box must be inside room.
    for (const double u : { -1.0, 1.0 })
        for (const double v : { -1.0, 1.0 })
            if (!room.contains(at + box.along * (u * box.halfWidth) + across * (v * box.halfHeight)))
                return false;
    for (const Box &other : m_placed)
        if (box.overlaps(other, kGap))
            return false;
    m_placed.push_back(box);

    // The halo as the text drawn around it: glyphs come from the font's
    // cache, where outlining their paths would cost a millisecond a tile.
    const QPointF origin(kHalo - box.halfWidth, (m_metrics.ascent() - m_metrics.descent()) / 2);
    m_painter.save();
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.translate(at);
    m_painter.rotate(angle);
    m_painter.setFont(m_font);
    m_painter.setPen(m_halo);
    // Eight offsets about the origin, scaled to 1.5 pixels, lay the halo colour before the text is
    // drawn over it.
    static const QPointF around[] = { { -1, -1 }, { 0, -1.4 }, { 1, -1 }, { 1.4, 0 },
                                      { 1, 1 },   { 0, 1.4 },  { -1, 1 }, { -1.4, 0 } };
    for (const QPointF &d : around)
        m_painter.drawText(origin + d * (kHalo * 0.75), label);
    m_painter.setPen(m_text);
    m_painter.drawText(origin, label);
    // restore undoes the translation, rotation, font and pen.
    m_painter.restore();
    return true;
}

// Separating axes of two turned rectangles, each grown by half the gap.
bool ContourLabels::Box::overlaps(const Box &o, double gap) const
{
    const QPointF d = o.centre - centre;
    const QPointF axes[4] = { along, QPointF(-along.y(), along.x()), o.along,
                              QPointF(-o.along.y(), o.along.x()) };
    const auto radius = [gap](const Box &b, const QPointF &axis) {
        const QPointF across(-b.along.y(), b.along.x());
        return (b.halfWidth + gap / 2) * std::abs(QPointF::dotProduct(b.along, axis))
            + (b.halfHeight + gap / 2) * std::abs(QPointF::dotProduct(across, axis));
    };
    for (const QPointF &axis : axes)
        if (std::abs(QPointF::dotProduct(d, axis)) > radius(*this, axis) + radius(o, axis))
            return false;
    return true;
}

} // namespace navsdk
