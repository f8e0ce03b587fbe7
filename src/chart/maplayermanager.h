#pragma once

#include "layerview.h"
#include "waypointslayer.h"

#include <navsdk/chartviewer.h>

#include <QImage>
#include <QVector>

#include <functional>
#include <map>
#include <mutex>

// The program's chart overlays, one layer per type (the first registration
// wins), asked for by the chart engine on its render thread. Three locks keep
// the engine's overlay, billboard and icon calls apart; the layers are owned
// elsewhere (the map system) and lock their own data.
class MapLayerManager
{
public:
    enum LayerType { RouteLayer = 2, RadarLayer = 3, WaypointLayer = 5 };
    static constexpr int renderLockTimeoutMs = 3000;

    struct Layer
    {
        std::function<bool(const LayerView &, QPainter &)> render;
        std::function<QVector<WaypointBillboard>(const LayerView &)> billboards;
        std::function<QImage(int key)> image;
    };

    // False when a layer of that type is already registered.
    bool AddLayer(LayerType type, const Layer &layer);
    bool hasLayer(LayerType type) const;

    bool RenderExternalLayerGroup(navsdk::EExtLayerGroup group, const navsdk::MapContext &context,
                                  navsdk::NavImage &image);
    bool GetOemBillboards(const navsdk::MapContext &context,
                          std::vector<navsdk::OemBillboard> &out);
    navsdk::NavImage GetOemBillboardImage(const navsdk::OemBillboardKey &key);

    // The layer view of an engine frame.
    static LayerView layerView(const navsdk::MapContext &context);

private:
    static navsdk::NavImage imageView(QImage &image);

    std::map<int, Layer> m_layers; // filled on the GUI thread before the viewer starts
    std::mutex m_renderMutex;
    std::mutex m_billboardMutex;
    std::mutex m_imageMutex;
    // The engine keeps a view of the pixels, so icons live as long as we do.
    std::map<navsdk::OemBillboardKey, QImage> m_images;
};
