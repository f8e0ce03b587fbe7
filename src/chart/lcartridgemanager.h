#pragma once

#include "app/appstate.h"
#include "gps/geolocation.h"
#include "platform/backgroundwork.h"
#include "settings/language.h"
#include "settings/speed.h"
#include "settings/units.h"

#include <navsdk/cartridgemanager.h>

#include <QDateTime>
#include <QObject>

#include <ctime>

// The chart engine's cartridges, fed with the boat's live data and the user's
// settings, and the card monitor: a tick every 1010 ms walks a card from
// inserted to mounted and back when it is pulled. The monitor alone mounts
// and unmounts the card, both on its worker, one after the other; everyone
// else only asks SDCard::IsMounted(). A card refused (not FAT or exFAT,
// damaged, or charts over the memory budget) is read again only once it has
// been pulled and re-inserted.
class LCartridgeManager : public QObject, public navsdk::CartridgeManager
{
    Q_OBJECT
public:
    enum MapStatus { NoCard = 0, CardPresent = 1, CartridgeAdded = 2, ChartsMounted = 3 };
    Q_ENUM(MapStatus)

    static constexpr int tickIntervalMs = 1010;
    static constexpr int ticksAtStart = 2;
    static constexpr int ticksAfterRemoval = 4;
    static constexpr double depthThresholdM = 0.1;
    static constexpr double courseThresholdDeg = 0.5;

    LCartridgeManager();

    MapStatus mapStatus() const { return m_status; }
    int ticksToWait() const { return m_ticks; }
    QString cardPath() const { return m_cardPath; }
    // One step of the card monitor.
    void tick();
    // Whether the card in the reader was refused (until it is pulled).
    bool isCardRefused() const { return m_refused; }
    // Waits for the card being read and applies the result (tests).
    void waitForCardReading() { m_cardReader.waitForIdle(); }
    // The message for a refused card's engine result.
    static QString refusalMessage(int cartridgeResult);
    // The message for a card none of whose partitions could be mounted.
    static QString unsupportedFormatMessage();

    // Which parts of the live sonar chart the engine offers (0 = available).
    struct LiveAvailabilities
    {
        bool record = false;
        bool history = false;
        bool depthLogUpload = false;
    };
    // The live state that can work now: off unless the sonar log is on, the
    // card's charts are mounted and the engine offers the feature.
    static navsdk::ESonarChartLiveState
    validateSonarChartLiveState(const LCartridgeManager *manager,
                                navsdk::ESonarChartLiveState state);
    static LiveAvailabilities getSonarChartLiveAvailabilities(const LCartridgeManager *manager);

    static navsdk::ELanguage sdkLanguage(Language::Languages language);
    static navsdk::EDepthUnit sdkDepthUnit(Units::Length units);
    static navsdk::ESpeedUnit sdkSpeedUnit(Speed::Units units);

signals:
    void signalMapStatus(LCartridgeManager::MapStatus status);
    void signalDepthUnits(navsdk::EDepthUnit units);
    // The card's charts were refused; message says why, for the user.
    void signalCardRefused(const QString &message);

public slots:
    void slotAppState(AppState::RunState state);
    void slotLanguage(Language::Languages language);
    void slotLengthUnits(Units::Length units);
    void slotSpeedUnits(const Speed &units);
    void slotNightMode(bool night);
    void slotTimeOffset(int minutes);
    void slotChartPalette(navsdk::EChartPalette palette);
    void slotCommunityEdit(bool on);
    void slotTideCorrection(bool on);
    void slotPositionUpdated(const GeoPos2D &position);
    void slotCourseUpdated(float degrees);
    void slotDateTimeUpdated(const tm &utc, const tm &local);
    void slotDepthUpdated(float meters);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void connectSlots();
    void setStatus(MapStatus status);
    struct CardReading
    {
        QString path; // the mount directory whose charts were added
        int result = navsdk::eCartridgeNotFound;
        bool unsupported = false; // nothing mounted, some partition refused
    };
    // On the worker: mounts the card and adds the charts of its first
    // partition that has any.
    CardReading readCard();
    void cardRead(const CardReading &reading, quint64 insertion);
    void removeCard();
    void applyPalette();

    MapStatus m_status = NoCard;
    int m_ticks = ticksAtStart;
    QString m_cardPath;
    bool m_reading = false; // the worker reads the card
    bool m_refused = false;
    quint64 m_insertion = 0; // counts removals: a reading of a pulled card is stale
    int m_timerId = -1;
    double m_latitude = 0.0;
    double m_longitude = 0.0;
    double m_course = 0.0;
    double m_depth = 0.0;
    QDateTime m_utc;
    bool m_utcValid = false;
    BackgroundWork m_cardReader; // last member: stopped before the rest goes
};
