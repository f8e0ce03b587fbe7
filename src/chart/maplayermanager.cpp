#include "maplayermanager.h"

#include <QPainter>

#include <chrono>
#include <thread>

namespace {
// Polls try_lock rather than a timed lock, which ThreadSanitizer cannot see.
bool lockWithin(std::mutex &mutex, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!mutex.try_lock()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace

bool MapLayerManager::AddLayer(LayerType type, const Layer &layer)
{
    return m_layers.emplace(type, layer).second;
}

bool MapLayerManager::hasLayer(LayerType type) const
{
    return m_layers.count(type) != 0;
}

LayerView MapLayerManager::layerView(const navsdk::MapContext &context)
{
    const navsdk::GeographicRect extents = context.GetGeographicExtents();
    LayerView view;
    view.lowerLeft = { extents.GetSouth(), extents.GetWest() };
    view.upperRight = { extents.GetNorth(), extents.GetEast() };
    view.toPixel = [context](const GeoLocation &location) {
        double x = 0.0;
        double y = 0.0;
        context.ConvertLatLonToPixel(location.lat, location.lon, x, y);
        return QPointF(x, y);
    };
    return view;
}

bool MapLayerManager::RenderExternalLayerGroup(navsdk::EExtLayerGroup group,
                                               const navsdk::MapContext &context,
                                               navsdk::NavImage &image)
{
    if (!lockWithin(m_renderMutex, renderLockTimeoutMs))
        return false;
    std::lock_guard<std::mutex> lock(m_renderMutex, std::adopt_lock);
    // The routes go in the first group; no layer draws in the others.
    const auto it = m_layers.find(group == navsdk::eExtLayerGroupBelowChart ? RouteLayer : 0);
    if (it == m_layers.end() || !it->second.render || image.GetFormat() != navsdk::eImageRGB565
        || image.IsEmpty())
        return false;
    QImage target(static_cast<uchar *>(image.GetPixels()), image.GetWidth(), image.GetHeight(),
                  image.GetBytesPerLine(), QImage::Format_RGB16);
    QPainter painter(&target);
    return it->second.render(layerView(context), painter);
}

bool MapLayerManager::GetOemBillboards(const navsdk::MapContext &context,
                                       std::vector<navsdk::OemBillboard> &out)
{
    std::lock_guard<std::mutex> lock(m_billboardMutex);
    const LayerView view = layerView(context);
    for (const auto &entry : m_layers) {
        if (!entry.second.billboards)
            continue;
        for (const WaypointBillboard &b : entry.second.billboards(view)) {
            navsdk::OemBillboard billboard;
            billboard.layerType = entry.first;
            billboard.iconKey = b.iconKey;
            billboard.position.Set(b.position.lat / 1e7, b.position.lon / 1e7);
            billboard.label = b.label;
            out.push_back(billboard);
        }
    }
    return true;
}

navsdk::NavImage MapLayerManager::GetOemBillboardImage(const navsdk::OemBillboardKey &key)
{
    std::function<QImage(int)> source;
    {
        std::lock_guard<std::mutex> lock(m_imageMutex);
        const auto kept = m_images.find(key);
        if (kept != m_images.end())
            return imageView(kept->second);
        const auto it = m_layers.find(key.first);
        if (it != m_layers.end())
            source = it->second.image;
    }
    if (!source)
        return {};
    // An icon key always names the same picture: the first one is kept, as
    // the engine may still hold a view of it.
    QImage icon = source(key.second).convertToFormat(QImage::Format_ARGB32);
    if (icon.isNull())
        return {};
    std::lock_guard<std::mutex> lock(m_imageMutex);
    return imageView(m_images.emplace(key, icon).first->second);
}

navsdk::NavImage MapLayerManager::imageView(QImage &image)
{
    return navsdk::NavImage(image.width(), image.height(), navsdk::eImageARGB32, image.bits());
}
