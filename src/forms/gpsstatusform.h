#pragma once

#include "gps/gpsprocessor.h"
#include "widgets/lkeynavwidget.h"

#include <QList>

#include <ctime>
#include <memory>

class SatInfoBar;

namespace Ui {
class GpsStatusForm;
}

// The "Satellites" page: fix, dilutions of precision, course, speed, date,
// time and position, one bar per receiver channel and the average strength
// of the four best satellites. Follows the GPS processor's signals.
class GpsStatusForm : public LKeyNavWidget
{
    Q_OBJECT
public:
    static constexpr int channels = 12;
    static constexpr int bestCount = 4;

    // title: the untranslated tab title, translated in this class's context.
    explicit GpsStatusForm(const char *title = QT_TR_NOOP("Satellites"), QWidget *parent = nullptr);
    ~GpsStatusForm() override;

    // Reads everything the processor has now.
    void refresh();
    // Fills the channels from a satellite table: the strongest seen
    // satellites, in the order of their numbers.
    void showSatellites(const GpsProcessor::SatelliteTable &satellites,
                        const GpsProcessor::SatelliteFlags &inFix);
    // The average strength of the (up to) four strongest tracked satellites;
    // 0 without any.
    static double fourBestAverage(const GpsProcessor::SatelliteTable &satellites);
    static QString fixText(GpsProcessor::RMC_FixMode mode, GpsProcessor::GSA_FixType type,
                           GpsProcessor::GGA_FixQuality quality);

public slots:
    void slotPositionUpdated(const GeoPos2D &position);
    void slotCourseUpdated(float degrees);
    void slotSpeedUpdated(float kmh);
    void slotDateTimeUpdated(const tm &utc, const tm &local);
    void slotSatellitesUpdated();
    void slotGpsFix(GpsProcessor::RMC_FixMode mode, GpsProcessor::GSA_FixType type,
                    GpsProcessor::GGA_FixQuality quality);
    void slotGpsFixQuality(float pdop, float hdop, float vdop);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showDops(const QString &pdop, const QString &hdop, const QString &vdop);
    void showSpeed();
    void showPosition();
    void retranslate();

    std::unique_ptr<Ui::GpsStatusForm> ui;
    const char *m_title;
    QList<SatInfoBar *> m_bars;
    bool m_hasSpeed = false;
    float m_speedKmh = 0.0f;
    bool m_hasPosition = false;
    GeoPos2D m_position;
};
