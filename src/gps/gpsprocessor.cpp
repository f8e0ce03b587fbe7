/*
 * Turns NMEA sentences from the serial port into the values the application shows. A poll timer
 * reads lines, and each one that parses whole is stored per type with a monotonic timestamp. Every
 * ticksPerSecond polls, publish() derives speed, time, fix state, DOP, satellites, course and
 * position and emits them. Every getter consults isFresh(), so stale or silent data reads as
 * absent. The run state drives the lifecycle: slots are connected, the last position is loaded,
 * the port and timer are started, and the last position is saved on power-off. Replay mode
 * discards live lines and keeps the live last-known values apart.
 */
#include "gpsprocessor.h"

#include "platform/shellrunner.h"
#include "settings/userchartsettings.h"
#include "platform/systempaths.h"

#ifndef ORDO_DEVICE_BUILD
#include "emulatedreceiver.h"
#include <QFileInfo>
#endif

#include <QDate>
#include <QSettings>
#include <QTime>
#include <QTimerEvent>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
const char organisation[] = "Fenwold";
const char application[] = "Ordo_GPS_GPS";
const char latKey[] = "last_known_lat";
const char lonKey[] = "last_known_lon";
const char headingKey[] = "last_known_heading";
constexpr float knotsToKph = 1.852f;
// Marks a type as never stored. sentenceAgeMs() reports it as -1.
constexpr qint64 never = std::numeric_limits<qint64>::min();

// A steady clock, so the jump made by setSystemClock() cannot make stored sentences look older or
// newer.
qint64 monotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

// Out-of-class definition so the constexpr array can be used by address, as writePort does.
constexpr char GpsProcessor::rateCommand[];

GpsProcessor::GpsProcessor()
    : m_clock(monotonicMs)
{
    m_storedAtMs.fill(never);
    m_lastSentenceMs = never;
    // Registered so these types can travel in queued signals.
    qRegisterMetaType<GeoPos2D>("GeoPos2D");
    qRegisterMetaType<GeoLocation>("GeoLocation");
    qRegisterMetaType<tm>("tm");
    qRegisterMetaType<GpsProcessor::RMC_FixMode>();
    qRegisterMetaType<GpsProcessor::GSA_FixType>();
    qRegisterMetaType<GpsProcessor::GGA_FixQuality>();

    m_rmc.mode = NotValid;
    m_gsa.fixType = NoFix;
    m_vtg.faaMode = 'N';
    // A satellite number of -1 marks an empty slot.
    for (auto &record : m_gsv.satellites)
        record.nr = -1;
    for (auto &satellite : m_satellites)
        satellite.nr = -1;
    connect(&_AppState, &AppState::signalAppState, this, &GpsProcessor::slotAppState);
}

GpsProcessor::~GpsProcessor() = default;

void GpsProcessor::slotAppState(AppState::RunState state)
{
    switch (state) {
    case AppState::ConnectSlots:
        connect(&_userChartSettings, &UserChartSettings::signalLocalTimeOffset, this,
                &GpsProcessor::slotLocalTimeOffset);
        break;
    case AppState::LoadData:
        loadPreviousPositionAndHeading();
        break;
    case AppState::Initialize:
        initialize();
        break;
    case AppState::PoweringOff:
        savePositionAndHeading();
        m_port.closePort();
        break;
    default:
        break;
    }
}

void GpsProcessor::slotLocalTimeOffset(const int &minutes)
{
    m_localTimeOffset = minutes;
}

void GpsProcessor::initialize()
{
    // A second Initialize (tests step the run state again) starts afresh.
    if (m_timerId >= 0)
        killTimer(m_timerId);
    m_port.closePort();
#ifndef ORDO_DEVICE_BUILD
    // The desktop has no receiver: unless something already sits at the
    // port's path, an emulated one takes its place.
    EmulatedReceiver::removeStaleLink();
    // A real or test device already at the path is used as it is.
    if (!QFileInfo::exists(SystemPaths::resolve(GpsSerialPort::devicePath))) {
        m_emulatedReceiver = std::make_unique<EmulatedReceiver>();
        if (!m_emulatedReceiver->start())
            m_emulatedReceiver.reset();
    }
#endif
    if (m_port.openPort() > 0)
        m_port.writePort(rateCommand, sizeof rateCommand - 1);
    // Month 0 means no date, so getUtcDateTime() ignores dates left from before.
    m_zda.month = 0;
    m_rmc.date.month = 0;
    m_ticks = 0;
    m_timerId = startTimer(pollIntervalMs, Qt::CoarseTimer);
    // Shows "no fix" until the first publish().
    emit signalGpsFix(NotValid, NoFix, Invalid);
}

void GpsProcessor::loadPreviousPositionAndHeading()
{
    QSettings settings { QLatin1String(organisation), QLatin1String(application) };
    // Without saved values the defaults defaultLat and defaultLon are used, in 1e-7 degree units.
    m_lastKnownPosition.lat = settings.value(QLatin1String(latKey), defaultLat).toInt();
    m_lastKnownPosition.lon = settings.value(QLatin1String(lonKey), defaultLon).toInt();
    m_lastKnownHeading = settings.value(QLatin1String(headingKey), 0.0f).toFloat();
}

void GpsProcessor::savePositionAndHeading()
{
    QSettings settings { QLatin1String(organisation), QLatin1String(application) };
    settings.setValue(QLatin1String(latKey), m_lastKnownPosition.lat);
    settings.setValue(QLatin1String(lonKey), m_lastKnownPosition.lon);
    settings.setValue(QLatin1String(headingKey), m_lastKnownHeading);
}

void GpsProcessor::timerEvent(QTimerEvent *event)
{
    // m_busy skips a timer event that arrives while update() or publish() is still running.
    if (event->timerId() != m_timerId || m_busy)
        return;
    m_busy = true;
    update();
    if (++m_ticks >= ticksPerSecond) {
        m_ticks = 0;
        publish();
    }
    m_busy = false;
}

void GpsProcessor::update()
{
    char line[lineSize];
    while (m_port.readLine(line, lineSize) >= 1) {
        // Lines cut short by the buffer are dropped. While replaying, live lines are still read,
        // which empties the port, but they are thrown away.
        if (!m_port.lineOverflowed() && !m_replaying) {
            emit signalSentence(line);
            handleSentence(line);
        }
    }
}

namespace {
// A sentence is stored only when it parsed whole: a failed parse may have
// written part of its structure, and none of a bad sentence may be used.
template<typename Frame>
bool store(bool (*parse)(Frame *, const char *), Frame &stored, const char *line)
{
    Frame frame;
    if (!parse(&frame, line))
        return false;
    stored = frame;
    return true;
}
} // namespace

void GpsProcessor::handleSentence(const char *line)
{
    const Nmea::MsgId id = Nmea::getSentenceId(line, false);
    bool stored = false;
    switch (id) {
    case Nmea::RMC:
        stored = store(Nmea::parseRMC, m_rmc, line);
        break;
    case Nmea::GGA:
        stored = store(Nmea::parseGGA, m_gga, line);
        break;
    case Nmea::GSA:
        stored = store(Nmea::parseGSA, m_gsa, line);
        if (stored)
            mergeSatellitesInFix();
        break;
    case Nmea::GLL:
        stored = store(Nmea::parseGLL, m_gll, line);
        break;
    case Nmea::GST:
        stored = store(Nmea::parseGST, m_gst, line);
        break;
    case Nmea::GSV:
        stored = store(Nmea::parseGSV, m_gsv, line);
        if (stored)
            mergeSatellitesInView();
        break;
    case Nmea::VTG:
        stored = store(Nmea::parseVTG, m_vtg, line);
        break;
    case Nmea::ZDA:
        stored = store(Nmea::parseZDA, m_zda, line);
        break;
    default:
        break;
    }
    if (stored)
        m_storedAtMs[size_t(id)] = m_lastSentenceMs = m_clock();
}

qint64 GpsProcessor::sentenceAgeMs(Nmea::MsgId id) const
{
    // -1 means never stored, or an id with no slot.
    if (id < 0 || size_t(id) >= m_storedAtMs.size() || m_storedAtMs[size_t(id)] == never)
        return -1;
    return m_clock() - m_storedAtMs[size_t(id)];
}

void GpsProcessor::setReplaying(bool replaying)
{
    if (replaying == m_replaying)
        return;
    double lat, lon;
    // Entering replay saves the current live fix as the last known position. Leaving replay clears
    // the flag.
    m_liveFixAtReplay = replaying && getPosition(lat, lon);
    if (m_liveFixAtReplay)
        m_lastKnownPosition = { int32_t(lat * 1e7), int32_t(lon * 1e7) };
    m_replaying = replaying;
    // Sentences from the previous source must not stand in for the new one.
    forgetSentences();
    emit signalReplaying(replaying);
}

void GpsProcessor::forgetSentences()
{
    m_storedAtMs.fill(never);
    m_lastSentenceMs = never;
    forgetSilentSatellites();
}

bool GpsProcessor::isFresh(Nmea::MsgId id) const
{
    const qint64 age = sentenceAgeMs(id);
    // A sentence also counts as stale once the port has been silent longer than maxSilenceMs,
    // whatever its own age.
    return age >= 0 && age <= maxSentenceAgeMs
        && m_clock() - m_lastSentenceMs <= maxSilenceMs;
}

// Satellites the receiver no longer reports leave the table and the fix.
void GpsProcessor::forgetSilentSatellites()
{
    if (!isFresh(Nmea::GSV)) {
        for (auto &satellite : m_satellites)
            satellite = Satellite { -1, 0, 0, 0 };
    }
    if (!isFresh(Nmea::GSA))
        m_satellitesInFix.fill(0);
}

// Receivers that send one GSA per constellation keep the other
// constellation's flags: only the block the sentence speaks for is cleared.
void GpsProcessor::mergeSatellitesInFix()
{
    // The first nonzero number in the sentence decides which block is cleared. Example: 70 clears
    // slots 64 to 95, 12 clears slots 0 to 63, and no numbers at all clears every flag.
    int first = 0;
    for (int nr : m_gsa.satellites) {
        if (nr != 0) {
            first = nr;
            break;
        }
    }
    const auto flags = m_satellitesInFix.begin();
    if (first > 64)
        std::fill(flags + 64, flags + 96, 0);
    else if (first >= 1)
        std::fill(flags, flags + 64, 0);
    else if (first == 0)
        m_satellitesInFix.fill(0);
    for (int nr : m_gsa.satellites) {
        if (nr >= 1 && nr <= maxSatellites)
            m_satellitesInFix[size_t(nr - 1)] = 1;
    }
}

void GpsProcessor::mergeSatellitesInView()
{
    for (auto &record : m_gsv.satellites) {
        if (record.nr >= 1 && record.nr <= maxSatellites)
            m_satellites[size_t(record.nr - 1)] = record;
        // The record is spent once it is copied into the table.
        record.nr = -1;
    }
}

void GpsProcessor::publish()
{
    float kmh;
    if (getSpeedKph(kmh))
        emit signalSpeedUpdated(kmh);

    tm utc;
    if (getUtcDateTime(utc)) {
        tm local = utc;
        getLocalDateTime(local);
        emit signalDateTimeUpdated(utc, local);
    }
    // A replayed recording's time is not now.
    tm fixUtc;
    // The clock is set only every clockSetIntervalSeconds publishes that have a fix time, not on
    // every one.
    if (!m_replaying && getFixUtcDateTime(fixUtc) && ++m_clockCounter >= clockSetIntervalSeconds) {
        m_clockCounter = 0;
        setSystemClock(fixUtc);
    }

    RMC_FixMode mode;
    GSA_FixType type;
    GGA_FixQuality quality;
    getFixInfo(mode, type, quality);
    emit signalGpsFix(mode, type, quality);

    float pdop, hdop, vdop;
    if (getFixDOP(pdop, hdop, vdop))
        emit signalGpsFixQuality(pdop, hdop, vdop);

    // Stale satellites are cleared before the update signal, so listeners never see them.
    forgetSilentSatellites();
    emit signalSatellitesUpdated();

    // A replay shows where the recording was; the live values stay for the
    // next start.
    float course;
    const bool haveCourse = getCourse(course);
    if (haveCourse && !m_replaying)
        m_lastKnownHeading = course;
    // Without a course, or when live, the stored heading is sent, so replay never overwrites it.
    emit signalCourseUpdated(haveCourse && m_replaying ? course : m_lastKnownHeading);

    double lat, lon;
    if (getPosition(lat, lon)) {
        const GeoPos2D position { int32_t(lat * 1e7), int32_t(lon * 1e7) };
        if (m_replaying) {
            emit signalPositionUpdated(position);
            return;
        }
        m_lastKnownPosition = position;
    }
    // With no current position, the last known one is sent, whether live or replaying.
    emit signalPositionUpdated(m_lastKnownPosition);
}

QString GpsProcessor::clockCommand(const tm &utc)
{
    // tm counts years from 1900 and months from 0.
    const QDate date(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    const QTime time(utc.tm_hour, utc.tm_min, utc.tm_sec, 0);
    // Refuses impossible dates and times and years outside 1970 to 9999. The empty result means no
    // command is run.
    if (!date.isValid() || !time.isValid() || date.year() < 1970 || date.year() > 9999)
        return QString();
    // timedated sets it, as polkit allows the application's user: the
    // application has no right to the clock itself. GPS time is UTC,
    // whatever the unit's time zone.
    return QStringLiteral("timedatectl set-time \"%1 %2 UTC\"")
        .arg(date.toString(Qt::ISODate), time.toString(Qt::ISODate));
}

void GpsProcessor::setSystemClock(const tm &utc)
{
    const QString command = clockCommand(utc);
    if (!command.isEmpty())
        ShellRunner::run(command);
}

bool GpsProcessor::positionFrom(const Nmea::minmea_float &lat, const Nmea::minmea_float &lon,
                                double &outLat, double &outLon) const
{
    outLat = Nmea::minmea_tocoord(&lat);
    outLon = Nmea::minmea_tocoord(&lon);
    return isValidLatLon(outLat, outLon);
}

bool GpsProcessor::getPosition(double &lat, double &lon) const
{
    // Priority runs GGA with a fix, then valid RMC, then valid GLL. Each needs to be fresh and
    // give a valid coordinate.
    if (isFresh(Nmea::GGA) && m_gga.fixQuality > 0
        && positionFrom(m_gga.latitude, m_gga.longitude, lat, lon))
        return true;
    if (isFresh(Nmea::RMC) && m_rmc.valid
        && positionFrom(m_rmc.latitude, m_rmc.longitude, lat, lon))
        return true;
    return isFresh(Nmea::GLL) && m_gll.valid
        && positionFrom(m_gll.latitude, m_gll.longitude, lat, lon);
}

bool GpsProcessor::getSpeedKph(float &kmh) const
{
    kmh = 0.0f;
    if (!isFresh(Nmea::RMC) || !m_rmc.valid)
        return false;
    // VTG's km/h is used only when GGA also reports a fix. Otherwise RMC's knots are converted,
    // e.g. 10 knots becomes 18.52 km/h.
    if (isFresh(Nmea::GGA) && m_gga.fixQuality > 0 && isFresh(Nmea::VTG)
        && Nmea::minmea_tofloat(m_vtg.speedKph, kmh))
        return true;
    float knots;
    if (!Nmea::minmea_tofloat(m_rmc.speed, knots))
        return false;
    kmh = knots * knotsToKph;
    return true;
}

bool GpsProcessor::getSpeed(float &out, Speed units) const
{
    if (!getSpeedKph(out))
        return false;
    if (units.units() == Speed::Knots)
        out *= 0.539957f;
    else if (units.units() == Speed::MilesPerHour)
        out *= 0.621371f;
    return true;
}

bool GpsProcessor::getCourse(float &degrees) const
{
    degrees = 0.0f;
    // RMC's course comes first, then VTG's true track when GGA has a fix.
    if (isFresh(Nmea::RMC) && m_rmc.valid && Nmea::minmea_tofloat(m_rmc.course, degrees))
        return true;
    return isFresh(Nmea::GGA) && m_gga.fixQuality >= 1 && isFresh(Nmea::VTG)
        && Nmea::minmea_tofloat(m_vtg.trueTrackDegrees, degrees);
}

bool GpsProcessor::getUtcDateTime(tm &utc) const
{
    tm result;
    // ZDA's date is preferred over RMC's.
    if (isFresh(Nmea::ZDA) && m_zda.month != 0
        && Nmea::toDateTime(Nmea::Date { m_zda.day, m_zda.month, m_zda.year }, m_zda.time,
                            result)) {
        utc = result;
        return true;
    }
    if (isFresh(Nmea::RMC) && m_rmc.valid && m_rmc.date.month != 0
        && Nmea::toDateTime(m_rmc.date, m_rmc.time, result)) {
        utc = result;
        return true;
    }
    return false;
}

bool GpsProcessor::getFixUtcDateTime(tm &utc) const
{
    const bool fix = (isFresh(Nmea::RMC) && m_rmc.valid)
        || (isFresh(Nmea::GGA) && m_gga.fixQuality > 0);
    return fix && getUtcDateTime(utc);
}

bool GpsProcessor::getLocalDateTime(tm &local) const
{
    tm t;
    if (!getUtcDateTime(t))
        return false;
    // Normalised as UTC: the machine's own time zone plays no part.
    t.tm_min += m_localTimeOffset;
    // timegm carries overflowing minutes over. Example: 23:30 plus an offset of 60 gives tm_min
    // 90, which becomes 00:30 of the next day.
    const time_t seconds = timegm(&t);
    tm normalised;
    if (seconds == time_t(-1) || !gmtime_r(&seconds, &normalised))
        return false;
    local = normalised;
    return true;
}

bool GpsProcessor::getFixInfo(RMC_FixMode &mode, GSA_FixType &type, GGA_FixQuality &quality) const
{
    mode = isFresh(Nmea::RMC) && m_rmc.valid ? RMC_FixMode(m_rmc.mode) : NotValid;
    type = isFresh(Nmea::GSA) ? GSA_FixType(m_gsa.fixType) : NoFix;
    quality = isFresh(Nmea::GGA) ? GGA_FixQuality(m_gga.fixQuality) : Invalid;
    // Always true. Stale types report NotValid, NoFix and Invalid.
    return true;
}

bool GpsProcessor::getFixDOP(float &pdop, float &hdop, float &vdop) const
{
    if (isFresh(Nmea::GSA) && Nmea::minmea_tofloat(m_gsa.pdop, pdop)
        && Nmea::minmea_tofloat(m_gsa.hdop, hdop)
        && Nmea::minmea_tofloat(m_gsa.vdop, vdop))
        return true;
    // Outputs are zeroed when any value is missing.
    pdop = hdop = vdop = 0.0f;
    return false;
}

bool GpsProcessor::getLivePosition(double &lat, double &lon) const
{
    if (!m_replaying)
        return getPosition(lat, lon);
    // While replaying, the live position is the one saved at replay start, and only if there was a
    // live fix then.
    return m_liveFixAtReplay && getLastKnownPosition(lat, lon);
}

bool GpsProcessor::getLastKnownPosition(double &lat, double &lon) const
{
    lat = m_lastKnownPosition.lat * 1e-7;
    lon = m_lastKnownPosition.lon * 1e-7;
    // Always true: the stored value is either loaded, a default, or the last fix.
    return true;
}

int GpsProcessor::actualSatelliteId(int n)
{
    // Example: 70 becomes 6, 40 becomes 127, and 12 stays 12.
    if (n > 64)
        return n - 64;
    if (n > 32)
        return n + 87;
    return n;
}

void GpsProcessor::makeHeading(float &degrees)
{
    // Wraps only once, so it expects values from -360 up to just below 720. Example: -10 becomes
    // 350 and 370 becomes 10.
    if (degrees < 0.0f)
        degrees += 360.0f;
    else if (degrees >= 360.0f)
        degrees -= 360.0f;
}

QString GpsProcessor::messageIdToString(Nmea::MsgId id)
{
    static const char *const names[]
        = { "Invalid", "Unknown", "RMC", "GGA", "GSA", "GLL", "GST", "GSV", "VTG", "ZDA" };
    // Id -1 maps to "Invalid". Ids outside -1 to 8 give "Unknown".
    const int index = int(id) + 1;
    return QLatin1String(index >= 0 && index < 10 ? names[index] : names[1]);
}

QString GpsProcessor::utcDateTimeToString(const tm &utc)
{
    // Every field is padded with zeros to a fixed width.
    const QChar zero(QLatin1Char('0'));
    return QStringLiteral("~ %1-%2-%3 %4:%5:%6 UTC")
        .arg(utc.tm_year + 1900, 4, 10, zero)
        .arg(utc.tm_mon + 1, 2, 10, zero)
        .arg(utc.tm_mday, 2, 10, zero)
        .arg(utc.tm_hour, 2, 10, zero)
        .arg(utc.tm_min, 2, 10, zero)
        .arg(utc.tm_sec, 2, 10, zero);
}
