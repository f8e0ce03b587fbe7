#pragma once

#include <QColor>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPainter;

namespace navsdk {

class ContourLabels;
class HoleSurface;

// A sounding ready to draw: Mercator metres, metres of depth and the minute
// it was logged (UTC, since 1970; for the tide correction).
struct DepthPoint
{
    double x = 0.0;
    double y = 0.0;
    float depthM = 0.0f;
    int32_t utcMinute = 0;
};

// The tide's height in metres at a minute (UTC, since 1970), or NaN unknown.
using TideHeight = std::function<float(int32_t utcMinute)>;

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
// log ("History", the current one included). The depth collection shares the
// sealed blocks' lists between the snapshots it publishes (past: the earlier
// logs, sealed: the current one's full blocks), so a sounding copies only the
// newest block: Record shows sealed and record, History past, sealed and
// history.
struct DepthLayerData
{
    DepthBlocks record;
    DepthBlocks history;
    std::shared_ptr<const DepthBlocks> past;
    std::shared_ptr<const DepthBlocks> sealed;
    std::shared_ptr<const HoleSurface> holes; // the holes' surface, or none
    // The blocks a state shows, on the drawing thread.
    DepthBlocks shown(bool history) const;
};

// The highlights an angler reads first, on the depth layer and on the
// chart's own depth areas and contours: water shallower than the
// shallow-water depth, and the edges of the band between the fishing ranges.
constexpr QRgb kShoalColor = 0xffe0309c;
constexpr QRgb kFishingColor = 0xffffc800;

// How the depth layer is drawn, from the live chart settings.
struct DepthStyle
{
    int liveState = 0; // ESonarChartLiveState; 0 draws nothing
    uint32_t liveColor = 0; // 0xTTRRGGBB, the contours' colour and the layer's transparency
    double scaleDepthM = 50.0; // depth of the deepest colour of the ramp
    double contourStepM = 1.0;
    double shallowWaterM = 0.0; // shallower soundings and contours in the shoal colour; 0 none
    // With max above min, soundings outside the band are faded and its
    // edges traced in the fishing colour.
    double minFishM = 0.0;
    double maxFishM = 0.0;
    int density = 3; // EChartDensity: every 8th, 4th, 2nd or every sounding; contours 4, 2, 1, 1 steps apart
    bool night = false; // the colours dimmed for the night palette
    bool hasBand() const { return maxFishM > minFishM; }
    bool operator==(const DepthStyle &o) const
    {
        return liveState == o.liveState && liveColor == o.liveColor && scaleDepthM == o.scaleDepthM
            && contourStepM == o.contourStepM && shallowWaterM == o.shallowWaterM
            && minFishM == o.minFishM && maxFishM == o.maxFishM && density == o.density
            && night == o.night;
    }
};

// The colour of a depth on the layer (and its legend): a sequential ramp,
// shallow warm and light to deep cool and dark (the deepest at
// scaleDepthM), in bands one contour step deep so that the contours are
// the bands' edges; shallower than the shallow-water depth in the shoal
// colour, outside the fishing band faded toward grey; dimmed at night.
QColor depthColor(double depthM, const DepthStyle &style);

// A depth the layer draws a contour at: every contour step between the
// shallowest and the deepest depth drawn, then the highlighted depths
// (shallow water, the fishing band's edges) in their colours, traced over
// the steps and labelled before them.
struct ContourLevel
{
    float depthM = 0.0f;
    QColor highlight; // invalid for a plain step
};
void contourLevels(const DepthStyle &style, float low, float high, std::vector<ContourLevel> &out);
// The pen a highlighted level is traced with.
constexpr double kHighlightPenWidth = 2.6;

// Draws the layer into a tile whose pixel (0, 0) is Mercator (west, north),
// resolution metres a pixel, tileSize metres across. With a tide, each
// sounding is reduced by the tide's height when it was logged. With labels,
// the contours carry their depths. With water (an Alpha8 mask of the tile,
// opaque where the chart has water), the holes' surface stays off land.
void drawDepthLayer(QPainter &painter, const DepthLayerData &data, const DepthStyle &style,
                    double west, double north, double resolution, double tileSize,
                    const TideHeight &tide = {}, ContourLabels *labels = nullptr,
                    const QImage *water = nullptr);

// The layer's depth (not reduced by a tide) at the nodes of a grid of cells
// by cells over the tile from (west, north) and margin more nodes around it,
// row by row from the north-west; NaN where the soundings are too sparse to
// contour, and everywhere while the layer is off. cells divides 32, margin is
// at most 3 of the layer's 32 cells; out holds (cells + 1 + 2 margin)² values.
void depthLayerNodes(const DepthLayerData &data, const DepthStyle &style, double west,
                     double north, double tileSize, int cells, int margin, float *out);

} // namespace navsdk
