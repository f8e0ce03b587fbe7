#pragma once

#include "maplayer.h"

#include <navsdk/chartviewer.h>

#include <QImage>

#include <map>
#include <mutex>

// The program's chart overlays, one layer per type (the first registration
// wins), asked for by the chart engine on its render thread. Three locks keep
// the engine's overlay, billboard and icon calls apart; the layers are owned
// elsewhere (the map system) and lock their own data.
class MapLayerManager
{
public:
    static constexpr int renderLockTimeoutMs = 3000;

    // False when a layer of that type is already registered.
    bool AddLayer(MapLayer *layer, MapLayer::LayerType type);
    MapLayer *layer(MapLayer::LayerType type) const;
    // Tells every layer that the viewer started or stopped.
    void OnStateChanged(bool isRunning);

    bool RenderExternalLayerGroup(navsdk::EExtLayerGroup group, const navsdk::MapContext &context,
                                  navsdk::NavImage &image);
    bool GetOemBillboards(const navsdk::MapContext &context,
                          std::vector<navsdk::OemBillboard> &out);
    navsdk::NavImage GetOemBillboardImage(const navsdk::OemBillboardKey &key);

private:
    static navsdk::NavImage imageView(QImage &image);

    std::map<int, MapLayer *> m_layers; // filled on the GUI thread before the viewer starts
    std::mutex m_renderMutex;
    std::mutex m_billboardMutex;
    std::mutex m_imageMutex;
    // The engine keeps a view of the pixels, so icons live as long as we do.
    std::map<navsdk::OemBillboardKey, QImage> m_images;
};
