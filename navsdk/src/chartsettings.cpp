/*
 * Holds the viewer's chart settings. MultiLayerController tracks its layers and the active one.
 * ChartSettings3D and ChartSettings keep single values in atomics, and ChartSettings keeps the
 * user's detail list under m_mutex. Setters report changes through changed(), which bumps
 * m_generation and calls the handler from SetChangeHandler. The controller reaches that path
 * through the m_changed callback installed by the ChartSettings constructor. Callbacks run after
 * the lock is released, so a handler may call back into these objects without deadlocking.
 */
#include "navsdk/chartsettings.h"

#include <algorithm>

namespace navsdk {

MultiLayerController::MultiLayerController()
{
    // The controller starts with a single layer titled "Grid".
    m_layers.emplace_back(QStringLiteral("Grid"));
}

std::vector<Layer *> MultiLayerController::GetLayers()
{
    std::vector<Layer *> out;
    for (Layer &l : m_layers)
        out.push_back(&l);
    return out;
}

Layer *MultiLayerController::GetLayerByTitle(const QString &title)
{
    for (Layer &l : m_layers)
        if (l.GetTitle() == title)
            return &l;
    return nullptr;
}

void MultiLayerController::SetActiveLayer(Layer *layer)
{
    {
        // Setting the active layer again returns without notifying. The callback runs outside the
        // lock, so a handler calling GetActiveLayer does not deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_active == layer)
            return;
        m_active = layer;
    }
    if (m_changed)
        m_changed();
}

Layer *MultiLayerController::GetActiveLayer() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_active;
}

void MultiLayerController::SetLayerOptions(Layer *layer, EMultiLayerMode mode, int transparency)
{
    if (!layer)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        layer->m_mode = mode;
        // Transparency is clamped: 300 becomes 255 and -5 becomes 0. This setter notifies even
        // when nothing changed.
        layer->m_transparency = std::clamp(transparency, 0, 255);
    }
    if (m_changed)
        m_changed();
}

bool MultiLayerController::GetActiveOptions(QString &title, EMultiLayerMode &mode,
                                            int &transparency) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With no active layer, the outputs are left untouched.
    if (!m_active)
        return false;
    title = m_active->m_title;
    mode = m_active->m_mode;
    transparency = m_active->m_transparency;
    return true;
}

template<typename T> void ChartSettings3D::store(std::atomic<T> &field, T value)
{
    // exchange stores the new value and returns the old one in one atomic step, so changed() fires
    // only on a real change. Show2DChart(true) twice notifies once.
    if (field.exchange(value) != value)
        changed();
}

void ChartSettings3D::Show2DChart(bool on)
{
    store(m_2d, on);
}
void ChartSettings3D::Enable2dShading(bool on)
{
    store(m_shading, on);
}
void ChartSettings3D::ShowCourseLine(bool on)
{
    store(m_courseLine, on);
}
void ChartSettings3D::ShowVesselOnMap(bool on)
{
    store(m_vessel, on);
}
void ChartSettings3D::ShowRangeRing(bool on)
{
    store(m_rangeRing, on);
}
void ChartSettings3D::SetSonarChartDensity(EChartDensity density)
{
    store(m_density, density);
}

ChartSettings::ChartSettings()
{
    m_userDetails = GetStandardChartDetails();
    // The lambda captures this, so the layers' changes follow the same path as every other setter.
    m_layers.m_changed = [this] { changed(); };
}

template<typename T> void ChartSettings::store(std::atomic<T> &field, T value)
{
    if (field.exchange(value) != value)
        changed();
}

void ChartSettings::SetSonarChartMode(bool on)
{
    store(m_sonarChartMode, on);
}
void ChartSettings::SetEasyViewMode(const MapContext &, bool on)
{
    store(m_easyView, on);
}
void ChartSettings::SetDynamicIcons(bool on)
{
    store(m_dynamicIcons, on);
}
void ChartSettings::SetShallowWater(int depth)
{
    store(m_shallowWater, depth);
}
void ChartSettings::SetMinFishingRange(int depth)
{
    store(m_minFishing, depth);
}
void ChartSettings::SetMaxFishingRange(int depth)
{
    store(m_maxFishing, depth);
}
void ChartSettings::SetSafetyDepth(int depth)
{
    store(m_safetyDepth, depth);
}
void ChartSettings::SetDepthContour(int depth)
{
    store(m_depthContour, depth);
}
void ChartSettings::SetPresentationMode(EChartSymbol symbol)
{
    store(m_symbol, symbol);
}
void ChartSettings::SetChartDetailsType(EChartDetailsType type)
{
    store(m_detailsType, type);
}
void ChartSettings::SetSonarChartLiveState(ESonarChartLiveState state)
{
    store(m_liveState, state);
}
void ChartSettings::SetSonarChartLiveColor(uint32_t color)
{
    store(m_liveColor, color);
}
void ChartSettings::SetSonarChartLiveMinDepth(int depth)
{
    store(m_liveMinDepth, depth);
}

namespace {
// Every detail and whether the standard set shows it.
struct DetailDefault
{
    EChartDetailId id;
    const char *description;
    bool standard;
};
// One table serves both the standard list and IsDetailShown's default case, so the two cannot
// disagree.
constexpr DetailDefault kDetails[] = {
    { eDetailCoastline, "Coastline", true },
    { eDetailLakes, "Lakes", true },
    { eDetailDepthAreas, "Depth areas", true },
    { eDetailDepthContours, "Depth contours", true },
    { eDetailSoundings, "Spot soundings", false },
    { eDetailObjects, "Chart objects", true },
    { eDetailGrid, "Latitude and longitude grid", false },
};
}  // namespace

std::vector<ChartDetail> ChartSettings::GetStandardChartDetails() const
{
    std::vector<ChartDetail> out;
    for (const DetailDefault &d : kDetails)
        out.emplace_back(d.id, QString::fromLatin1(d.description), d.standard);
    return out;
}

void ChartSettings::ApplyChartDetails(const std::vector<ChartDetail> &details)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only ids already in m_userDetails are updated: unknown ids are ignored, and a repeated
        // id takes its last state. changed() fires even when no state changed.
        for (const ChartDetail &d : details)
            for (ChartDetail &mine : m_userDetails)
                if (mine.GetId() == d.GetId())
                    mine.SetState(d.GetState());
    }
    changed();
}

std::vector<ChartDetail> ChartSettings::GetChartDetails() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_userDetails;
}

bool ChartSettings::IsDetailShown(EChartDetailId id) const
{
    // eDetailsAll shows every id; eDetailsUser looks up the user's list, giving false for an
    // unknown id; any other type uses the standard flags.
    switch (m_detailsType.load()) {
    case eDetailsAll:
        return true;
    case eDetailsUser: {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const ChartDetail &d : m_userDetails)
            if (d.GetId() == id)
                return d.GetState();
        return false;
    }
    default:
        // Read every frame: no list built here.
        for (const DetailDefault &d : kDetails)
            if (d.id == id)
                return d.standard;
        return false;
    }
}

void ChartSettings::SetChangeHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

void ChartSettings::changed()
{
    // The generation is bumped before the handler runs, so the handler already sees the new value.
    ++m_generation;
    std::function<void()> handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The handler is copied under the lock and called outside it, so a handler that calls
        // SetChangeHandler does not deadlock.
        handler = m_handler;
    }
    if (handler)
        handler();
}

} // namespace navsdk
