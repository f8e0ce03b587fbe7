#include "tilerasterizer.h"

#include "contourlabels.h"
#include "holesurface.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/chartsettings.h"
#include "navsdk/converter.h"
#include "navsdk/tidedatabase.h"
#include "navsdk/tidestation.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace navsdk {

namespace {

constexpr double kWorldSize = 2 * kMercatorHalfWorld;
constexpr double kSmallWaterPixels = 12.0;
constexpr double kNarrowWaterPixels = 2.5;

// The tile's pixel grid: Mercator metres to pixels.
struct TileFrame
{
    double west, north, resolution;
    QRectF rect; // Mercator, slightly enlarged so that strokes at the edge are whole
    QPointF toPixel(const QPointF &m) const
    {
        return { (m.x() - west) / resolution, (north - m.y()) / resolution };
    }
};

// A ring in pixels, dropping points closer than a third of a pixel to the last kept.
void toPolygon(const Feature &f, const TileFrame &frame, QPolygonF &out)
{
    out.clear();
    const double minStep2 = 0.11;
    for (size_t i = 0; i < f.points.size(); ++i) {
        const QPointF p = frame.toPixel(f.points[i]);
        if (!out.isEmpty() && i + 1 < f.points.size()) {
            const QPointF d = p - out.last();
            if (d.x() * d.x() + d.y() * d.y() < minStep2)
                continue;
        }
        out.append(p);
    }
}

bool onSameEdge(const QPointF &a, const QPointF &b, const QRectF &bounds)
{
    constexpr double eps = 0.01;
    auto near = [](double u, double v) { return std::abs(u - v) < eps; };
    return (near(a.x(), bounds.left()) && near(b.x(), bounds.left()))
        || (near(a.x(), bounds.right()) && near(b.x(), bounds.right()))
        || (near(a.y(), bounds.top()) && near(b.y(), bounds.top()))
        || (near(a.y(), bounds.bottom()) && near(b.y(), bounds.bottom()));
}

// The outline of a ring, leaving out the edges that only close it along the
// box it was clipped to (a tile edge, the antimeridian, the pole).
void strokeRing(QPainter &p, const Feature &f, const TileFrame &frame, const QRectF &clipBox)
{
    QPainterPath path;
    bool open = false;
    const size_t n = f.points.size();
    for (size_t i = 1; i <= n; ++i) {
        const QPointF &a = f.points[i - 1];
        const QPointF &b = f.points[i % n];
        if (onSameEdge(a, b, clipBox)) {
            open = false;
            continue;
        }
        if (!open) {
            path.moveTo(frame.toPixel(a));
            open = true;
        }
        path.lineTo(frame.toPixel(b));
    }
    p.drawPath(path);
}

QColor depthColor(const ChartColors &c, const ChartStyle &style, double depthM)
{
    if (depthM < style.depth.shallowWaterM)
        return QColor::fromRgb(kShoalColor);
    if (depthM < style.safetyDepthM)
        return c.shallowWater;
    if (!style.shading)
        return c.deepWater;
    // Deeper water a little darker, in steps of the safety depth (at least 5 m).
    const double step = std::max(style.safetyDepthM, 5.0);
    const double t = std::min(1.0, (depthM - style.safetyDepthM) / (6 * step));
    QColor out;
    out.setRgbF(c.deepWater.redF() * (1 - 0.25 * t), c.deepWater.greenF() * (1 - 0.2 * t),
                c.deepWater.blueF() * (1 - 0.1 * t));
    return out;
}

class TilePainter
{
public:
    TilePainter(QImage &image, const ChartStyle &style, const TileKey &key)
        : m_painter(&image)
        , m_style(style)
        , m_colors(ChartColors::of(style.palette))
        // A tile is shown from 0.71 to 1.41 times its size (the zoom nearest
        // the view's scale): 13 pixels keep a depth at least 9 on the screen.
        , m_labels(m_painter, style.depthUnit, style.easyView ? 18 : 13, m_colors.text,
                   m_colors.halo)
    {
        const double size = key.size();
        m_frame.west = key.west();
        m_frame.north = key.north();
        m_frame.resolution = size / kTilePixels;
        const double margin = 4 * m_frame.resolution;
        m_frame.rect = QRectF(m_frame.west - margin, m_frame.north - size - margin,
                              size + 2 * margin, size + 2 * margin);
        image.fill(m_colors.water);
    }

    // Draws a set of features clipped to clipBox (Mercator). Areas are filled
    // without antialiasing, so that pieces of one area on neighbouring tiles
    // meet without a seam; the antialiased outlines smooth the coast.
    void draw(const std::vector<Feature> &features, const QRectF &clipBox, bool fillWater)
    {
        if (!clipBox.intersects(m_frame.rect))
            return;
        m_painter.save();
        if (fillWater) {
            const QRectF box(m_frame.toPixel(clipBox.bottomLeft()),
                             m_frame.toPixel(clipBox.topRight()));
            m_painter.setClipRect(box.normalized());
            m_painter.fillRect(box.normalized(), m_colors.water);
        }
        m_painter.setPen(Qt::NoPen);
        fillKind(features, eKindLand, m_colors.land);
        if (m_style.lakes)
            fillKind(features, eKindLake, m_colors.water);
        if (m_style.depthAreas)
            fillDepthAreas(features);
        if (m_style.lakes) {
            fillKind(features, eKindIsland, m_colors.land);
            fillKind(features, eKindPond, m_colors.water);
        }
        m_painter.setRenderHint(QPainter::Antialiasing, true);
        if (m_style.contours)
            drawContours(features);
        if (m_style.coastline)
            drawCoast(features, clipBox);
        if (m_style.contours)
            labelContours(features);
        if (m_style.soundings && !m_style.easyView)
            drawSoundings(features);
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.restore();
        if (m_style.grid)
            collectLandMask(features);
        if (!m_water.isNull())
            maskWater(features, clipBox, fillWater);
    }

    void drawDepthLayer(const DepthLayerData &data, const TileKey &key, const TideHeight &tide)
    {
        navsdk::drawDepthLayer(m_painter, data, m_style.depth, m_frame.west, m_frame.north,
                               m_frame.resolution, key.size(), tide, &m_labels,
                               m_water.isNull() ? nullptr : &m_water);
    }

    // From now on, the chart's water is kept as a mask as it is drawn: the
    // holes' surface must not reach over the land the chart knows.
    void keepWater()
    {
        m_water = QImage(kTilePixels, kTilePixels, QImage::Format_Alpha8);
        m_water.fill(Qt::white);
    }

    void drawGrid()
    {
        if (!m_style.grid || m_style.gridTransparency >= 255)
            return;
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing, true);
        if (m_style.gridMode != eLayerLandAndSea) {
            QPainterPath region = m_landMask;
            if (m_style.gridMode == eLayerSeaOnly) {
                QPainterPath all;
                all.addRect(QRectF(-2, -2, kTilePixels + 4, kTilePixels + 4));
                region = all.subtracted(m_landMask);
            }
            m_painter.setClipPath(region);
        }
        QColor color = m_colors.grid;
        color.setAlpha(255 - m_style.gridTransparency);
        m_painter.setPen(QPen(color, 1.0));
        const double pixelsPerDegree = kEarthRadius * M_PI / 180.0 / m_frame.resolution;
        static const double steps[]
            = { 30,      10,       5,        2,        1,         0.5,       0.25,
                1 / 6.0, 1 / 12.0, 1 / 30.0, 1 / 60.0, 1 / 120.0, 1 / 300.0, 1 / 600.0 };
        double step = steps[0];
        for (double s : steps)
            if (s * pixelsPerDegree >= 120)
                step = s;
        const double west = MMToLongitude(m_frame.west);
        const double east = MMToLongitude(m_frame.west + m_frame.resolution * kTilePixels);
        for (double lon = std::ceil(west / step) * step; lon <= east; lon += step) {
            const double x = (LongitudeToMM(lon) - m_frame.west) / m_frame.resolution;
            m_painter.drawLine(QPointF(x, 0), QPointF(x, kTilePixels));
        }
        const double north = MMToLatitude(m_frame.north);
        const double south = MMToLatitude(m_frame.north - m_frame.resolution * kTilePixels);
        for (double lat = std::ceil(south / step) * step; lat <= north; lat += step) {
            const double y = (m_frame.north - LatitudeToMM(lat)) / m_frame.resolution;
            m_painter.drawLine(QPointF(0, y), QPointF(kTilePixels, y));
        }
        m_painter.restore();
    }

private:
    // In the tile, and more than a speck: rings under about a pixel and a
    // half across would only be a smudge.
    bool visible(const Feature &f) const
    {
        const double minSize = 1.5 * m_frame.resolution;
        // Inclusive: a straight north-south contour has bounds of no width.
        const QRectF &b = f.bounds, &r = m_frame.rect;
        return b.left() <= r.right() && b.right() >= r.left() && b.top() <= r.bottom()
            && b.bottom() >= r.top()
            && (f.points.size() == 1 || f.bounds.width() >= minSize
                || f.bounds.height() >= minSize);
    }

    // A lake or pond this small, or this narrow (a river's lake, on
    // average under kNarrowWaterPixels wide: twice its area over its
    // perimeter), is filled smooth and left without a shore line: filled by
    // whole pixels and outlined, it would show as a squiggle of shore colour
    // rather than as water, or as two lines of shore with no water between.
    bool smallWater(const Feature &f) const
    {
        if (f.kind != eKindLake && f.kind != eKindPond)
            return false;
        const double most = kSmallWaterPixels * m_frame.resolution;
        if (f.bounds.width() < most && f.bounds.height() < most)
            return true;
        double twiceArea = 0, perimeter = 0;
        const QPointF origin = f.points.front();
        for (size_t i = 0, n = f.points.size(); i < n; ++i) {
            const QPointF a = f.points[i] - origin, b = f.points[(i + 1) % n] - origin;
            twiceArea += a.x() * b.y() - b.x() * a.y();
            perimeter += std::hypot(b.x() - a.x(), b.y() - a.y());
        }
        return std::abs(twiceArea) < kNarrowWaterPixels * m_frame.resolution * perimeter;
    }

    void fillKind(const std::vector<Feature> &features, uint8_t kind, const QColor &color)
    {
        m_painter.setBrush(color);
        for (const Feature &f : features) {
            if (f.kind != kind || !visible(f))
                continue;
            toPolygon(f, m_frame, m_polygon);
            // Small water smooth, and traced in its own colour so that a
            // river's lake narrower than a pixel still shows as a line of water.
            const bool smooth = smallWater(f);
            m_painter.setRenderHint(QPainter::Antialiasing, smooth);
            m_painter.setPen(smooth ? QPen(color, 1.0) : QPen(Qt::NoPen));
            m_painter.drawPolygon(m_polygon);
        }
        m_painter.setPen(Qt::NoPen);
        m_painter.setRenderHint(QPainter::Antialiasing, false);
    }

    void fillDepthAreas(const std::vector<Feature> &features)
    {
        for (const Feature &f : features) {
            if (f.kind != eKindDepthArea || !visible(f))
                continue;
            m_painter.setBrush(depthColor(m_colors, m_style, f.value / 100.0));
            toPolygon(f, m_frame, m_polygon);
            m_painter.drawPolygon(m_polygon);
        }
    }

    enum class ContourLook { Hidden, Plain, Shoal, Fishing };

    // A contour of the user's unit's set, or of a chart with one set only.
    bool inUsersUnit(const Feature &f) const
    {
        const uint8_t set = m_style.depthUnit == eDepthFeet ? eContourFeet : eContourMetres;
        return f.objectType == eContourEveryUnit || f.objectType == set;
    }

    // Shallow water first, then the fishing band; easy view keeps only these.
    ContourLook contourLook(const Feature &f) const
    {
        const DepthStyle &d = m_style.depth;
        const double depthM = f.value / 100.0;
        if (f.kind != eKindContour || !visible(f) || depthM > m_style.contourDepthM
            || !inUsersUnit(f))
            return ContourLook::Hidden;
        const bool inBand = d.hasBand() && depthM >= d.minFishM && depthM <= d.maxFishM;
        if (depthM < d.shallowWaterM)
            return ContourLook::Shoal;
        if (inBand)
            return ContourLook::Fishing;
        return m_style.easyView ? ContourLook::Hidden : ContourLook::Plain;
    }

    void drawContours(const std::vector<Feature> &features)
    {
        m_painter.setBrush(Qt::NoBrush);
        const QPen plain(m_colors.contour, 0.8), shoal(QColor::fromRgb(kShoalColor), 1.6),
            fishing(QColor::fromRgb(kFishingColor), 1.8);
        for (const Feature &f : features) {
            const ContourLook look = contourLook(f);
            if (look == ContourLook::Hidden)
                continue;
            m_painter.setPen(look == ContourLook::Shoal ? shoal
                                 : look == ContourLook::Fishing ? fishing
                                                                : plain);
            toPolygon(f, m_frame, m_polygon);
            m_painter.drawPolyline(m_polygon);
        }
        m_painter.setPen(Qt::NoPen);
    }

    // The depths on the contours, over every line of this chart tile; the
    // highlighted depths choose their places first. Within the chart's own
    // tile too: its edge would cut a label.
    void labelContours(const std::vector<Feature> &features)
    {
        QRectF room(0, 0, kTilePixels, kTilePixels);
        if (m_painter.hasClipping())
            room &= m_painter.clipBoundingRect();
        for (const bool highlighted : { true, false })
            for (const Feature &f : features) {
                const ContourLook look = contourLook(f);
                if (look == ContourLook::Hidden || (look != ContourLook::Plain) != highlighted)
                    continue;
                toPolygon(f, m_frame, m_polygon);
                m_labels.labelLine(m_polygon, f.value / 100.0, room);
            }
    }

    void drawCoast(const std::vector<Feature> &features, const QRectF &clipBox)
    {
        m_painter.setBrush(Qt::NoBrush);
        const double width = m_style.palette == ePaletteBright ? 1.4 : 0.9;
        const QPen coast(m_colors.coast, width), shore(m_colors.coast, width * 0.6);
        for (const Feature &f : features)
            if (f.kind >= eKindLand && f.kind <= eKindPond && visible(f) && !smallWater(f)
                && (f.kind == eKindLand || m_style.lakes)) {
                // The sea coast heavier than the shores of lakes.
                m_painter.setPen(f.kind == eKindLand ? coast : shore);
                strokeRing(m_painter, f, m_frame, clipBox);
            }
        m_painter.setPen(Qt::NoPen);
    }

    void drawLabel(const QPointF &at, const QString &text)
    {
        QPainterPath path;
        path.addText(at, m_painter.font(), text);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.setPen(QPen(m_colors.halo, 3.0));
        m_painter.drawPath(path);
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(m_colors.text);
        m_painter.drawPath(path);
    }

    void drawSoundings(const std::vector<Feature> &features)
    {
        QFont font = m_painter.font();
        font.setPixelSize(10);
        m_painter.setFont(font);
        for (const Feature &f : features) {
            if (f.kind != eKindSounding || !visible(f))
                continue;
            const double depth
                = Converter::ConvertDepth(f.value / 100.0, eDepthMeters, m_style.depthUnit);
            const QPointF at = m_frame.toPixel(f.points.front());
            drawLabel(at + QPointF(-6, 4), QString::number(depth, 'f', depth < 10 ? 1 : 0));
        }
    }

    // Water and land as the tile shows them: a chart's tile replaces what
    // lies under its box, land, lakes, islands and ponds fill in turn.
    void maskWater(const std::vector<Feature> &features, const QRectF &clipBox, bool fillWater)
    {
        QPainter mask(&m_water);
        mask.setCompositionMode(QPainter::CompositionMode_Source);
        mask.setPen(Qt::NoPen);
        if (fillWater) {
            const QRectF box
                = QRectF(m_frame.toPixel(clipBox.bottomLeft()), m_frame.toPixel(clipBox.topRight()))
                      .normalized();
            mask.setClipRect(box);
            mask.fillRect(box, Qt::white);
        }
        for (const uint8_t kind : { eKindLand, eKindLake, eKindIsland, eKindPond }) {
            mask.setBrush(kind == eKindLand || kind == eKindIsland ? Qt::transparent : Qt::white);
            for (const Feature &f : features)
                if (f.kind == kind && visible(f)) {
                    toPolygon(f, m_frame, m_polygon);
                    mask.drawPolygon(m_polygon);
                }
        }
    }

    void collectLandMask(const std::vector<Feature> &features)
    {
        m_landMask.setFillRule(Qt::OddEvenFill);
        for (const Feature &f : features) {
            const bool land = f.kind >= eKindLand && f.kind <= eKindPond;
            const bool shallow = m_style.gridMode == eLayerLandAndShallow
                && f.kind == eKindDepthArea && f.value / 100.0 < m_style.safetyDepthM;
            if ((land || shallow) && visible(f)) {
                toPolygon(f, m_frame, m_polygon);
                m_landMask.addPolygon(m_polygon);
            }
        }
    }

    QPainter m_painter;
    const ChartStyle &m_style;
    ChartColors m_colors;
    ContourLabels m_labels;
    TileFrame m_frame;
    QPolygonF m_polygon;
    QPainterPath m_landMask;
    QImage m_water; // Alpha8, opaque on water; null unless kept
};

// Tide stations farther than this from a tile say nothing of its water: a
// lake inland has none, and its soundings stay as logged.
constexpr double kTideReachKm = 40.0;

// The tide of the station nearest to the tile's centre, in metres.
TideHeight nearestTide(const ChartData &data, const TileKey &key)
{
    const double lat = MMToLatitude(key.north() - key.size() / 2);
    const double lon = MMToLongitude(key.west() + key.size() / 2);
    std::shared_ptr<const TideDatabase> database;
    const TideStation *nearest = nullptr;
    double best = kTideReachKm;
    for (const auto &c : data.cartridges) {
        if (!c->stations)
            continue;
        for (int i = 0; i < c->stations->stationCount(); ++i) {
            const TideStation &s = c->stations->station(i);
            if (s.kind() != eObjectTide)
                continue;
            const double dx = (s.longitude() - lon) * std::cos(lat * M_PI / 180.0);
            const double km = std::hypot(dx, s.latitude() - lat) * 111.2;
            if (km < best) {
                best = km;
                nearest = &s;
                database = c->stations;
            }
        }
    }
    if (!nearest)
        return {};
    const double toMetres = nearest->units() == TideStation::Feet ? 0.3048 : 1.0;
    return [database, nearest, toMetres](int32_t minute) {
        double height;
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(minute) * 60000, Qt::UTC);
        return nearest->GetSinglePrediction(at, height) ? float(height * toMetres) : NAN;
    };
}

} // namespace

TileKey TileKey::wrapped() const
{
    const int n = 1 << z;
    return { z, ((x % n) + n) % n, y };
}

double TileKey::size() const
{
    return kWorldSize / double(1 << z);
}

double TileKey::west() const
{
    return -kMercatorHalfWorld + x * size();
}

double TileKey::north() const
{
    return kMercatorHalfWorld - y * size();
}

int tileZoomFor(double resolution)
{
    const double z = std::log2(kWorldSize / (kTilePixels * resolution));
    return std::clamp(int(std::lround(z)), 0, kMaxTileZoom);
}

ChartStyle ChartStyle::from(const ChartSettings &settings, const GlobalSettings &global,
                            const QDateTime &now)
{
    ChartStyle s;
    if (settings.GetDynamicIcons()) {
        const qint64 ms = now.isValid() ? now.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
        s.dynamicTimeMs = ms - ms % kDynamicStepMs;
    }
    s.palette = global.GetChartPalette();
    s.depthUnit = global.GetDepthUnit();
    s.tideCorrection = global.GetTideCorrection();
    s.coastline = settings.IsDetailShown(eDetailCoastline);
    s.lakes = settings.IsDetailShown(eDetailLakes);
    s.depthAreas = settings.IsDetailShown(eDetailDepthAreas);
    s.contours = settings.IsDetailShown(eDetailDepthContours);
    s.soundings = settings.IsDetailShown(eDetailSoundings);
    s.objects = settings.IsDetailShown(eDetailObjects);
    s.shading = settings.Is2dShadingEnabled();
    s.safetyDepthM = Converter::ConvertDepth(settings.GetSafetyDepth(), s.depthUnit, eDepthMeters);
    s.contourDepthM
        = Converter::ConvertDepth(settings.GetDepthContour(), s.depthUnit, eDepthMeters);
    s.depth.liveState = settings.GetSonarChartLiveState();
    s.depth.liveColor = settings.GetSonarChartLiveColor();
    // The ramp reaches its deepest colour at the live minimum depth (a 1 m floor
    // keeps it a scale); contours every metre, 5 feet or fathom.
    s.depth.scaleDepthM = std::max(
        1.0,
        Converter::ConvertDepth(settings.GetSonarChartLiveMinDepth(), s.depthUnit, eDepthMeters));
    s.depth.contourStepM
        = Converter::ConvertDepth(s.depthUnit == eDepthFeet ? 5 : 1, s.depthUnit, eDepthMeters);
    const auto metres = [&s](int depth) {
        return Converter::ConvertDepth(depth, s.depthUnit, eDepthMeters);
    };
    s.depth.shallowWaterM = metres(settings.GetShallowWater());
    s.depth.minFishM = metres(settings.GetMinFishingRange());
    s.depth.maxFishM = metres(settings.GetMaxFishingRange());
    s.depth.density = settings.GetSonarChartDensity();
    s.depth.night = s.palette == ePaletteNight;
    s.easyView = settings.GetEasyViewMode();
    s.symbol = settings.GetPresentationMode();
    QString title;
    EMultiLayerMode mode;
    int transparency;
    // The grid shows as a detail, or as the chosen overlay layer with its options.
    if (const_cast<ChartSettings &>(settings).GetMultiLayerController().GetActiveOptions(
            title, mode, transparency)) {
        s.grid = true;
        s.gridMode = mode;
        s.gridTransparency = transparency;
    } else {
        s.grid
            = settings.IsDetailShown(eDetailGrid) && settings.GetChartDetailsType() != eDetailsAll;
    }
    return s;
}

bool ChartStyle::operator==(const ChartStyle &o) const
{
    return palette == o.palette && coastline == o.coastline && lakes == o.lakes
        && depthAreas == o.depthAreas && contours == o.contours && soundings == o.soundings
        && objects == o.objects && grid == o.grid && shading == o.shading
        && safetyDepthM == o.safetyDepthM && contourDepthM == o.contourDepthM
        && gridMode == o.gridMode && gridTransparency == o.gridTransparency
        && depthUnit == o.depthUnit && easyView == o.easyView && symbol == o.symbol
        && dynamicTimeMs == o.dynamicTimeMs && tideCorrection == o.tideCorrection
        && depth == o.depth;
}

ChartColors ChartColors::of(EChartPalette palette)
{
    switch (palette) {
    case ePaletteNight:
        return { QColor(0x0b, 0x17, 0x24), QColor(0x0e, 0x1d, 0x2d), QColor(0x15, 0x3a, 0x58),
                 QColor(0x26, 0x22, 0x1a), QColor(0x8a, 0x74, 0x4c), QColor(0x3d, 0x6d, 0x8c),
                 QColor(0xc8, 0xb2, 0x84), QColor(0x0b, 0x17, 0x24), QColor(0x60, 0x70, 0x80),
                 QColor(0xa0, 0x40, 0x30) };
    case ePaletteBright:
        return { QColor(0x9d, 0xd6, 0xff), QColor(0xe6, 0xf5, 0xff), QColor(0x52, 0xa8, 0xf0),
                 QColor(0xff, 0xe9, 0x9e), QColor(0x00, 0x00, 0x00), QColor(0x00, 0x4f, 0xa3),
                 QColor(0x00, 0x00, 0x00), QColor(0xff, 0xff, 0xff), QColor(0x30, 0x30, 0x30),
                 QColor(0xe0, 0x00, 0x00) };
    default:
        return { QColor(0xbf, 0xdf, 0xf2), QColor(0xe4, 0xf2, 0xfa), QColor(0x8c, 0xc3, 0xe6),
                 QColor(0xf4, 0xee, 0xdc), QColor(0x6e, 0x66, 0x55), QColor(0x4f, 0x86, 0xb0),
                 QColor(0x1f, 0x2f, 0x40), QColor(0xff, 0xff, 0xff), QColor(0x55, 0x6b, 0x80),
                 QColor(0xd0, 0x20, 0x20) };
    }
}

QImage rasterizeTile(const ChartData &data, const ChartStyle &style, const TileKey &key)
{
    QImage image(kTilePixels, kTilePixels, QImage::Format_RGB16);
    TilePainter painter(image, style, key);
    const auto *holes = data.depth ? data.depth->holes.get() : nullptr;
    if (holes && key.z >= kDetailZoom && style.depth.liveState != eLiveOff
        && holes->bounds().intersects(
            QRectF(key.west(), key.north() - key.size(), key.size(), key.size())))
        painter.keepWater();

    // The world map at the level of detail of the zoom, the coarse one when
    // far out (either when only one is mounted).
    const int wanted = key.z <= 3 ? eLodWorldCoarse : eLodWorldLow;
    int worldLod = -1;
    for (const auto &c : data.cartridges)
        for (const ChartTile &t : c->tiles)
            if (t.lod < eLodDetail && (worldLod != wanted) && (worldLod < 0 || t.lod == wanted))
                worldLod = t.lod;
    for (const auto &c : data.cartridges)
        for (const ChartTile &t : c->tiles)
            if (t.lod == worldLod)
                painter.draw(t.features, t.bounds, false);
    if (key.z >= kDetailZoom)
        for (const auto &c : data.cartridges)
            for (const ChartTile &t : c->tiles)
                if (t.lod == eLodDetail)
                    painter.draw(t.features, t.bounds, true);
    if (data.depth && key.z >= kDetailZoom)
        painter.drawDepthLayer(*data.depth, key,
                               style.tideCorrection ? nearestTide(data, key) : TideHeight());
    painter.drawGrid();
    return image;
}

} // namespace navsdk
