#pragma once

#include "app/appstate.h"
#include "gps/gpsprocessor.h"
#include "lcartridgemanager.h"
#include "platform/backgroundwork.h"
#include "settings/temperature.h"

#include <navsdk/depthinfocollection.h>

#include <QObject>

// Records the unit's soundings as depth logs on the chart card while the
// sonar-log switch is on. Without a card whose charts are mounted there is
// nowhere to write, so nothing records; recording resumes by itself when such
// a card comes back with the switch still on. The card's earlier logs are
// read on a worker and join the history when read.
class LDepthInfoCollection : public QObject, public navsdk::DepthInfoCollectionWidget
{
    Q_OBJECT
public:
    static constexpr const char *logFolder = "/DepthLogs";
    static constexpr double knotsPerKmh = 0.539957;
    static constexpr double frequencyKHz = 200.0;
    static constexpr int powerOffWaitMs = 1000;

    explicit LDepthInfoCollection(LCartridgeManager *manager);

    bool isRecording() const { return m_recording; }
    // Sets the description a new log gets: this unit, its sonar and settings.
    void describeUnit();
    // Waits for the card's logs being read and adds them (tests).
    void waitForHistory() { m_historyReader.waitForIdle(); }

public slots:
    void slotAppState(AppState::RunState state);
    void slotSonarLogRecord(bool on);
    // A replayed recording is not today's water: its soundings are not logged.
    void slotReplaying(bool on);
    void slotMapStatus(LCartridgeManager::MapStatus status);
    void slotGpsFix(GpsProcessor::RMC_FixMode mode, GpsProcessor::GSA_FixType type,
                    GpsProcessor::GGA_FixQuality quality);
    void slotSpeedUpdated(float kmh);
    void slotWaterTempUpdated(Temperature temperature, bool valid);

private:
    void connectSlots();
    // Records exactly when the switch is on and a card's charts are mounted.
    void update();

    LCartridgeManager *m_manager;
    bool m_switchOn = false;
    bool m_replaying = false;
    bool m_recording = false;
    quint64 m_directories = 0; // counts directory changes: older readings are stale
    BackgroundWork m_historyReader; // last member: stopped before the rest goes
};
