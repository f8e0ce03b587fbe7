#pragma once

#include "holestore.h"
#include "maplayer.h"

#include <QImage>
#include <QSet>
#include <QVector>

#include <atomic>
#include <mutex>

// One hole as the chart shows it: a ring whose strength tells its age, and
// its depth under it.
struct HoleBillboard
{
    int iconKey = 0;
    GeoPos2D position;
    QString label;
    int priority = 0;
};

// Shows the holes on the chart, whatever the waypoint setting: a ring per
// hole, strong for today's, paler for this season's, faint for older ones,
// in the day or the night palette, labelled with its depth. The GUI thread
// hands over a snapshot; the chart engine reads it on its render thread.
class HolesLayer : public MapLayer
{
    Q_OBJECT
public:
    enum Age { Today = 0, Season = 1, Older = 2 };
    static constexpr int iconSize = 17;
    // Ice seasons are months, not years.
    static constexpr int seasonDays = 150;

    HolesLayer();

    static Age ageOf(qint64 markedUtc, qint64 nowUtc, int utcOffsetMinutes);
    static int iconKey(Age age, bool night) { return int(age) + (night ? 3 : 0); }
    // The ring of a key (0–5).
    static QImage ring(int key);

    // A new snapshot: the holes, aged against nowUtc.
    void setHoles(const QVector<Hole> &holes, qint64 nowUtc, int utcOffsetMinutes);
    bool isHole(const QString &name) const;

    std::vector<navsdk::OemBillboard>
    GetBillboardObjects(const navsdk::MapContext &context) override;
    QVector<HoleBillboard> GetBillboardObjects(const LayerView &view) const;
    QImage GetBillboardImage(int key) override { return ring(key); }

public slots:
    void slotNightMode(bool night);

private:
    mutable std::mutex m_mutex;
    QVector<HoleBillboard> m_holes; // keys without the night's offset
    QSet<QString> m_names;
    std::atomic<bool> m_night { false };
};
