#pragma once

#include "app/appstate.h"
#include "gps/gpsprocessor.h"
#include "replaytrack.h"
#include "route.h"
#include "settings/temperature.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <ctime>

// Records the boat's track: the live route whenever the GPS has a 2D or 3D
// fix and knows the date, and on request a named user route; never while
// the GPS plays a recording, whose fixes go to the replay track alone. Each
// point
// carries the speed, sonar depth and water temperature of the moment. Lives
// on the GUI thread; the routes are drawn from the chart's render thread.
// Every few points the routes are synced to storage, so a power cut loses at
// most that many seconds of track.
class RouteManager : public QObject
{
    Q_OBJECT
public:
    // Points logged between two syncs: one a second, so the seconds of track
    // a power cut may lose.
    static constexpr int syncIntervalPoints = 5;

    RouteManager();

    Route &liveRoute() { return m_liveRoute; }
    Route &userRoute() { return m_userRoute; }
    const ReplayTrack &replayTrack() const { return m_replayTrack; }
    // Read by the chart's render thread too.
    bool isRecordingUserRoute() const { return m_isRecordingUserRoute.load(); }

    void initialize();
    // Closes a route already recording. Route::NoRoute for a name that cannot
    // name a route file.
    int startRecordingUserRoute(const QString &name);
    void stopRecordingUserRoute();
    // Saved route names in name order, those named from a time behind the
    // others and newest first.
    static QStringList savedRouteNames();
    static QStringList availableRoutes();

signals:
    void signalDataLogged(GeoPos2D prevPos, GeoPos2D curPos, bool isRecordingUserRoute);
    void signalUserRouteMaxLimitReached();
    // Logged points could not be stored; they are kept and tried again.
    // Emitted once until a store succeeds again.
    void signalTrackNotStored();
    // The replay track grew by the stretch from one fix to the next, or was
    // forgotten (the replay ended).
    void signalReplayTrackGrew(GeoPos2D from, GeoPos2D to);
    void signalReplayTrackCleared();

public slots:
    void slotAppState(AppState::RunState state);
    void slotDateTimeUpdated(const tm &utc, const tm &local);
    void slotPositionUpdated(const GeoPos2D &position);
    void slotSpeedUpdated(float kmh);
    void slotDepthUpdated(float meters);
    void slotWaterTempUpdated(Temperature temperature, bool isValid);
    void slotGpsFix(GpsProcessor::RMC_FixMode mode, GpsProcessor::GSA_FixType type,
                    GpsProcessor::GGA_FixQuality quality);
    void slotRecordUserRoute(const QString &name, bool isRecording);
    void slotReplaying(bool replaying);

private:
    void connectSlots();
    void logData();
    void syncRoutes();
    void noteStored(bool stored);
    void powerOff();

    Route m_liveRoute;
    Route m_userRoute;
    ReplayTrack m_replayTrack;
    GeoPos2D m_lastReplayed;
    std::atomic<bool> m_isRecordingUserRoute { false };
    int m_unsyncedPoints = 0;
    bool m_storeFailing = false;
    tm m_localTime {};
    RouteData m_point;
    GeoPos2D m_previousPosition;
    GeoPos2D m_currentPosition;
    GpsProcessor::GSA_FixType m_fixType = GpsProcessor::NoFix;
};
