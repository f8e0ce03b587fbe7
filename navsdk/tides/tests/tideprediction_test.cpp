#include "stationdata.h"

#include <cstdio>

using namespace navsdk;

TEST(Probe, Print)
{
    const TideDatabase &db = packagedStations();
    for (const char *name : {"Government Cut, Miami Harbor entrance, Florida", "Dodge Island, Fishermans Channel, Biscayne Bay, Florida", "Tampa Bay entrance (Egmont Channel), Florida Current (15d)", "Egmont Channel, marker '10' (Depth 15ft), Tampa Bay, Florida Current"}) {
        const TideStation *s = db.FindByName(name);
        ASSERT_TRUE(s);
        const StationRecord &r = db.data().stations[s->index()];
        printf("%s zone %d datum %f terms %d ref %s\n", name, r.zoneOffsetMin, r.datum, r.terms.size(), qPrintable(s->referenceStation()->name()));
        printf(" offsets min %d max %d flood %d ebb %d minadd %f maxadd %f minmul %f maxmul %f dirs %d %d\n", r.offsets.minTimeAddMin, r.offsets.maxTimeAddMin, r.offsets.floodBeginsMin, r.offsets.ebbBeginsMin, r.offsets.minLevelAdd, r.offsets.maxLevelAdd, r.offsets.minLevelMultiply, r.offsets.maxLevelMultiply, r.ebbDirectionDeg, r.floodDirectionDeg);
        QVector<TideEvent> ev;
        EXPECT_TRUE(s->GetEvents(utcMs(2024,3,1,0,0), utcMs(2024,3,2,0,0), ev));
        for (auto &e : ev) printf("  %s %d %.3f\n", qPrintable(QDateTime::fromMSecsSinceEpoch(e.timeMs, Qt::UTC).toString("HH:mm:ss")), e.type, e.value);
    }
}
