#pragma once

#include <QRectF>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace navsdk {

// A sounding ready to draw: Mercator metres and metres of depth.
struct DepthPoint
{
    double x = 0.0;
    double y = 0.0;
    float depthM = 0.0f;
};

// An immutable run of soundings with its bounds, so that a tile skips the
// runs it does not touch. Logs are cut into blocks; recording seals one
// block at a time, so publishing a sounding copies at most one block.
struct DepthBlock
{
    QRectF bounds; // Mercator
    std::vector<DepthPoint> points;
    static std::shared_ptr<const DepthBlock> make(std::vector<DepthPoint> points);
};

using DepthBlocks = std::vector<std::shared_ptr<const DepthBlock>>;

// What the depth layer shows: the log being recorded ("Record") and every
// log ("History", the current one included).
struct DepthLayerData
{
    DepthBlocks record;
    DepthBlocks history;
};

// How the depth layer is drawn, from the live chart settings.
struct DepthStyle
{
    int liveState = 0; // ESonarChartLiveState; 0 draws nothing
    uint32_t liveColor = 0; // 0xTTRRGGBB, the contours' colour and the layer's transparency
    double scaleDepthM = 50.0; // depth of the deepest colour of the ramp
    double contourStepM = 1.0;
    bool operator==(const DepthStyle &o) const
    {
        return liveState == o.liveState && liveColor == o.liveColor && scaleDepthM == o.scaleDepthM
            && contourStepM == o.contourStepM;
    }
};

// Draws the layer into a tile whose pixel (0, 0) is Mercator (west, north),
// resolution metres a pixel, tileSize metres across.
void drawDepthLayer(QPainter &painter, const DepthLayerData &data, const DepthStyle &style,
                    double west, double north, double resolution, double tileSize);

} // namespace navsdk
