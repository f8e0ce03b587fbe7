#pragma once

#include "navsdk/enums.h"
#include "navsdk/geo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace navsdk {

struct ChartData;
struct DepthLayerData;
class DepthInfoCollectionWidget;

// Results of the cartridge calls: 0 is success.
enum ECartridgeResult : int {
    eCartridgeOk = 0,
    eCartridgeNotFound = 1, // no directory or no "manifest" in it
    eCartridgeBadManifest = 2, // unreadable, unknown version, missing or bad fields
    eCartridgeBadTile = 3, // a tile, object or station file missing, truncated or corrupt
    eCartridgePathEscapes = 4, // a listed file lies outside the cartridge
    eCartridgeTooLarge = 5, // absurd counts or sizes
    eCartridgeNotInitialized = 6, // InitResources has not succeeded
    eCartridgeNotMounted = 7, // RemovedCartridge of an unknown path
    eCartridgeOverBudget = 8, // would take more memory than the card's budget
    eCartridgeCancelled = 9, // stopped on request before it was mounted
};

// What the charts of one card may take in memory once decoded, by default:
// a 512 MiB board runs the system (about 100 MiB), the program with its
// buffers, textures and built-in charts (about 120 MiB), a card's sounding
// history (up to 48 MiB) and a GPX import (up to 32 MiB of file); 96 MiB for
// the card keeps the rest free for the page cache and for peaks.
constexpr qint64 kCardMemoryBudget = qint64(96) << 20;

// Locations a cartridge is added from.
enum ECartridgeLocation : int { eLocationWorldMap = 0, eLocationChartlets = 1, eLocationCard = 2 };

// Features of GetFeatureAvailability; 0 there means available.
enum EFeature : int {
    eFeatureWorldMap = 0,
    eFeatureCartridgeCharts = 1,
    eFeatureDepthShading = 2,
    eFeatureSonarChartLiveRecord = 3,
    eFeatureSonarChartLiveHistory = 4,
    eFeatureCommunityLayer = 5,
    eFeatureDepthLogUpload = 6,
};

enum ESystemState : int {
    eStateChartsChanged = 0,
    eStateSettingsChanged = 1,
    eStateDepthLayerChanged = 2, // a sounding recorded or depth logs read
    eStateVesselChanged = 3, // the boat moved, turned or got or lost a heading
};

struct CartridgeInfo
{
    QString name;
    QString id;
    int version = 0;
    int location = 0;
    QString path; // the cartridge's directory
    QString unlockId; // the id it was added with (kept, not checked)
    GeographicRect bounds;
};

// The boat as the viewers draw it around the own-ship: range rings, the
// course line and the heading line.
struct VesselState
{
    bool known = false; // a position has been given
    GeographicPosition position;
    double courseDeg = 0.0;
    double headingDeg = 0.0;
    bool hasHeading = false;
};

class SystemStateChangeListener
{
public:
    virtual ~SystemStateChangeListener() = default;
    // Called on the thread that changed the state.
    virtual void OnSystemStateChanged(ESystemState state) = 0;
};

// Settings that apply to every chart view. Changing one redraws the views.
// Tide correction reduces the depth layer's soundings by the tide of the
// nearest tide station (within 40 km) at the time each was logged. Language,
// time offset and community layer have nothing to act on in this engine (no
// text in the language, no source of community edits): they are stored and
// returned by their getters.
class GlobalSettings
{
public:
    void SetLanguage(ELanguage language);
    void SetDepthUnit(EDepthUnit unit);
    void SetSpeedUnit(ESpeedUnit unit);
    void SetTimeOffset(int minutes);
    void SetChartPalette(EChartPalette palette);
    void SetCommunityLayer(bool on);
    void SetTideCorrection(bool on);

    ELanguage GetLanguage() const;
    EDepthUnit GetDepthUnit() const;
    ESpeedUnit GetSpeedUnit() const;
    int GetTimeOffset() const;
    EChartPalette GetChartPalette() const;
    bool GetCommunityLayer() const;
    bool GetTideCorrection() const;

private:
    friend class CartridgeManager;
    template<typename T> void store(T &field, T value);

    mutable std::mutex m_mutex;
    ELanguage m_language = eLanguageEnglish;
    EDepthUnit m_depthUnit = eDepthMeters;
    ESpeedUnit m_speedUnit = eSpeedKnots;
    int m_timeOffset = 0;
    EChartPalette m_palette = ePaletteDay;
    bool m_community = false;
    bool m_tideCorrection = false;
    class CartridgeManager *m_owner = nullptr;
};

// Holds the mounted chart data: the world map, the built-in chartlets and a
// card cartridge. Every call is made on one thread (the GUI thread), except
// AddCartridge and RemovedCartridge, which may run on a worker: they only
// read the resource path and swap the snapshot. The viewers read the data
// from their render threads through snapshots.
class CartridgeManager
{
public:
    CartridgeManager();
    virtual ~CartridgeManager();
    CartridgeManager(const CartridgeManager &) = delete;
    CartridgeManager &operator=(const CartridgeManager &) = delete;

    // The resource directory; later relative cartridge paths are resolved
    // against it. 0, or eCartridgeNotFound when it is no directory.
    int InitResources(const QString &path);

    // Validates and mounts the cartridge in path: a directory holding a
    // "manifest", or a directory whose subdirectories hold one cartridge
    // each (the chartlets, an SD card). Everything is checked before anything
    // is mounted; a refused cartridge leaves the mounted charts as they were.
    // 0 when at least one cartridge was mounted, else the first error.
    // The id (the unit's chart subscription) is kept in each CartridgeInfo;
    // no cartridge is locked, so it is not checked. Everything a card
    // (eLocationCard) holds must fit its memory budget together, checked
    // tile by tile before decoding; a card over it mounts nothing
    // (eCartridgeOverBudget), as does one that exhausts the memory. A cancel
    // flag set from another thread stops the reading before the next tile
    // and mounts nothing (eCartridgeCancelled).
    int AddCartridge(const QString &path, int location, const QString &id,
                     const std::atomic<bool> *cancel = nullptr);
    void SetCardMemoryBudget(qint64 bytes) { m_cardBudget = bytes; }
    qint64 GetCardMemoryBudget() const { return m_cardBudget; }
    // Unmounts every cartridge added from path. 0, or eCartridgeNotMounted.
    int RemovedCartridge(const QString &path);
    std::vector<CartridgeInfo> GetMountedCharts() const;

    void SetSystemInformation(const QString &product, const QString &model, const QString &version,
                              const QString &vendor);
    QStringList GetSystemInformation() const;
    // Stored and returned only; the engine has one mode.
    void SetSystemMode(int mode);
    int GetSystemMode() const { return m_systemMode; }
    static QString GetVersion();
    int GetFeatureAvailability(int feature) const;

    void AddSystemStateChangeListener(SystemStateChangeListener *listener);
    void RemoveSystemStateChangeListener(SystemStateChangeListener *listener);

    // The boat's live data, stored and returned by the getters. While a depth
    // collection records, each call also logs one sounding (depthM).
    void SetGPSPositionAndTime(const GeographicPosition &position, const QDateTime &utc,
                               double courseDeg, double depthM);
    // The bow's bearing from a compass; without one (hasHeading false) no
    // heading line is drawn.
    void SetVesselHeading(bool hasHeading, double headingDeg);
    // Safe from any thread.
    VesselState GetVesselState() const;
    GeographicPosition GetGPSPosition() const;
    QDateTime GetGPSTime() const;
    double GetGPSCourse() const;
    double GetGPSDepth() const;

    GlobalSettings &GetGlobalSettings() { return m_settings; }
    const GlobalSettings &GetGlobalSettings() const { return m_settings; }

    // For the viewers: the mounted data as an immutable snapshot.
    std::shared_ptr<const ChartData> GetChartData() const;
    // The depth the charts give at a position, in metres: the depth logs'
    // soundings near it, else the detail charts' depth contours; false where
    // neither says (land, no chart). Safe from any thread.
    bool GetMapDepth(const GeographicPosition &position, double &depthM) const;

private:
    friend class GlobalSettings;
    friend class DepthInfoCollectionWidget;
    void notify(ESystemState state);
    void setDepthLayer(std::shared_ptr<const DepthLayerData> depth);

    QString m_resources;
    bool m_initialized = false;
    std::atomic<qint64> m_cardBudget { kCardMemoryBudget };
    // A listener being called, and by which thread.
    struct ListenerCall
    {
        std::thread::id thread;
        SystemStateChangeListener *listener;
    };

    mutable std::mutex m_mutex; // guards m_data, m_vessel, the listeners and their calls
    std::shared_ptr<const ChartData> m_data;
    std::vector<SystemStateChangeListener *> m_listeners;
    std::vector<ListenerCall> m_calls;
    std::condition_variable m_callEnded;
    GlobalSettings m_settings;
    QStringList m_systemInformation;
    int m_systemMode = 0;
    GeographicPosition m_gpsPosition;
    QDateTime m_gpsTime;
    double m_gpsCourse = 0.0;
    double m_gpsDepth = 0.0;
    VesselState m_vessel;
    DepthInfoCollectionWidget *m_collection = nullptr;
};

} // namespace navsdk
