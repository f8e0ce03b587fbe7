/*
 * Passes the user's settings and the GPS and sonar feeds to the chart engine's global settings,
 * and runs the card monitor. A timer calls tick, which moves m_status from NoCard through
 * CardPresent and CartridgeAdded to ChartsMounted. Mounting and reading the card run on
 * m_cardReader's worker, and the result comes back to cardRead tagged with the insertion count it
 * started under. removeCard bumps that count, so a reading that finishes after the card was pulled
 * is undone rather than applied. Depth and course are only stored; they reach the engine with the
 * next position update.
 */
#include "lcartridgemanager.h"

#include "gps/gpsprocessor.h"
#include "hardware/sdcard.h"
#include "platform/systempaths.h"
#include "settings/userchartsettings.h"
#include "settings/usersettings.h"
#include "sonar/sonarprocess.h"

#include <QTimerEvent>

#include <cmath>
#include <string>
#include <vector>

LCartridgeManager::LCartridgeManager()
{
    // Registered so these types can travel through queued signal connections.
    qRegisterMetaType<LCartridgeManager::MapStatus>("LCartridgeManager::MapStatus");
    qRegisterMetaType<navsdk::EDepthUnit>("navsdk::EDepthUnit");
    connect(&_AppState, &AppState::signalAppState, this, &LCartridgeManager::slotAppState);
}

navsdk::ESonarChartLiveState
LCartridgeManager::validateSonarChartLiveState(const LCartridgeManager *manager,
                                               navsdk::ESonarChartLiveState state)
{
    // A missing prerequisite turns any request off. Otherwise the requested state survives only if
    // the engine reports its feature as 0 (available), and a request for off stays off.
    if (!manager || !_userChartSettings.sonarLogRecord() || manager->mapStatus() != ChartsMounted)
        return navsdk::eLiveOff;
    if (state == navsdk::eLiveRecord
        && manager->GetFeatureAvailability(navsdk::eFeatureSonarChartLiveRecord) == 0)
        return navsdk::eLiveRecord;
    if (state == navsdk::eLiveHistory
        && manager->GetFeatureAvailability(navsdk::eFeatureSonarChartLiveHistory) == 0)
        return navsdk::eLiveHistory;
    return navsdk::eLiveOff;
}

LCartridgeManager::LiveAvailabilities
LCartridgeManager::getSonarChartLiveAvailabilities(const LCartridgeManager *manager)
{
    LiveAvailabilities available;
    if (!manager)
        return available;
    available.record = manager->GetFeatureAvailability(navsdk::eFeatureSonarChartLiveRecord) == 0;
    available.history = manager->GetFeatureAvailability(navsdk::eFeatureSonarChartLiveHistory) == 0;
    available.depthLogUpload = manager->GetFeatureAvailability(navsdk::eFeatureDepthLogUpload) == 0;
    return available;
}

navsdk::ELanguage LCartridgeManager::sdkLanguage(Language::Languages language)
{
    return language == Language::French ? navsdk::eLanguageFrench : navsdk::eLanguageEnglish;
}

navsdk::EDepthUnit LCartridgeManager::sdkDepthUnit(Units::Length units)
{
    return units == Units::Feet ? navsdk::eDepthFeet : navsdk::eDepthMeters;
}

navsdk::ESpeedUnit LCartridgeManager::sdkSpeedUnit(Speed::Units units)
{
    switch (units) {
    case Speed::Knots:
        return navsdk::eSpeedKnots;
    case Speed::MilesPerHour:
        return navsdk::eSpeedMph;
    default:
        // Any other speed unit falls back to km/h.
        return navsdk::eSpeedKmh;
    }
}

void LCartridgeManager::slotAppState(AppState::RunState state)
{
    switch (state) {
    case AppState::ConnectSlots:
        connectSlots();
        break;
    case AppState::Initialize:
        // Still mounted from before a restart, its card pulled since: detached,
        // so that the next card inserted mounts afresh.
        if (!SDCard::IsInserted())
            SDCard::Unmount();
        // The guard keeps a second Initialize from starting another timer.
        if (m_timerId < 0)
            m_timerId = startTimer(tickIntervalMs);
        break;
    case AppState::PoweringOff:
        if (m_timerId >= 0)
            killTimer(m_timerId);
        m_timerId = -1;
        break;
    default:
        break;
    }
}

void LCartridgeManager::connectSlots()
{
    connect(&_userSettings, &UserSettings::signalLengthUnits, this,
            &LCartridgeManager::slotLengthUnits);
    connect(&_userSettings, &UserSettings::signalSpeedUnits, this,
            &LCartridgeManager::slotSpeedUnits);
    connect(&_userSettings, &UserSettings::signalNightMode, this,
            &LCartridgeManager::slotNightMode);
    connect(&_userChartSettings, &UserChartSettings::signalLocalTimeOffset, this,
            &LCartridgeManager::slotTimeOffset);
    connect(&_userChartSettings, &UserChartSettings::signalChartPalette, this,
            &LCartridgeManager::slotChartPalette);
    connect(&_userChartSettings, &UserChartSettings::signalCommunityEdit, this,
            &LCartridgeManager::slotCommunityEdit);
    connect(&_userChartSettings, &UserChartSettings::signalTideCorrection, this,
            &LCartridgeManager::slotTideCorrection);
    connect(&_gpsProcessor, &GpsProcessor::signalPositionUpdated, this,
            &LCartridgeManager::slotPositionUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalCourseUpdated, this,
            &LCartridgeManager::slotCourseUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalDateTimeUpdated, this,
            &LCartridgeManager::slotDateTimeUpdated);
    connect(&_sonarSystem, &SonarProcess::signalDepthUpdated, this,
            &LCartridgeManager::slotDepthUpdated);
}

void LCartridgeManager::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId)
        tick();
}

void LCartridgeManager::tick()
{
    switch (m_status) {
    case NoCard:
        // The countdown delays card checks. With 2 ticks at start, the first look at the reader
        // comes on the third tick, about 3.03 s after the timer starts. After a removal, 4 ticks
        // make it the fifth tick, about 5.05 s later.
        if (m_ticks > 0)
            --m_ticks;
        else if (SDCard::IsInserted())
            setStatus(CardPresent);
        break;
    case CardPresent:
        if (!SDCard::IsInserted())
            removeCard();
        else if (!m_reading && !m_refused) {
            m_reading = true;
            // Captured by value so that cardRead can tell whether the card was pulled while the
            // worker read it.
            const quint64 insertion = m_insertion;
            m_cardReader.run(
                [this] { return readCard(); },
                [this, insertion](const CardReading &reading) { cardRead(reading, insertion); });
        }
        break;
    case CartridgeAdded:
        if (!SDCard::IsInserted())
            removeCard();
        else if (!GetMountedCharts().empty())
            setStatus(ChartsMounted);
        break;
    case ChartsMounted:
        if (!SDCard::IsInserted())
            removeCard();
        break;
    }
}

void LCartridgeManager::setStatus(MapStatus status)
{
    m_status = status;
    emit signalMapStatus(status);
}

LCartridgeManager::CardReading LCartridgeManager::readCard()
{
    CardReading reading;
    std::vector<std::string> mounts;
    // Unsupported means Mount returned a positive value yet gave no mount directory.
    reading.unsupported = SDCard::Mount(mounts) > 0 && mounts.empty();
    for (const std::string &mount : mounts) {
        const QString path = SystemPaths::resolve(QString::fromStdString(mount));
        const int result = AddCartridge(path, navsdk::eLocationCard, QString(20, QLatin1Char('0')),
                                        m_cardReader.cancelFlag());
        if (result == navsdk::eCartridgeCancelled)
            break; // powering off: nothing mounted, nothing refused
        if (result == navsdk::eCartridgeOk) {
            reading.path = path;
            reading.result = result;
            break;
        }
        // Only a result still at not-found is replaced. Over three partitions giving not-found,
        // then fault A, then fault B, A is reported.
        if (reading.result == navsdk::eCartridgeNotFound)
            reading.result = result; // the first real fault says why
    }
    return reading;
}

void LCartridgeManager::cardRead(const CardReading &reading, quint64 insertion)
{
    m_reading = false;
    const bool ok = reading.result == navsdk::eCartridgeOk;
    if (insertion != m_insertion) { // pulled while it was read
        // Charts added for a pulled card are removed again; nothing else from the reading is
        // applied.
        if (ok)
            RemovedCartridge(reading.path);
        return;
    }
    if (ok) {
        m_cardPath = reading.path;
        setStatus(CartridgeAdded);
    } else if (reading.unsupported) {
        m_refused = true;
        emit signalCardRefused(unsupportedFormatMessage());
    } else if (reading.result != navsdk::eCartridgeNotFound) {
        m_refused = true;
        emit signalCardRefused(refusalMessage(reading.result));
    }
}

QString LCartridgeManager::unsupportedFormatMessage()
{
    return tr("Card format not supported");
}

QString LCartridgeManager::refusalMessage(int cartridgeResult)
{
    switch (cartridgeResult) {
    case navsdk::eCartridgeOverBudget:
    case navsdk::eCartridgeTooLarge:
        return tr("Chart card refused: its charts are too large for this unit.");
    default:
        return tr("Chart card refused: its charts are damaged.");
    }
}

void LCartridgeManager::removeCard()
{
    // Any reading still running now carries a stale insertion count.
    ++m_insertion;
    m_refused = false;
    if (!m_cardPath.isEmpty())
        RemovedCartridge(m_cardPath);
    m_cardPath.clear();
    m_ticks = ticksAfterRemoval;
    setStatus(NoCard);
    // After the listeners have closed their files on it, and on the worker,
    // after a mount still in progress there.
    m_cardReader.run(
        [] {
            SDCard::Unmount();
            return true;
        },
        [](bool) {});
}

void LCartridgeManager::slotLanguage(Language::Languages language)
{
    GetGlobalSettings().SetLanguage(sdkLanguage(language));
}

void LCartridgeManager::slotLengthUnits(Units::Length units)
{
    const navsdk::EDepthUnit unit = sdkDepthUnit(units);
    GetGlobalSettings().SetDepthUnit(unit);
    emit signalDepthUnits(unit);
}

void LCartridgeManager::slotSpeedUnits(const Speed &units)
{
    GetGlobalSettings().SetSpeedUnit(sdkSpeedUnit(units.units()));
}

void LCartridgeManager::applyPalette()
{
    // Night mode overrides the chosen palette. Both slots call this, so either change is resolved
    // against both settings.
    GetGlobalSettings().SetChartPalette(
        _userSettings.nightMode() ? navsdk::ePaletteNight : _userChartSettings.chartPalette());
}

void LCartridgeManager::slotNightMode(bool)
{
    applyPalette();
}

void LCartridgeManager::slotChartPalette(navsdk::EChartPalette)
{
    applyPalette();
}

void LCartridgeManager::slotTimeOffset(int minutes)
{
    GetGlobalSettings().SetTimeOffset(minutes);
}

void LCartridgeManager::slotCommunityEdit(bool on)
{
    GetGlobalSettings().SetCommunityLayer(on);
}

void LCartridgeManager::slotTideCorrection(bool on)
{
    GetGlobalSettings().SetTideCorrection(on);
}

void LCartridgeManager::slotDepthUpdated(float meters)
{
    // Changes are measured against the last stored depth, not the last one received. After 5.00, a
    // reading of 5.08 is ignored, while 5.12 is kept.
    if (std::fabs(meters - m_depth) < depthThresholdM)
        return;
    m_depth = meters;
}

void LCartridgeManager::slotCourseUpdated(float degrees)
{
    // fmod keeps the sign, so −10 stays −10 here and then becomes 350. The threshold compare does
    // not wrap, so 359.8 against 0.1 counts as a change.
    double course = std::fmod(double(degrees), 360.0);
    if (course < 0.0)
        course += 360.0;
    if (std::fabs(course - m_course) < courseThresholdDeg)
        return;
    m_course = course;
}

void LCartridgeManager::slotDateTimeUpdated(const tm &utc, const tm &)
{
    // tm_year counts years since 1900; a value below 1 is taken to mean the clock is not set yet.
    if (utc.tm_year < 1)
        return;
    m_utc = QDateTime(QDate(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday),
                      QTime(utc.tm_hour, utc.tm_min, utc.tm_sec), Qt::UTC);
    // Impossible fields, such as a thirteenth month, give an invalid QDateTime, which keeps
    // positions from being sent.
    m_utcValid = m_utc.isValid();
}

void LCartridgeManager::slotPositionUpdated(const GeoPos2D &position)
{
    const double lat = position.lat / 1e7;
    const double lon = position.lon / 1e7;
    // An exact repeat of the position is dropped. A new position is kept even when the time is not
    // yet valid.
    if (lat == m_latitude && lon == m_longitude)
        return;
    m_latitude = lat;
    m_longitude = lon;
    if (!m_utcValid)
        return;
    navsdk::GeographicPosition pos;
    pos.Set(lat, lon);
    // The latest stored course and depth travel to the engine with the position.
    SetGPSPositionAndTime(pos, m_utc, m_course, m_depth);
}
