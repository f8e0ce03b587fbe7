/*
 * Answers the chart engine's overlay callbacks from a map of layers keyed by type. Overlay
 * rendering wraps the engine's RGB565 pixels in a QImage and lets the route layer paint into them,
 * giving up if its lock is not taken within the timeout. Billboard calls gather every layer's
 * billboards. Icon requests are cached per key, so the pixel views handed to the engine stay
 * valid.
 */
#include "maplayermanager.h"

#include <QPainter>

#include <chrono>
#include <thread>

namespace {
// Polls try_lock rather than a timed lock, which ThreadSanitizer cannot see.
bool lockWithin(std::mutex &mutex, int timeoutMs)
{
    // Tries once every millisecond, so a busy lock is given up on after about renderLockTimeoutMs
    // (3000 ms).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!mutex.try_lock()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace

bool MapLayerManager::AddLayer(MapLayer *layer, MapLayer::LayerType type)
{
    // emplace never replaces an entry, so a second layer of the same type gets false; a null layer
    // is refused.
    return layer && m_layers.emplace(type, layer).second;
}

MapLayer *MapLayerManager::layer(MapLayer::LayerType type) const
{
    const auto it = m_layers.find(type);
    return it == m_layers.end() ? nullptr : it->second;
}

void MapLayerManager::OnStateChanged(bool isRunning)
{
    for (const auto &entry : m_layers)
        entry.second->OnStateChanged(isRunning);
}

bool MapLayerManager::RenderExternalLayerGroup(navsdk::EExtLayerGroup group,
                                               const navsdk::MapContext &context,
                                               navsdk::NavImage &image)
{
    if (!lockWithin(m_renderMutex, renderLockTimeoutMs))
        return false;
    // adopt_lock takes over the lock taken above, so every return below releases it.
    std::lock_guard<std::mutex> lock(m_renderMutex, std::adopt_lock);
    // The routes go in the first group; no layer draws in the others.
    MapLayer *layer = this->layer(group == navsdk::eExtLayerGroupBelowChart ? MapLayer::RouteLayer
                                                                            : MapLayer::NoLayer);
    if (!layer || image.GetFormat() != navsdk::eImageRGB565 || image.IsEmpty())
        return false;
    // The QImage paints straight into the engine's buffer; Format_RGB16 is RGB565, the only format
    // accepted above.
    QImage target(static_cast<uchar *>(image.GetPixels()), image.GetWidth(), image.GetHeight(),
                  image.GetBytesPerLine(), QImage::Format_RGB16);
    QPainter painter(&target);
    return layer->Render(context, painter);
}

bool MapLayerManager::GetOemBillboards(const navsdk::MapContext &context,
                                       std::vector<navsdk::OemBillboard> &out)
{
    std::lock_guard<std::mutex> lock(m_billboardMutex);
    // Layers are visited in ascending type order, and their billboards are appended to what out
    // already holds.
    for (const auto &entry : m_layers) {
        std::vector<navsdk::OemBillboard> billboards = entry.second->GetBillboardObjects(context);
        out.insert(out.end(), billboards.begin(), billboards.end());
    }
    return true;
}

navsdk::NavImage MapLayerManager::GetOemBillboardImage(const navsdk::OemBillboardKey &key)
{
    MapLayer *source = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_imageMutex);
        const auto kept = m_images.find(key);
        if (kept != m_images.end())
            return imageView(kept->second);
        // The first half of the key names the layer type.
        source = layer(MapLayer::LayerType(key.first));
    }
    // The lock is released while the layer makes the icon, so drawing it does not hold
    // m_imageMutex.
    if (!source)
        return {};
    // An icon key always names the same picture: the first one is kept, as
    // the engine may still hold a view of it.
    QImage icon = source->GetBillboardImage(key.second).convertToFormat(QImage::Format_ARGB32);
    if (icon.isNull())
        return {};
    std::lock_guard<std::mutex> lock(m_imageMutex);
    // If another call stored the same key meanwhile, emplace keeps that image and its view is
    // returned.
    return imageView(m_images.emplace(key, icon).first->second);
}

navsdk::NavImage MapLayerManager::imageView(QImage &image)
{
    return navsdk::NavImage(image.width(), image.height(), navsdk::eImageARGB32, image.bits());
}
