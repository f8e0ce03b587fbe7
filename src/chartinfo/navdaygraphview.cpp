/*
 * Draws a curve of samples with a grid, labels and a cursor. SetSamples picks the value range,
 * from given indices or the extremes, makes a signed range symmetric around zero, builds both axes
 * and paints grid, labels and curve into a cached pixmap; paintEvent only copies that pixmap and
 * adds the dashed cursor line and dot. The pixmap is rebuilt on resize and palette change. Arrow,
 * 4/6 and F3/F4 keys move the cursor one sample and CursorPosUpdated reports the new index.
 */
#include "navdaygraphview.h"

#include "settings/localeformat.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// About this many labelled lines up the side, at round values.
constexpr int labelledLines = 5;

// Just enough decimals to tell the labels of this step apart.
int labelDecimals(double step)
{
    // Step 0.5 gives 1 decimal, step 10 gives 0; the small tolerance keeps step 0.01 at 2 rather
    // than 3 when the logarithm is off by rounding.
    return std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 2);
}

// A blue that stands out from the grid on the light scheme's grey and on the
// dark scheme's near black.
QColor curveColor(const QColor &background)
{
    // Lightness runs 0..255; above the middle the background counts as light.
    return background.lightness() > 128 ? QColor(0, 40, 210) : QColor(100, 190, 255);
}

} // namespace

NavDayGraphView::NavDayGraphView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Starts with default ranges and axes so the widget can paint before any data arrives.
    SetSamples({}, -1, -1, false, QString());
}

void NavDayGraphView::SetSamples(const QVector<QPointF> &samples, int first, int last,
                                 bool isSigned, const QString &title)
{
    m_samples = samples;
    m_title = title;
    m_signed = isSigned;
    // Fewer than two samples cannot make a line and are treated as none.
    m_hasSamples = samples.size() >= 2;
    if (!m_hasSamples) {
        m_samples.clear();
        m_yMin = isSigned ? -1.0 : 0.0;
        m_yMax = 1.0;
        m_xMin = 0.0;
        m_xMax = 1.0;
        m_cursorIdx = -1;
    } else {
        const int n = samples.size();
        // first and last name the lowest and highest samples; they are used only when both are in
        // range and ordered, otherwise every sample is scanned.
        const bool known = first >= 0 && first < n && last >= 0 && last < n
            && samples[first].y() <= samples[last].y();
        if (known) {
            m_yMin = samples[first].y();
            m_yMax = samples[last].y();
        } else {
            const auto [lo, hi] = std::minmax_element(
                samples.begin(), samples.end(),
                [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
            m_yMin = lo->y();
            m_yMax = hi->y();
        }
        if (isSigned) {
            // Example: values from -2 to 3 become a range of -3 to 3, so zero sits in the middle.
            const double magnitude = std::max(std::abs(m_yMin), std::abs(m_yMax));
            m_yMin = -magnitude;
            m_yMax = magnitude;
        }
        // The x range comes from the first and last samples, so samples must be in ascending x.
        m_xMin = samples.front().x();
        m_xMax = samples.back().x();
    }
    m_xAxis = ComputeAxis(m_xMin, m_xMax, xAxisSteps);
    // Unsigned data that never goes below zero gets a scale from zero; anything else gets a band
    // around the values.
    m_yAxis = (!isSigned && m_yMin >= 0.0) ? ComputeAxis2Positive(m_yMax)
                                           : ComputeAxis2(m_yMin, m_yMax);
    RefreshPixmap();
    // The cursor keeps its previous x, snapped to the nearest of the new samples.
    if (m_hasSamples)
        SetCursorPos(m_cursorX);
    update();
}

NavDayGraphView::Axis NavDayGraphView::ComputeAxis(double min, double max, int n)
{
    Axis axis;
    // The std::max guards against a division by zero when n is 0 or negative.
    const double raw = (max - min) / std::max(n, 1);
    // A zero, negative or non-finite span gets a unit range from min; step and count keep their
    // defaults.
    if (!(raw > 0.0) || !std::isfinite(raw)) {
        axis.min = min;
        axis.max = min + 1.0;
        return axis;
    }
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    // The step is 1, 2 or 5 times a power of ten: raw 3.7 gives 2, raw 7 gives 5. With min 0.3,
    // max 23.5 and step 2 the axis runs from 0 to 24 in 12 steps.
    axis.step = raw > 5 * p ? 5 * p : raw > 2 * p ? 2 * p : p;
    axis.min = std::floor(min / axis.step + 1e-9) * axis.step;
    axis.max = std::ceil(max / axis.step - 1e-9) * axis.step;
    axis.count = int(std::ceil((axis.max - axis.min) / axis.step - 1e-9));
    return axis;
}

NavDayGraphView::Axis NavDayGraphView::ComputeAxis2(double min, double max)
{
    if (!(max > min)) {
        // A flat curve: a unit band around its value.
        min -= 0.5;
        max += 0.5;
    }
    // s is a tenth of the power of ten below 1.2 times the span: min 3 and max 20 give span 17,
    // 20.4, and s = 1.
    const double s = std::pow(10.0, std::floor(std::log10((max - min) * 1.2)) - 1.0);
    // The tolerance keeps exact multiples (0.3 ÷ 0.1) from being pushed out.
    double lo = std::floor(min / s + 1e-9) * s;
    double hi = std::ceil(max / s - 1e-9) * s;
    const long steps = std::lround((hi - lo) / s);
    // The span is made an even number of s. For min 3, max 20: lo 3, hi 20 gives 17 steps; both
    // margins are 0, so hi is raised to 21.
    if (steps % 2 != 0) {
        // Widen where the curve comes closest to the edge.
        if (min - lo < hi - max)
            lo -= s;
        else
            hi += s;
    }
    Axis axis;
    axis.min = lo;
    axis.max = hi;
    axis.count = yAxisDivisions;
    axis.step = (hi - lo) / yAxisDivisions;
    return axis;
}

NavDayGraphView::Axis NavDayGraphView::ComputeAxis2Positive(double max)
{
    // A non-positive maximum gets a scale up to 1.
    if (!(max > 0.0))
        max = 1.0;
    const double p = std::pow(10.0, std::floor(std::log10(max)));
    const double unit = max / p <= 3.0 ? p / 2.0 : p;
    // Max 2.4: p = 1, the ratio 2.4 is at most 3, so unit = 0.5 and units = 5, made even to 6,
    // giving a top of 3.0. Max 7: unit 1, units 7, then 8.
    long units = long(std::ceil(max / unit - 1e-9));
    if (units % 2 != 0)
        ++units;
    Axis axis;
    axis.min = 0.0;
    axis.max = units * unit;
    axis.count = yAxisDivisions;
    axis.step = axis.max / yAxisDivisions;
    return axis;
}

QRect NavDayGraphView::GraphRect() const
{
    // Each side is kept at least 1 so the scales in toWidget never divide by zero or go negative.
    return QRect(leftMargin, topMargin, std::max(width() - leftMargin - rightMargin, 1),
                 std::max(height() - topMargin - bottomMargin, 1));
}

QPointF NavDayGraphView::toWidget(const QPointF &value) const
{
    const QRectF area = GraphRect();
    const double xScale = area.width() / (m_xAxis.max - m_xAxis.min);
    const double yScale = area.height() / (m_yAxis.max - m_yAxis.min);
    // Widget y grows downward, so values are measured up from the area's bottom.
    return { area.left() + (value.x() - m_xAxis.min) * xScale,
             area.bottom() - (value.y() - m_yAxis.min) * yScale };
}

int NavDayGraphView::FindNearestIdx(double x) const
{
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < m_samples.size(); ++i) {
        const double distance = std::abs(m_samples[i].x() - x);
        // The strict comparison keeps the earliest sample when two are equally near; with no
        // samples the result stays -1.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void NavDayGraphView::SetCursorPos(double x)
{
    const int index = FindNearestIdx(x);
    // Without samples there is no cursor to move.
    if (index < 0)
        return;
    m_cursorIdx = index;
    m_cursorX = m_samples[index].x();
    update();
    // Emitted on every call, even when the index has not changed.
    emit CursorPosUpdated(index);
}

void NavDayGraphView::moveCursor(int delta)
{
    if (m_samples.isEmpty())
        return;
    // Clamped, so the cursor stops at the first and last sample.
    const int index = std::clamp(m_cursorIdx + delta, 0, int(m_samples.size()) - 1);
    SetCursorPos(m_samples[index].x());
}

void NavDayGraphView::keyPressEvent(QKeyEvent *event)
{
    // F3 and F4 are the unit's own left and right keys.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_4:
    case Qt::Key_F3:
        moveCursor(-1);
        break;
    case Qt::Key_Right:
    case Qt::Key_6:
    case Qt::Key_F4:
        moveCursor(1);
        break;
    case Qt::Key_Escape:
        // Escape hands focus back to the parent, if there is one.
        if (parentWidget())
            parentWidget()->setFocus();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void NavDayGraphView::RefreshPixmap()
{
    // With no size yet nothing is drawn; resizeEvent rebuilds the pixmap later.
    if (width() <= 0 || height() <= 0)
        return;
    m_pixmap = QPixmap(size());
    QColor background = palette().color(backgroundRole());
    // Made opaque so the pixmap fully covers whatever lies under the widget.
    background.setAlpha(255);
    m_pixmap.fill(background);
    QPainter painter(&m_pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = GraphRect();
    const QColor text = palette().color(QPalette::WindowText);
    QColor grid = text;
    grid.setAlpha(70);

    painter.setPen(QPen(grid, 1));
    for (int i = 0; i <= m_xAxis.count; ++i) {
        const double x = m_xAxis.min + i * m_xAxis.step;
        const QPointF at = toWidget({ x, m_yAxis.min });
        painter.drawLine(QPointF(at.x(), area.top()), QPointF(at.x(), area.bottom()));
        // Labels use the text colour, then the grid pen is restored for the next line.
        painter.setPen(text);
        painter.drawText(QRectF(at.x() - 30, area.bottom() + 2, 60, bottomMargin - 2),
                         Qt::AlignHCenter | Qt::AlignTop, QString::number(x, 'g', 4));
        painter.setPen(QPen(grid, 1));
    }
    // Lines and labels at round values (multiples of 1, 2 or 5), whatever the
    // scale's own divisions are.
    const double step = ComputeAxis(m_yAxis.min, m_yAxis.max, labelledLines).step;
    const int decimals = labelDecimals(step);
    // Starts at the first multiple of step at or above the minimum; the small allowance on the end
    // keeps the top line from being lost to rounding.
    for (double y = std::ceil(m_yAxis.min / step - 1e-9) * step; y <= m_yAxis.max + step * 1e-6;
         y += step) {
        const QPointF at = toWidget({ m_xAxis.min, y });
        // In signed graphs the line nearest zero is drawn in the text colour at double width.
        const bool zero = m_signed && std::abs(y) < step / 2;
        painter.setPen(QPen(zero ? text : grid, zero ? 2 : 1));
        painter.drawLine(QPointF(area.left(), at.y()), QPointF(area.right(), at.y()));
        painter.setPen(text);
        painter.drawText(QRectF(0, at.y() - 10, leftMargin - 6, 20),
                         Qt::AlignRight | Qt::AlignVCenter, LocaleFormat::number(y, decimals));
    }
    if (m_hasSamples) {
        QPolygonF curve;
        curve.reserve(m_samples.size());
        for (const QPointF &sample : qAsConst(m_samples))
            curve << toWidget(sample);
        painter.setPen(QPen(curveColor(background), 2));
        painter.drawPolyline(curve);
    }
    // The unit over the curve, on a patch of the background.
    if (!m_title.isEmpty()) {
        // The title box starts 6 pixels in and 4 down from the area's corner, shifted by the
        // ascent to its baseline and padded by 4 and 1 pixels.
        const QRect titleArea = painter.fontMetrics()
                                    .boundingRect(m_title)
                                    .translated(area.left() + 6, area.top() + 4)
                                    .translated(0, painter.fontMetrics().ascent())
                                    .adjusted(-4, -1, 4, 1);
        painter.fillRect(titleArea, background);
        painter.setPen(text);
        painter.drawText(titleArea, Qt::AlignCenter, m_title);
    }
}

void NavDayGraphView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
    // Also skips the cursor when the index is -1 or left over from a longer sample set.
    if (m_cursorIdx < 0 || m_cursorIdx >= m_samples.size())
        return;
    const QRect area = GraphRect();
    const QPointF at = toWidget(m_samples[m_cursorIdx]);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DashLine));
    painter.drawLine(QPointF(at.x(), area.top()), QPointF(at.x(), area.bottom()));
    painter.setRenderHint(QPainter::Antialiasing);
    // The dot takes the curve's colour, picked from the same background.
    painter.setBrush(curveColor(palette().color(backgroundRole())));
    painter.drawEllipse(at, 4, 4);
}

void NavDayGraphView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    RefreshPixmap();
}

void NavDayGraphView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colours are baked into the pixmap, so a palette change needs a new one.
    if (event->type() == QEvent::PaletteChange)
        RefreshPixmap();
}
