/*
 * Holds the mounted cartridges, the global settings, the GPS and vessel state, and the listeners
 * told of changes to them. Chart data lives in one shared_ptr<const ChartData>. Every change
 * copies it under m_mutex, edits the copy, raises a generation counter and swaps the copy in, so a
 * reader of GetChartData keeps an unchanging snapshot. Each change is then announced by notify,
 * which runs outside the lock and records every call in progress so that removing a listener can
 * wait for it. InitResources must succeed before AddCartridge, and relative paths given to
 * AddCartridge and RemovedCartridge resolve against its folder.
 */
#include "navsdk/cartridgemanager.h"

#include "chartdata.h"
#include "chartdepth.h"
#include "depthlayer.h"

#include "navsdk/depthinfocollection.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <new>
#include <thread>

namespace navsdk {

// Compares and assigns under the settings' own mutex. Setting the value a field already holds
// returns without any event. The owner is notified only after the lock is released, because a
// listener reading a setting back through a getter takes the same non-recursive mutex.
template<typename T> void GlobalSettings::store(T &field, T value)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (field == value)
            return;
        field = value;
    }
    if (m_owner)
        m_owner->notify(eStateSettingsChanged);
}

void GlobalSettings::SetLanguage(ELanguage language)
{
    store(m_language, language);
}
void GlobalSettings::SetDepthUnit(EDepthUnit unit)
{
    store(m_depthUnit, unit);
}
void GlobalSettings::SetSpeedUnit(ESpeedUnit unit)
{
    store(m_speedUnit, unit);
}
void GlobalSettings::SetTimeOffset(int minutes)
{
    store(m_timeOffset, minutes);
}
void GlobalSettings::SetChartPalette(EChartPalette palette)
{
    store(m_palette, palette);
}
void GlobalSettings::SetCommunityLayer(bool on)
{
    store(m_community, on);
}
void GlobalSettings::SetTideCorrection(bool on)
{
    store(m_tideCorrection, on);
}

// Each getter locks the same mutex that store assigns under, so a read never overlaps an
// assignment.
#define NAVSDK_GETTER(type, name, field)                                                           \
    type GlobalSettings::name() const                                                              \
    {                                                                                              \
        std::lock_guard<std::mutex> lock(m_mutex);                                                 \
        return field;                                                                              \
    }
NAVSDK_GETTER(ELanguage, GetLanguage, m_language)
NAVSDK_GETTER(EDepthUnit, GetDepthUnit, m_depthUnit)
NAVSDK_GETTER(ESpeedUnit, GetSpeedUnit, m_speedUnit)
NAVSDK_GETTER(int, GetTimeOffset, m_timeOffset)
NAVSDK_GETTER(EChartPalette, GetChartPalette, m_palette)
NAVSDK_GETTER(bool, GetCommunityLayer, m_community)
NAVSDK_GETTER(bool, GetTideCorrection, m_tideCorrection)
#undef NAVSDK_GETTER

CartridgeManager::CartridgeManager()
    : m_data(std::make_shared<ChartData>())
{
    // Lets store announce settings changes to this manager's listeners.
    m_settings.m_owner = this;
}

CartridgeManager::~CartridgeManager() = default;

// The path must be an existing directory. Its absolute form is kept as the base for cartridge
// paths.
int CartridgeManager::InitResources(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return eCartridgeNotFound;
    m_resources = QFileInfo(path).absoluteFilePath();
    m_initialized = true;
    return eCartridgeOk;
}

int CartridgeManager::AddCartridge(const QString &path, int location, const QString &id,
                                   const std::atomic<bool> *cancel)
{
    if (!m_initialized)
        return eCartridgeNotInitialized;
    // QDir::absoluteFilePath leaves an absolute path unchanged, so callers may pass either form.
    const QString dir = QDir(m_resources).absoluteFilePath(path);

    // One cartridge in dir, or one in each of its subdirectories. A card's
    // are read below dir, the card's root, never through a link.
    const bool card = location == eLocationCard;
    QStringList candidates;
    // A manifest directly in dir makes dir the only cartridge, and its subfolders are not
    // searched.
    if (QFileInfo(QDir(dir).filePath(QStringLiteral("manifest"))).exists()) {
        candidates << dir;
    } else {
        const QDir parent(dir);
        // On a card, linked folders are left out. Sorting by name fixes the load order, and so
        // which of two cartridges with the same id is added last and kept.
        const QDir::Filters folders
            = QDir::Dirs | QDir::NoDotAndDotDot | (card ? QDir::NoSymLinks : QDir::Filters());
        for (const QString &sub : parent.entryList(folders, QDir::Name))
            if (QFileInfo(parent.filePath(sub + QStringLiteral("/manifest"))).exists())
                candidates << parent.filePath(sub);
    }
    if (candidates.isEmpty())
        return eCartridgeNotFound;

    std::vector<std::shared_ptr<const Cartridge>> loaded;
    int firstError = eCartridgeOk;
    // All of a card's cartridges draw on one copy of the card budget, so together they must fit in
    // it. Other locations pass no budget and are not limited by one.
    qint64 budget = m_cardBudget;
    qint64 *cardBudget = card ? &budget : nullptr;
    for (const QString &candidate : candidates) {
        std::shared_ptr<Cartridge> cartridge;
        int result;
        try {
            result = loadCartridge(candidate, location, cartridge, nullptr, cardBudget,
                                   card ? dir : QString(), cancel);
        } catch (const std::bad_alloc &) {
            result = eCartridgeOverBudget; // never let a card end the program
        }
        // These end the whole call, and nothing loaded so far is published.
        if (result == eCartridgeOverBudget || result == eCartridgeCancelled)
            return result; // the card as a whole is too large, or no longer wanted
        // Any other failure skips just that candidate. The first such error is returned only when
        // nothing loaded: with three candidates where the first has a bad manifest and the others
        // load, the result is eCartridgeOk.
        if (result != eCartridgeOk) {
            if (firstError == eCartridgeOk)
                firstError = result;
            continue;
        }
        // Replaces the canonical path loadCartridge stored with the absolute one, which
        // RemovedCartridge matches against.
        cartridge->info.path = QFileInfo(candidate).absoluteFilePath();
        cartridge->info.unlockId = id;
        loaded.push_back(std::move(cartridge));
    }
    if (loaded.empty())
        return firstError;

    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto data = std::make_shared<ChartData>(*m_data);
        // The same cartridge added again replaces the old one.
        for (const auto &c : loaded) {
            auto &list = data->cartridges;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const auto &old) { return old->info.id == c->info.id; }),
                       list.end());
            list.push_back(c);
        }
        // Lets holders of an older snapshot tell that the cartridge list changed.
        ++data->generation;
        m_data = std::move(data);
    }
    notify(eStateChartsChanged);
    return eCartridgeOk;
}

// Removes every cartridge whose stored path is dir or lies below it. Comparing against dir + '/'
// keeps "/a/b" from also removing "/a/bc".
int CartridgeManager::RemovedCartridge(const QString &path)
{
    const QString dir = QDir(m_resources).absoluteFilePath(path);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto data = std::make_shared<ChartData>(*m_data);
        auto &list = data->cartridges;
        const auto inPath = [&](const auto &c) {
            return c->info.path == dir || c->info.path.startsWith(dir + '/');
        };
        const auto end = std::remove_if(list.begin(), list.end(), inPath);
        // With no match, the copy is dropped, so the generation is not raised and no event is
        // sent.
        if (end == list.end())
            return eCartridgeNotMounted;
        list.erase(end, list.end());
        ++data->generation;
        m_data = std::move(data);
    }
    notify(eStateChartsChanged);
    return eCartridgeOk;
}

std::vector<CartridgeInfo> CartridgeManager::GetMountedCharts() const
{
    std::vector<CartridgeInfo> out;
    // Reads a snapshot, so m_mutex is held only while the pointer is taken.
    for (const auto &c : GetChartData()->cartridges)
        out.push_back(c->info);
    return out;
}

void CartridgeManager::SetSystemInformation(const QString &product, const QString &model,
                                            const QString &version, const QString &vendor)
{
    m_systemInformation = QStringList { product, model, version, vendor };
}

QStringList CartridgeManager::GetSystemInformation() const
{
    return m_systemInformation;
}

void CartridgeManager::SetSystemMode(int mode)
{
    m_systemMode = mode;
}

QString CartridgeManager::GetVersion()
{
    return QStringLiteral("navsdk 1.0");
}

// Returns 0 for the five listed features and 1 for any other value.
int CartridgeManager::GetFeatureAvailability(int feature) const
{
    switch (feature) {
    case eFeatureWorldMap:
    case eFeatureCartridgeCharts:
    case eFeatureDepthShading:
    case eFeatureSonarChartLiveRecord:
    case eFeatureSonarChartLiveHistory:
        return 0;
    default:
        return 1; // not in this engine
    }
}

// Null and already-registered listeners are ignored, so each one is called at most once per
// notify.
void CartridgeManager::AddSystemStateChangeListener(SystemStateChangeListener *listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (listener
        && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void CartridgeManager::RemoveSystemStateChangeListener(SystemStateChangeListener *listener)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                      m_listeners.end());
    // The listener may be destroyed once this returns: wait for a call other
    // threads are making into it. Its own calls (removing itself from inside
    // one) cannot end while it waits.
    const auto self = std::this_thread::get_id();
    // Waits until no thread other than the caller is inside this listener's callback. The caller's
    // own calls are excluded, since waiting for them would never end.
    m_callEnded.wait(lock, [&] {
        return std::none_of(m_calls.begin(), m_calls.end(), [&](const ListenerCall &call) {
            return call.listener == listener && call.thread != self;
        });
    });
}

// Calls each listener from a copy of the list. Before each call it rechecks that the listener is
// still registered and records the call under the lock. Afterwards it drops the record and wakes
// any remover waiting on it.
void CartridgeManager::notify(ESystemState state)
{
    std::vector<SystemStateChangeListener *> listeners;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        listeners = m_listeners;
    }
    // Called outside the lock, so a listener may ask the manager anything;
    // each call is registered, so removing its listener waits for it.
    const auto self = std::this_thread::get_id();
    for (SystemStateChangeListener *l : listeners) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (std::find(m_listeners.begin(), m_listeners.end(), l) == m_listeners.end())
                continue; // removed since the copy
            m_calls.push_back({ self, l });
        }
        l->OnSystemStateChanged(state);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Records for the same listener and thread are identical, so erasing the first match
            // is right even when a callback triggers a nested notify on this thread.
            m_calls.erase(std::find_if(m_calls.begin(), m_calls.end(),
                                       [&](const ListenerCall &call) {
                                           return call.listener == l && call.thread == self;
                                       }));
        }
        m_callEnded.notify_all();
    }
}

void CartridgeManager::SetGPSPositionAndTime(const GeographicPosition &position,
                                             const QDateTime &utc, double courseDeg, double depthM)
{
    m_gpsPosition = position;
    m_gpsTime = utc;
    m_gpsCourse = courseDeg;
    m_gpsDepth = depthM;
    // Every fix reaches the depth collection when one is set, whether or not the vessel moved.
    if (m_collection)
        m_collection->AddSounding(position, utc, depthM);
    bool changed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The first fix, or a new position or course, counts as a change. A fix that differs only
        // in time or depth sends no event.
        changed = !m_vessel.known || m_vessel.position != position
            || m_vessel.courseDeg != courseDeg;
        m_vessel.known = true;
        m_vessel.position = position;
        m_vessel.courseDeg = courseDeg;
    }
    if (changed)
        notify(eStateVesselChanged);
}

void CartridgeManager::SetVesselHeading(bool hasHeading, double headingDeg)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With no heading, the heading value is ignored and stored as 0. So (false, 10) after
        // (false, 0) returns without an event.
        if (m_vessel.hasHeading == hasHeading && (!hasHeading || m_vessel.headingDeg == headingDeg))
            return;
        m_vessel.hasHeading = hasHeading;
        m_vessel.headingDeg = hasHeading ? headingDeg : 0.0;
    }
    notify(eStateVesselChanged);
}

VesselState CartridgeManager::GetVesselState() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vessel;
}

// Replacing the depth layer raises only depthGeneration and leaves the chart generation alone.
void CartridgeManager::setDepthLayer(std::shared_ptr<const DepthLayerData> depth)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto data = std::make_shared<ChartData>(*m_data);
        data->depth = std::move(depth);
        ++data->depthGeneration;
        m_data = std::move(data);
    }
    notify(eStateDepthLayerChanged);
}

GeographicPosition CartridgeManager::GetGPSPosition() const
{
    return m_gpsPosition;
}
QDateTime CartridgeManager::GetGPSTime() const
{
    return m_gpsTime;
}
double CartridgeManager::GetGPSCourse() const
{
    return m_gpsCourse;
}
double CartridgeManager::GetGPSDepth() const
{
    return m_gpsDepth;
}

bool CartridgeManager::GetMapDepth(const GeographicPosition &position, double &depthM) const
{
    // The last argument is the Mercator scale factor at the latitude, 1/cos(lat): it is 1 at the
    // equator and 2 at 60 degrees.
    const float depth = ChartDepth::under(*GetChartData(), position.GetMMX(), position.GetMMY(),
                                          1.0 / std::cos(position.GetLatitude() * M_PI / 180.0));
    // The negated test also rejects NaN. On failure depthM is left untouched.
    if (!(depth >= 0))
        return false;
    depthM = depth;
    return true;
}

// The pointer is copied under the lock, and the caller's copy keeps that snapshot alive after
// later changes.
std::shared_ptr<const ChartData> CartridgeManager::GetChartData() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_data;
}

} // namespace navsdk
