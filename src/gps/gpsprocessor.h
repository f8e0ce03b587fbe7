#pragma once

#include "app/appstate.h"
#include "geolocation.h"
#include "gpsserialport.h"
#include "gpssimulator.h"
#include "nmea.h"
#include "settings/speed.h"

#include <QObject>

#include <array>
#include <ctime>
#include <functional>
#include <memory>

class EmulatedReceiver;

// Turns the receiver's NMEA stream into position, course, speed, time, fix
// and satellites. Polls the port every 100 ms, keeps the latest sentence of
// each type and once a second publishes what it derives from them. Keeps the
// last known position and heading across power cycles and the system clock
// set from GPS time. Lives on the GUI thread.
//
// Every stored sentence has an age. After maxSilenceMs without any sentence,
// or maxSentenceAgeMs without one of its type (some receivers send GSA and
// GSV only every few seconds), a sentence counts as never received: a
// receiver gone silent means no fix, no speed, no time (the clock is not set
// from it) and no satellites, while the last known position and heading are
// still published.
class GpsProcessor : public QObject
{
    Q_OBJECT
public:
    enum RMC_FixMode : int {
        NotValid = 'N',
        Autonomous = 'A',
        Differential = 'D',
        Estimated = 'E',
        FloatRtk = 'F',
        Manual = 'M',
        Precise = 'P',
        RealTimeKinematic = 'R',
        Simulator = 'S',
    };
    Q_ENUM(RMC_FixMode)

    enum GSA_FixType : int {
        NoFix = 1,
        Fix2D = 2,
        Fix3D = 3,
    };
    Q_ENUM(GSA_FixType)

    enum GGA_FixQuality : int {
        Invalid = 0,
        GpsFix = 1,
        DgpsFix = 2,
        PpsFix = 3,
        RtkFix = 4,
        FloatRtkFix = 5,
        EstimatedFix = 6,
        ManualFix = 7,
        SimulationFix = 8,
    };
    Q_ENUM(GGA_FixQuality)

    // Satellite numbers as NMEA gives them: 1..32 GPS, 33..64 SBAS, 65..96
    // GLONASS.
    static constexpr int maxSatellites = 96;
    using Satellite = Nmea::SatelliteInfo;
    using SatelliteTable = std::array<Satellite, maxSatellites>;
    using SatelliteFlags = std::array<int, maxSatellites>;

    static constexpr int pollIntervalMs = 100;
    static constexpr int ticksPerSecond = 1000 / pollIntervalMs;
    static constexpr unsigned clockSetIntervalSeconds = 300;
    static constexpr int lineSize = 83;
    // The receiver's command that sends ZDA with every fix on its outputs.
    static constexpr char rateCommand[] = "$PUBX,40,ZDA,1,1,0,0,0,0*44\r\n";
    static constexpr int32_t defaultLat = 462377413;
    static constexpr int32_t defaultLon = -937739347;
    static constexpr qint64 maxSilenceMs = 3000;
    static constexpr qint64 maxSentenceAgeMs = 10000;

    GpsProcessor();
    ~GpsProcessor() override;

    // Where sentence ages are read from (milliseconds, monotonic).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // Milliseconds since a sentence of that type was last stored; -1 when
    // none ever was.
    qint64 sentenceAgeMs(Nmea::MsgId id) const;

    bool getPosition(double &lat, double &lon) const;
    bool getSpeedKph(float &kmh) const;
    bool getSpeed(float &out, Speed units) const;
    bool getCourse(float &degrees) const;
    bool getUtcDateTime(tm &utc) const;
    // getUtcDateTime while the receiver has a valid fix (RMC or GGA): the
    // only time the clock is set from. A receiver sends ZDA, with its default
    // date, before its first fix.
    bool getFixUtcDateTime(tm &utc) const;
    bool getLocalDateTime(tm &local) const;
    bool getFixInfo(RMC_FixMode &mode, GSA_FixType &type, GGA_FixQuality &quality) const;
    bool getFixDOP(float &pdop, float &hdop, float &vdop) const;
    bool getLastKnownPosition(double &lat, double &lon) const;
    // Where the unit itself is: the receiver's fix, or while a replay plays
    // (and the port is not read) the live fix it had when the replay began.
    // False without one.
    bool getLivePosition(double &lat, double &lon) const;
    float lastKnownHeading() const { return m_lastKnownHeading; }
    const SatelliteTable &satellites() const { return m_satellites; }
    const SatelliteFlags &satellitesInFix() const { return m_satellitesInFix; }
    int localTimeOffset() const { return m_localTimeOffset; }
    int timerId() const { return m_timerId; }

    static int actualSatelliteId(int n);
    static void makeHeading(float &degrees);
    static bool isValidLat(double lat) { return lat >= -90.0 && lat <= 90.0; }
    static bool isValidLon(double lon) { return lon >= -180.0 && lon <= 180.0; }
    static bool isValidLatLon(double lat, double lon) { return isValidLat(lat) && isValidLon(lon); }
    static QString messageIdToString(Nmea::MsgId id);
    static QString utcDateTimeToString(const tm &utc);
    // The clock command for a UTC time, built from its numbers alone; empty
    // for a date or time that does not exist.
    static QString clockCommand(const tm &utc);

    // Drains the port and stores every sound sentence.
    void update();
    // A replayed recording is the receiver: while it plays, the serial port
    // is drained but not used, and the recording's sentences come here. A
    // replay is published as a fix is, but never sets the clock nor becomes
    // the last known position or heading; switching either way forgets every
    // stored sentence, so neither source's fix outlives the switch.
    void setReplaying(bool replaying);
    bool isReplaying() const { return m_replaying; }
    void replaySentence(const char *line) { handleSentence(line); }
    void loadPreviousPositionAndHeading();
    void savePositionAndHeading();

signals:
    // Every whole line from the receiver, as it came (for a recording); the
    // text lives only during the call, so connect directly.
    void signalSentence(const char *line);
    void signalPositionUpdated(const GeoPos2D &position);
    void signalCourseUpdated(float degrees);
    void signalSpeedUpdated(float kmh);
    void signalDateTimeUpdated(const tm &utc, const tm &local);
    void signalSatellitesUpdated();
    void signalGpsFix(GpsProcessor::RMC_FixMode mode, GpsProcessor::GSA_FixType type,
                      GpsProcessor::GGA_FixQuality quality);
    void signalGpsFixQuality(float pdop, float hdop, float vdop);
    // A replay began or ended.
    void signalReplaying(bool replaying);

public slots:
    void slotAppState(AppState::RunState state);
    void slotLocalTimeOffset(const int &minutes);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void initialize();
    void handleSentence(const char *line);
    void mergeSatellitesInFix();
    void mergeSatellitesInView();
    void publish();
    void forgetSilentSatellites();
    bool isFresh(Nmea::MsgId id) const;
    void forgetSentences();
    void setSystemClock(const tm &utc);
    bool positionFrom(const Nmea::minmea_float &lat, const Nmea::minmea_float &lon, double &outLat,
                      double &outLon) const;

    Nmea::RMC_Data m_rmc;
    Nmea::GGA_Data m_gga;
    Nmea::GSA_Data m_gsa;
    Nmea::GLL_Data m_gll;
    Nmea::GST_Data m_gst;
    Nmea::GSV_Data m_gsv;
    Nmea::VTG_Data m_vtg;
    Nmea::ZDA_Data m_zda;
    int m_timerId = -1;
    int m_ticks = 0;
    bool m_busy = false;
    bool m_replaying = false;
    bool m_liveFixAtReplay = false; // m_lastKnownPosition is that fix
    GpsSerialPort m_port;
    SatelliteTable m_satellites;
    SatelliteFlags m_satellitesInFix {};
    GpsSimulator m_simulator;
    int m_localTimeOffset = 0; // minutes
    GeoPos2D m_lastKnownPosition { defaultLat, defaultLon };
    float m_lastKnownHeading = 0.0f;
    unsigned m_clockCounter = 1000;
    std::function<qint64()> m_clock;
    // When each sentence type was last stored, by Nmea::MsgId.
    std::array<qint64, Nmea::ZDA + 1> m_storedAtMs;
    qint64 m_lastSentenceMs;
#ifndef ORDO_DEVICE_BUILD
    std::unique_ptr<EmulatedReceiver> m_emulatedReceiver;
#endif
};

Q_DECLARE_METATYPE(tm)

extern GpsProcessor _gpsProcessor;
