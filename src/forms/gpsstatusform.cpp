/*
 * Shows the GPS receiver's state on a read-only page. refresh pulls every value the processor
 * holds when the page is shown or the language changes. It routes them through the same slots the
 * processor's signals call later, so both paths format the labels alike. Speed and position are
 * cached in members, so a change of speed units or position format can redraw them without a new
 * reading. The bars show the strongest seen satellites kept in table order, and a label shows the
 * rounded average strength of the best four tracked ones.
 */
#include "gpsstatusform.h"

#include "forms/mapmenu.h"
#include "forms/satinfobar.h"
#include "settings/geodata.h"
#include "settings/localeformat.h"
#include "settings/units.h"
#include "settings/usersettings.h"
#include "ui_gpsstatusform.h"


#include <QDateTime>
#include <QEvent>

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>

namespace {
// Positions are integer ten-millionths of a degree: 59.5 degrees is 595000000 units.
constexpr double degreesPerUnit = 1e-7;
// Shown until the receiver reports a value.
const QString noValue = QStringLiteral("--");

QString oneDecimal(double value)
{
    return LocaleFormat::number(value, 1);
}

// Tracked means a number within the table's range and a strength above zero. A seen satellite with
// snr 0 still gets a bar but is left out of the average.
bool tracked(const GpsProcessor::Satellite &satellite)
{
    return satellite.nr >= 1 && satellite.nr <= GpsProcessor::maxSatellites && satellite.snr > 0;
}
} // namespace

GpsStatusForm::GpsStatusForm(const char *title, QWidget *parent)
    : LKeyNavWidget(QStringLiteral("GpsStatusForm"), parent, 1)
    , ui(std::make_unique<Ui::GpsStatusForm>())
    , m_title(title)
{
    ui->setupUi(this);
    setLightIcon(QIcon(QStringLiteral(":/images/GPS-Sat-16x16-rgb224.png")));
    setDarkIcon(QIcon(QStringLiteral(":/images/GPS-Sat-16x16-rgb32.png")));
    // Nothing to select here: the page is read only.
    setHasNavItems(false);
    // The form must contain widgetBar_1 to widgetBar_12. showSatellites uses each entry without a
    // null check.
    for (int channel = 1; channel <= channels; ++channel)
        m_bars << findChild<SatInfoBar *>(QStringLiteral("widgetBar_%1").arg(channel));
    retranslate();
    // Made after the run state connected everything: connects at once.
    const GpsProcessor *gps = &_gpsProcessor;
    connect(gps, &GpsProcessor::signalPositionUpdated, this, &GpsStatusForm::slotPositionUpdated);
    connect(gps, &GpsProcessor::signalCourseUpdated, this, &GpsStatusForm::slotCourseUpdated);
    connect(gps, &GpsProcessor::signalSpeedUpdated, this, &GpsStatusForm::slotSpeedUpdated);
    connect(gps, &GpsProcessor::signalDateTimeUpdated, this, &GpsStatusForm::slotDateTimeUpdated);
    connect(gps, &GpsProcessor::signalSatellitesUpdated, this,
            &GpsStatusForm::slotSatellitesUpdated);
    connect(gps, &GpsProcessor::signalGpsFix, this, &GpsStatusForm::slotGpsFix);
    connect(gps, &GpsProcessor::signalGpsFixQuality, this, &GpsStatusForm::slotGpsFixQuality);
    // Unit and format changes redraw from the cached values instead of waiting for the next
    // reading.
    connect(&_userSettings, &UserSettings::signalSpeedUnits, this, &GpsStatusForm::showSpeed);
    connect(&_userSettings, &UserSettings::signalGeoDataStringFormat, this,
            &GpsStatusForm::showPosition);
}

GpsStatusForm::~GpsStatusForm() = default;

void GpsStatusForm::retranslate()
{
    ui->retranslateUi(this);
    setTitle(tr(m_title));
    MapMenu::updateTabsAround(this);
}

void GpsStatusForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        refresh();
    }
    LKeyNavWidget::changeEvent(event);
}

void GpsStatusForm::showEvent(QShowEvent *event)
{
    refresh();
    LKeyNavWidget::showEvent(event);
}

void GpsStatusForm::refresh()
{
    const GpsProcessor &gps = _gpsProcessor;
    GpsProcessor::RMC_FixMode mode;
    GpsProcessor::GSA_FixType type;
    GpsProcessor::GGA_FixQuality quality;
    gps.getFixInfo(mode, type, quality);
    // Routed through slotGpsFix, so a lost fix clears speed and dilutions here as it does for a
    // live signal.
    slotGpsFix(mode, type, quality);
    float pdop, hdop, vdop;
    // This runs after slotGpsFix. If the processor still holds dilutions, they are shown even when
    // slotGpsFix dashed them for NoFix.
    if (gps.getFixDOP(pdop, hdop, vdop))
        slotGpsFixQuality(pdop, hdop, vdop);
    else
        showDops(noValue, noValue, noValue);
    float course;
    if (gps.getCourse(course))
        slotCourseUpdated(course);
    else
        ui->labelCog->setText(tr("COG: ") + noValue);
    float kmh;
    // This overrides whatever slotGpsFix just did to m_hasSpeed. m_speedKmh is displayed only
    // while m_hasSpeed is true.
    m_hasSpeed = gps.getSpeedKph(kmh);
    m_speedKmh = kmh;
    showSpeed();
    double lat, lon;
    // Falls back to the last known position, so the place stays on screen after the fix is lost.
    // With neither, the labels keep their earlier text.
    if (gps.getPosition(lat, lon) || gps.getLastKnownPosition(lat, lon))
        slotPositionUpdated(
            GeoPos2D { int32_t(lat / degreesPerUnit), int32_t(lon / degreesPerUnit) });
    tm utc {}, local {};
    // Both times must be available, although slotDateTimeUpdated only displays the local one.
    if (gps.getUtcDateTime(utc) && gps.getLocalDateTime(local))
        slotDateTimeUpdated(utc, local);
    showSatellites(gps.satellites(), gps.satellitesInFix());
}

QString GpsStatusForm::fixText(GpsProcessor::RMC_FixMode mode, GpsProcessor::GSA_FixType type,
                               GpsProcessor::GGA_FixQuality quality)
{
    QString text;
    // Fix type decides first: anything but 3D or 2D returns None without looking at mode or
    // quality.
    switch (type) {
    case GpsProcessor::Fix3D:
        text = tr("3D");
        break;
    case GpsProcessor::Fix2D:
        text = tr("2D");
        break;
    default:
        return tr("None");
    }
    // A differential fix here is the satellite-based augmentation.
    if (quality == GpsProcessor::DgpsFix || mode == GpsProcessor::Differential)
        text += QStringLiteral(", ") + tr("WAAS");
    return text;
}

void GpsStatusForm::slotGpsFix(GpsProcessor::RMC_FixMode mode, GpsProcessor::GSA_FixType type,
                               GpsProcessor::GGA_FixQuality quality)
{
    ui->labelFix->setText(fixText(mode, type, quality));
    // Without a fix the last speed and dilutions are no longer true.
    if (mode == GpsProcessor::NotValid && m_hasSpeed) {
        m_hasSpeed = false;
        showSpeed();
    }
    // Dilutions are dashed on NoFix even if the processor still holds old values.
    if (type == GpsProcessor::NoFix)
        showDops(noValue, noValue, noValue);
}

void GpsStatusForm::slotGpsFixQuality(float pdop, float hdop, float vdop)
{
    showDops(oneDecimal(pdop), oneDecimal(hdop), oneDecimal(vdop));
}

void GpsStatusForm::showDops(const QString &pdop, const QString &hdop, const QString &vdop)
{
    ui->labelPdop->setText(tr("PDOP: ") + pdop);
    ui->labelHdop->setText(tr("HDOP: ") + hdop);
    ui->labelVdop->setText(tr("VDOP: ") + vdop);
}

void GpsStatusForm::slotCourseUpdated(float degrees)
{
    ui->labelCog->setText(tr("COG: ") + oneDecimal(degrees) + QStringLiteral("°"));
}

void GpsStatusForm::slotSpeedUpdated(float kmh)
{
    m_hasSpeed = true;
    m_speedKmh = kmh;
    showSpeed();
}

void GpsStatusForm::showSpeed()
{
    if (!m_hasSpeed) {
        // No speed since the fix was lost or since start: dashes rather than a stale number.
        ui->labelSpeed->setText(noValue);
        return;
    }
    // Speed is kept in km/h and converted only for display, so a units change needs no new
    // reading.
    const Speed::Units units = _userSettings.speedUnits().units();
    ui->labelSpeed->setText(Units::speedText(m_speedKmh, units, 1));
}

void GpsStatusForm::slotPositionUpdated(const GeoPos2D &position)
{
    m_hasPosition = true;
    m_position = position;
    showPosition();
}

void GpsStatusForm::showPosition()
{
    // Before any position has arrived, the labels are left as they are.
    if (!m_hasPosition)
        return;
    const GeoData::StringFormat format = _userSettings.geoDataStringFormat();
    ui->labelLat->setText(GeoData::latToString(m_position.lat * degreesPerUnit, format));
    ui->labelLon->setText(GeoData::lonToString(m_position.lon * degreesPerUnit, format));
}

void GpsStatusForm::slotDateTimeUpdated(const tm &, const tm &local)
{
    // struct tm counts years from 1900 and months from zero, hence the offsets. An impossible date
    // or time leaves the labels unchanged.
    const QDateTime time(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                         QTime(local.tm_hour, local.tm_min, local.tm_sec));
    if (!time.isValid())
        return;
    ui->labelDate->setText(LocaleFormat::longDate(time.date()));
    ui->labelTime->setText(LocaleFormat::clockTime(time.time()));
}

void GpsStatusForm::slotSatellitesUpdated()
{
    showSatellites(_gpsProcessor.satellites(), _gpsProcessor.satellitesInFix());
}

double GpsStatusForm::fourBestAverage(const GpsProcessor::SatelliteTable &satellites)
{
    // Sized for the whole table; count covers tracked entries only.
    std::array<int, GpsProcessor::maxSatellites> strengths;
    int count = 0;
    for (const GpsProcessor::Satellite &satellite : satellites) {
        if (tracked(satellite))
            strengths[count++] = satellite.snr;
    }
    // Six tracked satellites at 40 38 35 30 20 10 give best 4. The top four are 40 38 35 30, with
    // an average of 35.75, which the label rounds to 36.
    const int best = qMin(count, int(bestCount));
    if (best == 0)
        return 0.0;
    // Only the first best places are ordered; the rest of the tracked strengths stay unsorted.
    std::partial_sort(strengths.begin(), strengths.begin() + best, strengths.begin() + count,
                      std::greater<int>());
    return std::accumulate(strengths.begin(), strengths.begin() + best, 0) / double(best);
}

void GpsStatusForm::showSatellites(const GpsProcessor::SatelliteTable &satellites,
                                   const GpsProcessor::SatelliteFlags &inFix)
{
    // Table indices of the seen satellites, strongest first, cut to the
    // channels, then in number order so a satellite keeps its place.
    std::array<int, GpsProcessor::maxSatellites> seen;
    int count = 0;
    // Seen includes satellites at strength zero, unlike the average.
    for (int i = 0; i < GpsProcessor::maxSatellites; ++i) {
        if (satellites[i].nr >= 1 && satellites[i].nr <= GpsProcessor::maxSatellites)
            seen[count++] = i;
    }
    // Stable, so ties keep table order and the same table always cuts the same satellites at the
    // channel limit.
    std::stable_sort(seen.begin(), seen.begin() + count,
                     [&](int a, int b) { return satellites[a].snr > satellites[b].snr; });
    // With more seen satellites than bars, only the strongest m_bars.size() remain.
    count = qMin(count, int(m_bars.size()));
    // Sorting the kept indices back into table order means a satellite that stays among the
    // strongest does not jump between bars as strengths change.
    std::sort(seen.begin(), seen.begin() + count);
    for (int channel = 0; channel < m_bars.size(); ++channel) {
        // Channels past the kept satellites are cleared, so bars from an earlier, larger table do
        // not linger.
        if (channel >= count) {
            m_bars[channel]->clear();
            continue;
        }
        const GpsProcessor::Satellite &satellite = satellites[seen[channel]];
        // inFix is indexed by satellite number minus one. The range check above keeps that index
        // inside the table.
        m_bars[channel]->setSatellite(GpsProcessor::actualSatelliteId(satellite.nr), satellite.snr,
                                      inFix[satellite.nr - 1] != 0);
    }
    ui->labelFourBest->setText(QString::number(qRound(fourBestAverage(satellites))));
}
