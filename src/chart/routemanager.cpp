/*
 * Turns GPS, sonar and ADC readings into route points and writes each point to the live route and,
 * while one is recording, to the user route. Positions that arrive during a GPS replay go only to
 * the replay track. The app-state signal sets the order of work: ConnectSlots wires the sensor
 * signals, Initialize opens the live route and settles the saved route name, and PoweringOff
 * closes the route files. The speed, depth, temperature, fix and time slots only update m_point,
 * m_localTime and m_fixType. Each real position update then calls logData, which writes m_point
 * stamped with the last local time, syncs every syncIntervalPoints points and reports a storage
 * failure once per failing run.
 */
#include "routemanager.h"

#include "hardware/adc.h"
#include "platform/systempaths.h"
#include "settings/usersettings.h"
#include "sonar/sonarprocess.h"

#include <QDir>

#include <algorithm>

// GeoPos2D is registered so it can travel in queued signals. All other setup waits for the
// app-state signals.
RouteManager::RouteManager()
{
    qRegisterMetaType<GeoPos2D>();
    connect(&_AppState, &AppState::signalAppState, this, &RouteManager::slotAppState);
}

void RouteManager::slotAppState(AppState::RunState state)
{
    switch (state) {
    case AppState::ConnectSlots:
        connectSlots();
        break;
    case AppState::Initialize:
        initialize();
        break;
    case AppState::PoweringOff:
        powerOff();
        break;
    default:
        break;
    }
}

// Only slotPositionUpdated logs. A point therefore carries whatever speed, depth and temperature
// arrived before its position.
void RouteManager::connectSlots()
{
    connect(&_gpsProcessor, &GpsProcessor::signalPositionUpdated, this,
            &RouteManager::slotPositionUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalSpeedUpdated, this,
            &RouteManager::slotSpeedUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalGpsFix, this, &RouteManager::slotGpsFix);
    connect(&_gpsProcessor, &GpsProcessor::signalDateTimeUpdated, this,
            &RouteManager::slotDateTimeUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalReplaying, this, &RouteManager::slotReplaying);
    connect(&_sonarSystem, &SonarProcess::signalDepthUpdated, this,
            &RouteManager::slotDepthUpdated);
    connect(&_adc, &Adc::signalWaterTempUpdated, this, &RouteManager::slotWaterTempUpdated);
}

// The live route is opened anew on each start. If the saved route name in the user settings no
// longer names a user route file, the first entry of savedRouteNames takes its place, or an empty
// name when no route is saved.
void RouteManager::initialize()
{
    Route::MakeDirectories();
    m_liveRoute.initialize(Route::LiveRoute, Route::LiveRouteName());
    if (Route::FileExists(Route::UserRoute, _userSettings.savedRouteName()))
        return;
    const QStringList names = savedRouteNames();
    _userSettings.setSavedRouteName(names.isEmpty() ? QString() : names.first());
}

void RouteManager::powerOff()
{
    m_liveRoute.closeRouteFile();
    if (m_isRecordingUserRoute) {
        m_isRecordingUserRoute = false;
        m_userRoute.closeRouteFile();
    }
}

// Replayed times are not kept, so live points keep the last real local time. Only the local time
// is stored.
void RouteManager::slotDateTimeUpdated(const tm &, const tm &local)
{
    if (!_gpsProcessor.isReplaying())
        m_localTime = local;
}

void RouteManager::slotSpeedUpdated(float kmh)
{
    if (!_gpsProcessor.isReplaying())
        m_point.setSpeed(kmh);
}

void RouteManager::slotDepthUpdated(float meters)
{
    m_point.setDepth(meters);
}

// An invalid reading is stored as 0 °C rather than leaving the previous value in the point.
void RouteManager::slotWaterTempUpdated(Temperature temperature, bool isValid)
{
    m_point.setWaterTemperature(isValid ? temperature.celsius() : 0.0f);
}

// Only the GSA fix type decides whether logging runs. The RMC mode sets the point's differential
// flag.
void RouteManager::slotGpsFix(GpsProcessor::RMC_FixMode mode, GpsProcessor::GSA_FixType type,
                              GpsProcessor::GGA_FixQuality)
{
    if (_gpsProcessor.isReplaying())
        return;
    m_point.setDifferential(mode == GpsProcessor::Differential);
    m_fixType = type;
}

void RouteManager::slotPositionUpdated(const GeoPos2D &position)
{
    // A replay's fixes are the card's past, not this outing: nothing of
    // them goes into the live or a user route, only into the replay track.
    if (_gpsProcessor.isReplaying()) {
        // The first replayed fix gives a zero-length stretch from itself to itself. Later
        // stretches start at the last fix the track accepted, because m_lastReplayed only moves
        // when append returns true.
        const GeoPos2D from = m_replayTrack.isEmpty() ? position : m_lastReplayed;
        if (m_replayTrack.append(position)) {
            m_lastReplayed = position;
            emit signalReplayTrackGrew(from, position);
        }
        return;
    }
    m_point.setPosition(position);
    m_previousPosition = m_currentPosition;
    m_currentPosition = position;
    logData();
}

void RouteManager::logData()
{
    // tm_year stays 0 in the value-initialised m_localTime until a real local time arrives, so no
    // point is written without a date.
    const bool hasFix = m_fixType == GpsProcessor::Fix2D || m_fixType == GpsProcessor::Fix3D;
    if (!hasFix || m_localTime.tm_year == 0) {
        // Logging stopped: what it left unsynced is stored now.
        if (m_unsyncedPoints > 0)
            syncRoutes();
        return;
    }
    if (m_liveRoute.isFull()) {
        // The full live route becomes a saved route; recording goes on afresh.
        m_liveRoute.closeRouteFile();
        m_liveRoute.initialize(Route::LiveRoute, Route::LiveRouteName());
    }
    // A full user route stops recording without a new one starting. The current point then goes to
    // the live route only.
    if (m_isRecordingUserRoute && m_userRoute.isFull()) {
        m_userRoute.closeRouteFile();
        m_isRecordingUserRoute = false;
        emit signalUserRouteMaxLimitReached();
    }
    // Both routes are written even when the first write fails. stored is true only if neither
    // write returned WriteFailed.
    bool stored = m_liveRoute.logData(m_point, m_localTime) != Route::WriteFailed;
    if (m_isRecordingUserRoute)
        stored = m_userRoute.logData(m_point, m_localTime) != Route::WriteFailed && stored;
    if (!stored)
        noteStored(false);
    // With syncIntervalPoints at 5, the fifth point after the last good sync calls syncRoutes. A
    // failed sync leaves the count at 5 or more, so every later point retries.
    if (++m_unsyncedPoints >= syncIntervalPoints)
        syncRoutes();
    emit signalDataLogged(m_previousPosition, m_currentPosition, m_isRecordingUserRoute);
}

// Both routes are synced even if one fails. The count resets only when every open route returned
// Done, and noteStored sees the combined result.
void RouteManager::syncRoutes()
{
    // A failed sync keeps the count: the next point tries again.
    bool synced = m_liveRoute.sync() == Route::Done;
    if (m_isRecordingUserRoute)
        synced = m_userRoute.sync() == Route::Done && synced;
    if (synced)
        m_unsyncedPoints = 0;
    noteStored(synced);
}

// The signal fires only on a change from storing to failing. For example, the sequence fail, fail,
// ok, fail emits it twice.
void RouteManager::noteStored(bool stored)
{
    if (!stored && !m_storeFailing)
        emit signalTrackNotStored();
    m_storeFailing = !stored;
}

int RouteManager::startRecordingUserRoute(const QString &name)
{
    // Logging runs on this same thread, so no pass is in flight while the
    // route changes underneath. A route already recording is closed first so
    // its open segment is kept.
    stopRecordingUserRoute();
    // Route's result code is returned unchanged. The flag is set only on Done, so a failed start
    // leaves nothing recording, because the earlier route was already closed.
    const int result = m_userRoute.initialize(Route::UserRoute, name);
    if (result == Route::Done)
        m_isRecordingUserRoute = true;
    return result;
}

void RouteManager::stopRecordingUserRoute()
{
    if (!m_isRecordingUserRoute)
        return;
    m_isRecordingUserRoute = false;
    m_userRoute.closeRouteFile();
}

// The flag argument is not read. The cleared signal fires only when a track existed.
void RouteManager::slotReplaying(bool)
{
    // A replay starts with a track of its own and leaves none behind.
    if (m_replayTrack.isEmpty())
        return;
    m_replayTrack.clear();
    emit signalReplayTrackCleared();
}

void RouteManager::slotRecordUserRoute(const QString &name, bool isRecording)
{
    if (isRecording)
        startRecordingUserRoute(name);
    else
        stopRecordingUserRoute();
}

// Saved route files are listed in name order. Names beginning with "~ 2" go to a second list,
// which is reversed and put after the others, so among them the greatest name comes first.
QStringList RouteManager::savedRouteNames()
{
    const QDir folder(SystemPaths::resolve(Route::SavedRouteFolderName()));
    const QStringList files
        = folder.entryList({ QLatin1Char('*') + Route::FileExtension() }, QDir::Files, QDir::Name);
    QStringList named;
    QStringList timed;
    for (const QString &file : files) {
        const QString name = file.chopped(Route::FileExtension().size());
        (name.startsWith(QLatin1String("~ 2")) ? timed : named).append(name);
    }
    std::reverse(timed.begin(), timed.end());
    return named + timed;
}

// Unlike savedRouteNames, this returns file names with their extension, the live-route folder's
// files first and then the saved ones.
QStringList RouteManager::availableRoutes()
{
    const QStringList filter { QLatin1Char('*') + Route::FileExtension() };
    return QDir(SystemPaths::resolve(Route::LiveRouteFolderName())).entryList(filter, QDir::Files)
        + QDir(SystemPaths::resolve(Route::SavedRouteFolderName())).entryList(filter, QDir::Files);
}
