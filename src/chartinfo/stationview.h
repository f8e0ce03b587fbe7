#pragma once

#include "widgets/ldialog.h"

#include <navsdk/chartobject.h>
#include <navsdk/tidestation.h>

#include <QDate>
#include <QDateTime>

class NavDayGraphView;
class QLabel;
class QTableWidget;

// What tide and current views share: the station's present value, the local
// date, sun and moon, the day's events and its curve. Values are shown in the
// user's unit; times in the station's own time zone, as tide tables are.
class StationView : public LDialog
{
    Q_OBJECT
public:
    // False, with nothing filled in, when the station has no predictions for
    // the date (outside the years its file covers).
    bool setStation(const navsdk::StationObject &station, const QDateTime &utcNow,
                    int timeOffsetMinutes);

    QDate localDate() const { return m_localDate; }
    NavDayGraphView *graph() const { return m_graph; }
    QTableWidget *events() const { return m_events; }
    QString valueText(double stationValue) const;
    // The station's name without the prediction tables' own notes: the meter
    // depth ("(15d)", "(Depth 15ft)") and the kind after the region
    // ("Florida Current"), which the title already says.
    static QString displayName(const QString &stationName);

protected:
    StationView(const QString &objectName, bool signedGraph, QWidget *parent);

    virtual QString titlePrefix() const = 0;
    // Empty for events the view does not list.
    virtual QString eventName(navsdk::TideEvent::Type type) const = 0;
    // From the station's unit to the user's, with the user unit's text.
    virtual double toUserUnit(double stationValue) const = 0;
    virtual QString userUnitText() const = 0;
    QString stationUnits() const { return m_station.GetUnits(); }

private:
    void slotCursorPosUpdated(int index);

    QLabel *m_title;
    QLabel *m_present;
    QLabel *m_date;
    QLabel *m_sunrise;
    QLabel *m_sunset;
    QLabel *m_moonrise;
    QLabel *m_moonset;
    QLabel *m_cursor;
    QTableWidget *m_events;
    NavDayGraphView *m_graph;
    bool m_signedGraph;
    navsdk::StationObject m_station;
    QDate m_localDate;
    QVector<QPointF> m_samples;
};
