/*
 * Feeds the depth-log collector. GPS fix quality, speed in knots and valid water temperatures
 * become point fields. update() turns recording on or off from the log switch, the replay state,
 * the card status and the log directory. The slots connect at ConnectSlots. When a card's charts
 * mount, the log directory is set on the card, recording state is reset, and the card's earlier
 * logs are read on a background worker. A counter of directory changes makes the worker's result
 * be ignored if the card has changed since.
 */
#include "ldepthinfocollection.h"

#include "hardware/adc.h"
#include "platform/beneathfile.h"
#include "settings/userchartsettings.h"
#include "settings/usersettings.h"
#include "sonar/signalprocessor.h"

#include <QCoreApplication>

LDepthInfoCollection::LDepthInfoCollection(LCartridgeManager *manager)
    : navsdk::DepthInfoCollectionWidget(*manager)
    , m_manager(manager)
{
    connect(&_AppState, &AppState::signalAppState, this, &LDepthInfoCollection::slotAppState);
}

void LDepthInfoCollection::slotAppState(AppState::RunState state)
{
    switch (state) {
    case AppState::ConnectSlots:
        connectSlots();
        break;
    case AppState::PoweringOff:
        m_switchOn = false;
        // The switch is cleared first, so update() turns recording off before waiting for the log
        // to sync.
        update();
        // The log is written on its own thread: what is queued reaches the
        // card, unless the card stalls past the time power-off can give it.
        WaitForLogSync(powerOffWaitMs);
        break;
    default:
        break;
    }
}

void LDepthInfoCollection::connectSlots()
{
    using D = LDepthInfoCollection;
    connect(&_userChartSettings, &UserChartSettings::signalSonarLogRecord, this,
            &D::slotSonarLogRecord);
    connect(m_manager, &LCartridgeManager::signalMapStatus, this, &D::slotMapStatus);
    connect(&_gpsProcessor, &GpsProcessor::signalGpsFix, this, &D::slotGpsFix);
    connect(&_gpsProcessor, &GpsProcessor::signalSpeedUpdated, this, &D::slotSpeedUpdated);
    connect(&_adc, &Adc::signalWaterTempUpdated, this, &D::slotWaterTempUpdated);
}

void LDepthInfoCollection::slotGpsFix(GpsProcessor::RMC_FixMode, GpsProcessor::GSA_FixType,
                                      GpsProcessor::GGA_FixQuality quality)
{
    AddPointField(navsdk::ePointFixQuality, quality);
}

void LDepthInfoCollection::slotSpeedUpdated(float kmh)
{
    // Converts km/h to knots: 20 km/h gives about 10.8 knots.
    AddPointField(navsdk::ePointSpeed, kmh * knotsPerKmh);
}

void LDepthInfoCollection::slotWaterTempUpdated(Temperature temperature, bool valid)
{
    if (valid)
        AddPointField(navsdk::ePointWaterTemperature, temperature.celsius());
}

void LDepthInfoCollection::slotSonarLogRecord(bool on)
{
    m_switchOn = on;
    update();
}

void LDepthInfoCollection::slotReplaying(bool on)
{
    m_replaying = on;
    update();
}

void LDepthInfoCollection::slotMapStatus(LCartridgeManager::MapStatus status)
{
    if (status == LCartridgeManager::ChartsMounted) {
        const QString dir = m_manager->cardPath() + QLatin1String(logFolder);
        // logFolder + 1 skips the leading slash, giving the folder name relative to the card path.
        BeneathFile::makeDirectories(m_manager->cardPath(), QLatin1String(logFolder + 1));
        SetLogDirectory(dir, {});
        // Each mount or removal increments the counter. The completion callback adds the history
        // only if no later change has happened.
        const quint64 directory = ++m_directories;
        const std::atomic<bool> *cancel = m_historyReader.cancelFlag();
        m_historyReader.run([dir, cancel] { return ReadLogHistory(dir, cancel); },
                            [this, directory](const LogHistory &history) {
                                if (directory == m_directories) // still that card
                                    AddLogHistory(history);
                            });
    } else if (status == LCartridgeManager::NoCard) {
        ++m_directories;
        SetLogDirectory(QString(), {}); // the card is gone: nothing left to write to
    } else {
        // Other statuses change neither the directory nor the recording state.
        return;
    }
    // Forcing m_recording to false makes update() start recording afresh on the new directory,
    // with the unit description, when everything else allows it.
    m_recording = false; // a new directory stops recording
    update();
}

void LDepthInfoCollection::update()
{
    const bool record = m_switchOn && !m_replaying && m_manager->mapStatus() == LCartridgeManager::ChartsMounted
        && !GetLogDirectory().isEmpty();
    // Acts only on a change, so describeUnit and EnableRecording run once per transition.
    if (record == m_recording)
        return;
    m_recording = record;
    if (record)
        describeUnit();
    EnableRecording(record);
}

void LDepthInfoCollection::describeUnit()
{
    AddRecordingInformation(navsdk::eRecordingSounder, QStringLiteral("Ordo GPS sonar"));
    AddRecordingInformation(navsdk::eRecordingSoftware,
                            QStringLiteral("Ordo GPS ") + QCoreApplication::applicationVersion());
    AddRecordingInformation(navsdk::eRecordingVessel, QStringLiteral("Ordo GPS"));
    AddRecordingInformation(navsdk::eRecordingFrequency, frequencyKHz);
    AddRecordingInformation(navsdk::eRecordingTransducerOffset,
                            _userSettings.transducerDepthOffsetCentimeters() / 100.0);
    AddRecordingInformation(navsdk::eRecordingBeamAngle,
                            SignalProcessor::ConeAngleToDegrees(_userSettings.coneAngle()));
}
