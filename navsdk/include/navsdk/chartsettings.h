#pragma once

#include "navsdk/enums.h"
#include "navsdk/mapcontext.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace navsdk {

// What the chart draws; each detail switches one kind of chart data.
enum EChartDetailId : int {
    eDetailCoastline = 0,
    eDetailLakes = 1,
    eDetailDepthAreas = 2,
    eDetailDepthContours = 3,
    eDetailSoundings = 4,
    eDetailObjects = 5,
    eDetailGrid = 6,
};

class ChartDetail
{
public:
    ChartDetail(EChartDetailId id, const QString &description, bool state)
        : m_id(id)
        , m_description(description)
        , m_state(state)
    {
    }
    EChartDetailId GetId() const { return m_id; }
    QString GetDescription() const { return m_description; }
    bool GetState() const { return m_state; }
    void SetState(bool on) { m_state = on; }

private:
    EChartDetailId m_id;
    QString m_description;
    bool m_state;
};

// An overlay layer over the chart, drawn with a mode (over land, sea or
// both) and a transparency (0 opaque ... 255 invisible).
class Layer
{
public:
    explicit Layer(const QString &title)
        : m_title(title)
    {
    }
    QString GetTitle() const { return m_title; }
    EMultiLayerMode GetMode() const { return m_mode; }
    int GetTransparency() const { return m_transparency; }

private:
    friend class MultiLayerController;
    QString m_title;
    EMultiLayerMode m_mode = eLayerLandAndShallow;
    int m_transparency = 150;
};

// The overlay layers the engine offers and the one shown. The engine offers
// "Grid", a latitude/longitude graticule.
class MultiLayerController
{
public:
    MultiLayerController();
    std::vector<Layer *> GetLayers();
    Layer *GetLayerByTitle(const QString &title);
    // Shows the layer (nullptr shows none).
    void SetActiveLayer(Layer *layer);
    Layer *GetActiveLayer() const;
    void HideLayer() { SetActiveLayer(nullptr); }
    void SetLayerOptions(Layer *layer, EMultiLayerMode mode, int transparency);
    // The shown layer's title and options; false when none is shown.
    bool GetActiveOptions(QString &title, EMultiLayerMode &mode, int &transparency) const;

private:
    friend class ChartSettings;
    mutable std::mutex m_mutex;
    std::vector<Layer> m_layers;
    Layer *m_active = nullptr;
    std::function<void()> m_changed;
};

// The view switches. Show2DChart off draws the chart in perspective, leaning
// by the camera's pitch (ChartViewer). Around the boat
// (CartridgeManager::SetGPSPositionAndTime) the viewer draws, over the chart,
// three range rings a round distance apart labelled in the depth unit's
// system (m and km, or ft and mi), the course line and, while the boat has a
// heading
// (CartridgeManager::SetVesselHeading), the dashed heading line
// (ShowVesselOnMap). 2D shading darkens deeper depth areas.
class ChartSettings3D
{
public:
    virtual ~ChartSettings3D() = default;
    void Show2DChart(bool on);
    void Enable2dShading(bool on);
    void ShowCourseLine(bool on);
    void ShowVesselOnMap(bool on);
    void ShowRangeRing(bool on);
    // How much of the depth layer is drawn: every 8th, 4th, 2nd or every
    // sounding, contours 4, 2, 1 or 1 steps apart (low ... very high).
    void SetSonarChartDensity(EChartDensity density);

    bool Is2DChart() const { return m_2d; }
    bool Is2dShadingEnabled() const { return m_shading; }
    bool IsCourseLineShown() const { return m_courseLine; }
    bool IsVesselOnMapShown() const { return m_vessel; }
    bool IsRangeRingShown() const { return m_rangeRing; }
    EChartDensity GetSonarChartDensity() const { return m_density; }

protected:
    // Every change lands here; the viewer redraws.
    virtual void changed() = 0;

private:
    template<typename T> void store(std::atomic<T> &field, T value);

    std::atomic<bool> m_2d { true };
    std::atomic<bool> m_shading { false };
    std::atomic<bool> m_courseLine { false };
    std::atomic<bool> m_vessel { false };
    std::atomic<bool> m_rangeRing { false };
    std::atomic<EChartDensity> m_density { eDensityVeryHigh };
};

// The chart's settings, as one viewer draws them. Depths are whole numbers in
// the global depth unit (GlobalSettings::SetDepthUnit). Safety depth shades
// depth areas shallower than it; depth contours deeper than the contour
// setting are not drawn. The live sonar chart settings draw the depth layer
// of the recorded soundings (DepthInfoCollectionWidget): the state chooses
// the current log or all logs, the colour (its top byte the transparency)
// colours the contours, and the minimum depth is where the soundings' colour
// ramp reaches its deepest colour. Shallow water paints shallower soundings,
// depth areas and contours in the shoal colour; with the maximum fishing range
// above the minimum, soundings outside the band fade and the band's edges
// and the chart's contours inside it are traced in the fishing colour. Easy
// view leaves out soundings and plain contours and draws larger symbols and
// labels; the presentation mode chooses the objects' symbol set; dynamic
// icons show tide and current stations in their present state. The sonar
// chart mode has nothing to act on: it is stored and returned.
class ChartSettings : public ChartSettings3D
{
public:
    ChartSettings();

    void SetSonarChartMode(bool on);
    void SetEasyViewMode(const MapContext &context, bool on);
    void SetDynamicIcons(bool on);
    void SetShallowWater(int depth);
    void SetMinFishingRange(int depth);
    void SetMaxFishingRange(int depth);
    void SetSafetyDepth(int depth);
    void SetDepthContour(int depth);
    void SetPresentationMode(EChartSymbol symbol);
    void SetChartDetailsType(EChartDetailsType type);
    void SetSonarChartLiveState(ESonarChartLiveState state);
    // 0xTTRRGGBB: transparency, red, green, blue.
    void SetSonarChartLiveColor(uint32_t color);
    void SetSonarChartLiveMinDepth(int depth);

    // Every detail with its default (standard) state.
    std::vector<ChartDetail> GetStandardChartDetails() const;
    // The user's choice, used while the details type is eDetailsUser.
    void ApplyChartDetails(const std::vector<ChartDetail> &details);
    std::vector<ChartDetail> GetChartDetails() const;
    // Whether a detail is drawn under the current details type.
    bool IsDetailShown(EChartDetailId id) const;

    bool GetSonarChartMode() const { return m_sonarChartMode; }
    bool GetEasyViewMode() const { return m_easyView; }
    bool GetDynamicIcons() const { return m_dynamicIcons; }
    int GetShallowWater() const { return m_shallowWater; }
    int GetMinFishingRange() const { return m_minFishing; }
    int GetMaxFishingRange() const { return m_maxFishing; }
    int GetSafetyDepth() const { return m_safetyDepth; }
    int GetDepthContour() const { return m_depthContour; }
    EChartSymbol GetPresentationMode() const { return m_symbol; }
    EChartDetailsType GetChartDetailsType() const { return m_detailsType; }
    ESonarChartLiveState GetSonarChartLiveState() const { return m_liveState; }
    uint32_t GetSonarChartLiveColor() const { return m_liveColor; }
    int GetSonarChartLiveMinDepth() const { return m_liveMinDepth; }

    MultiLayerController &GetMultiLayerController() { return m_layers; }

    // Bumped by every change; the viewer redraws its tiles when it moves.
    uint64_t GetGeneration() const { return m_generation; }
    // Called (from the changing thread) after every change.
    void SetChangeHandler(std::function<void()> handler);

protected:
    void changed() override;

private:
    template<typename T> void store(std::atomic<T> &field, T value);

    std::atomic<bool> m_sonarChartMode { false };
    std::atomic<bool> m_easyView { false };
    std::atomic<bool> m_dynamicIcons { false };
    std::atomic<int> m_shallowWater { 0 };
    std::atomic<int> m_minFishing { 0 };
    std::atomic<int> m_maxFishing { 0 };
    std::atomic<int> m_safetyDepth { 0 };
    std::atomic<int> m_depthContour { 255 };
    std::atomic<EChartSymbol> m_symbol { eSymbolUSA };
    std::atomic<EChartDetailsType> m_detailsType { eDetailsAll };
    std::atomic<ESonarChartLiveState> m_liveState { eLiveOff };
    std::atomic<uint32_t> m_liveColor { 0 };
    std::atomic<int> m_liveMinDepth { 0 };
    std::atomic<uint64_t> m_generation { 1 };

    mutable std::mutex m_mutex; // the details, the layers and the handler
    std::vector<ChartDetail> m_userDetails;
    MultiLayerController m_layers;
    std::function<void()> m_handler;
};

} // namespace navsdk
