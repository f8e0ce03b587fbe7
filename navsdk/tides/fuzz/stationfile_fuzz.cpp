// libFuzzer target for the station file reader, and for prediction on
// whatever it accepts: no crash, no undefined behaviour, no runaway memory.
#include <navsdk/tidedatabase.h>

#include <cstddef>
#include <cstdint>

using namespace navsdk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TideDatabase db;
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    if (db.Load(bytes) != StationFile::Ok)
        return 0;
    const qint64 from = QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    for (int i = 0; i < db.stationCount() && i < 4; ++i) {
        const TideStation &station = db.station(i);
        QVector<TideEvent> events;
        station.GetEvents(from, from + 2 * 86400000, events);
        QVector<QPointF> samples;
        station.GetDailyPrediction(QDate(2024, 3, 1), samples, 60);
        double value = 0;
        station.GetSinglePrediction(QDateTime::fromMSecsSinceEpoch(from, Qt::UTC), value);
    }
    return 0;
}
