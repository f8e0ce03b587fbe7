/*
 * Draws the zoom bar as one texture: the bar for the zoom window plus its top and bottom depths
 * where they fit. Each setter ignores changes of 0.01 or less and otherwise marks texture and
 * vertices stale. updateTexture computes node rows with rows(), paints only the picture rows from
 * first to last and records them. updateVertices then places a quad over exactly those rows of the
 * node, reading only the painted corner of the texture.
 */
#include "display/zoombar.h"

#include "display/depthnumber.h"

#include <QFontMetrics>
#include <QOpenGLTexture>
#include <QPainter>
#include <QWindow>

#include <cmath>

namespace {
// Differences up to this size count as no change in the setters.
constexpr float minChange = 0.01f;

bool changed(float a, float b)
{
    return std::fabs(a - b) > minChange;
}
} // namespace

ZoomBar::ZoomBar(QWindow *window, GLView *parent)
    : SonarView(window, parent)
{
    setBlendTexure(true);
    GLView::setBackColor(QColor(0, 0, 0, 0));
    GLView::setForeColor(QColor(208, 208, 224));
    GLView::setFontColor(Qt::white);
    GLView::setFont(QFont(QStringLiteral("Arial"), 12));
    GLView::setAntialiased(true);
    GLView::setTextOption(QTextOption(Qt::AlignHCenter));
}

void ZoomBar::setViewDepth(float depth)
{
    if (!changed(depth, viewDepth()))
        return;
    SonarView::setViewDepth(depth);
    setShouldUpdateTexture(true);
    setShouldUpdateVertices(true);
}

void ZoomBar::setViewRange(float range)
{
    if (!changed(range, viewRange()))
        return;
    SonarView::setViewRange(range);
    setShouldUpdateTexture(true);
    setShouldUpdateVertices(true);
}

void ZoomBar::setZoomViewDepth(float depth)
{
    if (!changed(depth, zoomViewDepth()))
        return;
    SonarView::setZoomViewDepth(depth);
    setShouldUpdateTexture(true);
    setShouldUpdateVertices(true);
}

void ZoomBar::setZoomViewRange(float range)
{
    if (!changed(range, zoomViewRange()))
        return;
    SonarView::setZoomViewRange(range);
    setShouldUpdateTexture(true);
    setShouldUpdateVertices(true);
}

void ZoomBar::setLengthUnits(int units)
{
    // The new unit is folded to 0 or 1 before the comparison, so two units of 1 or more count as
    // the same.
    if ((units >= 1 ? 1 : 0) == lengthUnits())
        return;
    SonarView::setLengthUnits(units);
    setShouldUpdateTexture(true);
    setShouldUpdateVertices(true);
}

void ZoomBar::setBackgroundColorId(int id)
{
    if (id == m_colorId)
        return;
    m_colorId = id;
    SonarView::setBackgroundColorId(id);
    // The bar follows the background; its numbers stand on the flasher's
    // blue band and stay light.
    GLView::setForeColor(DepthNumber::readoutColor(id, Qt::lightGray));
    GLView::setFontColor(DepthNumber::pictureReadoutColor(id));
    setShouldUpdateTexture(true);
}

ZoomBar::Rows ZoomBar::rows(float viewRange, float zoomDepth, float zoomRange, int nodeHeight,
                            int topBand, int bottomBand)
{
    Rows r {};
    // A zero, negative or NaN view range returns all rows 0 and no labels.
    if (!(viewRange > 0.0f))
        return r;
    // Example: view range 12, zoom window 3 to 9, node 240 rows, bands 15. Then barTop is 60 and
    // barBottom is 180; both labels fit, so the picture covers rows 45 to 195.
    r.barTop = int(float(nodeHeight) * zoomDepth / viewRange);
    r.barBottom = int((zoomDepth + zoomRange) * float(nodeHeight) / viewRange);
    r.topLabel = r.barTop - topBand >= 0;
    // Without room for the top label, the picture starts at the bar's top, clipped to row 0.
    r.first = r.topLabel ? r.barTop - topBand : (r.barTop >= 0 ? r.barTop : 0);
    r.bottomLabel = r.barBottom + bottomBand <= nodeHeight;
    // Likewise at the bottom, where the picture is clipped to the node height when the bar runs
    // past it.
    r.last = r.bottomLabel ? r.barBottom + bottomBand
                           : (r.barBottom > nodeHeight ? nodeHeight : r.barBottom);
    return r;
}

QString ZoomBar::edgeText(float meters, bool metric)
{
    // Values are rounded to tenths first, in feet or metres. Example: 3 m is 9.84 ft, which rounds
    // to 9.8 and prints as "10"; 1.5 m prints "1.5" and 3.0 m prints "3".
    const float value = std::round((metric ? meters : meters * 3.28084f) * 10.0f) / 10.0f;
    const bool whole = std::fabs(value - std::round(value)) < 0.05f;
    return QString::number(double(value), 'f', metric && !whole ? 1 : 0);
}

void ZoomBar::updateTexture()
{
    const QSize pixels = glSizeToWindowPixelSize(size());
    // Nothing is painted for an empty node, and the previous texture stays.
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return;
    const bool metric = isMetric();
    const QString top = edgeText(zoomViewDepth(), metric);
    const QString bottom = edgeText(zoomViewDepth() + zoomViewRange(), metric);
    const QFontMetrics metrics(font());
    const QRect topBox = metrics.tightBoundingRect(top);
    const QRect bottomBox = metrics.tightBoundingRect(bottom);
    // Each label band is the text's tight height plus 3 pixels of spacing.
    const int topBand = topBox.height() + 3;
    const int bottomBand = bottomBox.height() + 3;
    const Rows r
        = rows(viewRange(), zoomViewDepth(), zoomViewRange(), pixels.height(), topBand, bottomBand);
    m_firstRow = r.first;
    m_lastRow = r.last;
    // At least one row, so the image is never empty.
    const int height = std::max(r.last - r.first, 1);
    m_pixels = QSize(pixels.width(), height);

    // The image may be larger than the used area; m_pixels keeps the used width and height for the
    // texture coordinates.
    QImage image(np2Size(pixels.width(), height), QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased());
    painter.setRenderHint(QPainter::TextAntialiasing, antialiased());
    painter.setFont(font());
    painter.setPen(fontColor());
    painter.setBrush(foreColor());
    int barStart = 0;
    if (r.topLabel) {
        painter.drawText(QPoint((pixels.width() - topBox.width()) / 2, topBox.height() + 1), top);
        // The bar then begins below the top label's band instead of at picture row 0.
        barStart = topBand;
    }
    const int barRows = r.barBottom - r.barTop;
    painter.fillRect(QRect(0, barStart, pixels.width(), barRows), foreColor());
    if (r.bottomLabel) {
        // The bottom label's baseline falls inside the band just under the bar.
        painter.drawText(
            QPoint((pixels.width() - bottomBox.width()) / 2, barStart + barRows + bottomBand - 1),
            bottom);
    }
    painter.end();
    replaceTexture(image, false, true);
    setShouldUpdateVertices(true);
}

void ZoomBar::updateVertices()
{
    // Without a window the previous quad stays.
    if (!window() || !texture() || window()->height() <= 0)
        return;
    const double H = window()->height();
    const QPointF p = location();
    const QSizeF s = size();
    // The quad hangs from location.y plus height, and each pixel row lowers it by 2/H. This puts
    // rows first to last of the node where the painted picture belongs.
    const double top = p.y() + s.height();
    // Texture coordinates stop at the used part of the texture, so the unused padding is never
    // shown.
    writeQuad(float(p.x() - s.width()), float(top - 2.0 * m_lastRow / H), float(p.x() + s.width()),
              float(top - 2.0 * m_firstRow / H),
              float(m_pixels.width()) / float(texture()->width()),
              float(m_pixels.height()) / float(texture()->height()));
}
