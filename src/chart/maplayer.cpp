/*
 * Base chart overlay: the drawing hooks draw nothing by default, and the helpers map an engine
 * frame to a layer view, fit colours to the engine's RGB565 overlay image and ask the viewer to
 * redraw the overlay group. OnStateChanged records whether the viewer runs, and fullMapUpdate and
 * refreshArea do nothing while it does not.
 */
#include "maplayer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

MapLayer::MapLayer(LayerType type, const QString &name)
    : m_type(type)
    , m_name(name)
{
}

bool MapLayer::Render(const navsdk::MapContext &, QPainter &)
{
    // The default layer draws nothing, so it reports false.
    return false;
}

QImage MapLayer::GetBillboardImage(int)
{
    return {};
}

std::vector<navsdk::OemBillboard> MapLayer::GetBillboardObjects(const navsdk::MapContext &)
{
    return {};
}

void MapLayer::OnStateChanged(bool isRunning)
{
    m_viewerRunning = isRunning;
}

navsdk::GeographicRect MapLayer::getFullMapExtents() const
{
    if (!m_viewer || !m_viewer->IsRunning())
        return {};
    navsdk::GeographicRect extent;
    m_viewer->GetCurrentExtent(extent);
    double heading = 0.0;
    double pitch = 0.0;
    m_viewer->GetRotation(heading, pitch);
    // The heading is brought into 0..360: -90 becomes 270.
    heading = std::fmod(heading, 360.0);
    if (heading < 0.0)
        heading += 360.0;
    if (heading <= 0.01)
        return extent;
    // A turned view: the box of its four corners.
    const navsdk::MapContext context = m_viewer->GetMapContext();
    double minX = HUGE_VAL;
    double minY = HUGE_VAL;
    double maxX = -HUGE_VAL;
    double maxY = -HUGE_VAL;
    // The four corners (0,0), (w,0), (0,h) and (w,h); if any conversion fails, the view's plain
    // extent is returned instead.
    for (const int x : { 0, context.GetWidth() }) {
        for (const int y : { 0, context.GetHeight() }) {
            double mmX = 0.0;
            double mmY = 0.0;
            if (!m_viewer->ConvertPixelToMM(x, y, mmX, mmY))
                return extent;
            minX = std::min(minX, mmX);
            minY = std::min(minY, mmY);
            maxX = std::max(maxX, mmX);
            maxY = std::max(maxY, mmY);
        }
    }
    navsdk::GeographicPosition southWest;
    navsdk::GeographicPosition northEast;
    southWest.SetMM(minX, minY);
    northEast.SetMM(maxX, maxY);
    return navsdk::GeographicRect(southWest, northEast);
}

LayerView MapLayer::layerView(const navsdk::MapContext &context)
{
    const navsdk::GeographicRect extents = context.GetGeographicExtents();
    LayerView view;
    view.lowerLeft = { extents.GetSouth(), extents.GetWest() };
    view.upperRight = { extents.GetNorth(), extents.GetEast() };
    // The context is captured by value, so the function still works after this frame's caller
    // returns.
    view.toPixel = [context](const GeoLocation &location) {
        double x = 0.0;
        double y = 0.0;
        context.ConvertLatLonToPixel(location.lat, location.lon, x, y);
        return QPointF(x, y);
    };
    return view;
}

QColor MapLayer::overlayColor(QRgb rgb)
{
    // Packs 8-bit channels into 5-6-5 bits: (255, 0, 255) becomes 31, 0, 31. Adding 4 to green is
    // one step of the 6-bit green channel (4 >> 2 = 1), enough to differ from the transparent key.
    const auto rgb565
        = uint16_t((qRed(rgb) >> 3) << 11 | (qGreen(rgb) >> 2) << 5 | qBlue(rgb) >> 3);
    if (rgb565 == navsdk::ChartViewer::kOverlayTransparent)
        return QColor(qRed(rgb), qGreen(rgb) + 4, qBlue(rgb));
    return QColor::fromRgb(rgb);
}

void MapLayer::fullMapUpdate()
{
    if (!m_viewerRunning)
        return;
    emit signalUpdateView();
    if (m_viewer)
        m_viewer->RefreshExternalLayerGroup(layerGroup(), getFullMapExtents());
}

void MapLayer::refreshArea(const GeoRect &area)
{
    if (!m_viewerRunning || !m_viewer)
        return;
    // GeoRect holds 1e-7 degrees: 600000000 becomes 60.0.
    const navsdk::GeographicPosition southWest(area.getLL().lat / 1e7, area.getLL().lon / 1e7);
    const navsdk::GeographicPosition northEast(area.getUR().lat / 1e7, area.getUR().lon / 1e7);
    m_viewer->RefreshExternalLayerGroup(layerGroup(), navsdk::GeographicRect(southWest, northEast));
}
