#pragma once

#include "widgets/ldialog.h"

#include <navsdk/chartviewer.h>

#include <functional>
#include <vector>

class LListWidget;
class StationView;

namespace navsdk {
class CartridgeManager;
}

// The chart objects found under the map cursor, by name. F12 opens the view
// for the selected object's kind.
class InfoView : public LDialog
{
    Q_OBJECT
public:
    // charts gives the time offset of the station views' local day.
    explicit InfoView(const navsdk::CartridgeManager &charts, QWidget *parent = nullptr);

    void populateWithMapObjects(const std::vector<navsdk::MapObject> &objects);
    // Sizes the view to its entries and places it; show it at pos().
    void recalculateSize();
    LListWidget *list() const { return m_list; }
    // Where the station views take the present UTC time from: the GPS, or a
    // test's fixed clock. An invalid time means the date is not known yet.
    void setUtcSource(std::function<QDateTime()> source) { m_utcSource = std::move(source); }
    static QDateTime gpsUtc();

    static constexpr int minimumWidth = 400;
    static constexpr int maximumWidth = 600;
    static constexpr int maximumListHeight = 460;
    static constexpr int left = 100;

public slots:
    void slotShowSelectedItem();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPort(const navsdk::MapObject &object);
    void showTide(const navsdk::MapObject &object);
    void showCurrent(const navsdk::MapObject &object);
    // Opens a tide or current view on the station, or says why there is none.
    void showStation(StationView *view, const navsdk::MapObject &object, const QDateTime &now);
    void showPhoto(const navsdk::MapObject &object);
    void showObjectInfo(const navsdk::MapObject &object);
    // The present UTC time, or an invalid one (and a box saying so) before
    // the GPS knows the date.
    QDateTime stationTime();
    void showView(LDialog *view);
    void showInformation(const QString &message);

    const navsdk::CartridgeManager &m_charts;
    LListWidget *m_list;
    std::vector<navsdk::MapObject> m_objects;
    std::function<QDateTime()> m_utcSource = gpsUtc;
};
