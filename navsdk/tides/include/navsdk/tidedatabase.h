#pragma once

#include <navsdk/stationfile.h>
#include <navsdk/sunmoon.h>
#include <navsdk/tidestation.h>

#include <memory>
#include <vector>

namespace navsdk {

// The stations of one station file, ready for prediction. Stations are owned
// here and stay valid as long as the database and until the next successful
// Load, which replaces them all.
class TideDatabase
{
public:
    TideDatabase() = default;
    TideDatabase(const TideDatabase &) = delete;
    TideDatabase &operator=(const TideDatabase &) = delete;

    // Replaces the content only when the whole file is sound.
    StationFile::Error Load(const QString &path);
    StationFile::Error Load(const QByteArray &bytes);

    int stationCount() const { return int(stations.size()); }
    const TideStation &station(int index) const { return *stations[size_t(index)]; }
    const TideStation *FindById(const QString &id) const;
    const TideStation *FindByName(const QString &name) const;
    // Stations whose position lies in the box, in file order.
    QVector<const TideStation *> StationsIn(double south, double west, double north,
                                            double east) const;

    const StationSet &data() const { return set; }
    SunMoon &sunMoon() const { return sunMoonCache; }

private:
    void Reset(StationSet checked);

    StationSet set;
    std::vector<std::unique_ptr<TideStation>> stations;
    mutable SunMoon sunMoonCache;
};

} // namespace navsdk
