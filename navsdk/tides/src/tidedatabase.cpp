/*
 * Keeps the checked station set and one TideStation per record, each built from the database and
 * its index, and reads its record back through data(). Both loaders decode into a local set and
 * call Reset only on Ok, so a failed load returns its error and leaves the earlier stations in
 * place. Lookups by id, name or bounding box scan the stations in file order.
 */
#include <navsdk/tidedatabase.h>

namespace navsdk {

StationFile::Error TideDatabase::Load(const QString &path)
{
    StationSet loaded;
    const StationFile::Error error = StationFile::Read(path, loaded);
    if (error == StationFile::Ok)
        Reset(std::move(loaded));
    return error;
}

StationFile::Error TideDatabase::Load(const QByteArray &bytes)
{
    StationSet loaded;
    const StationFile::Error error = StationFile::Decode(bytes, loaded);
    if (error == StationFile::Ok)
        Reset(std::move(loaded));
    return error;
}

// Stations are rebuilt for the new set in the same order, so database.station(i) and a record's
// reference index keep naming the same entry.
void TideDatabase::Reset(StationSet checked)
{
    stations.clear();
    set = std::move(checked);
    stations.reserve(size_t(set.stations.size()));
    for (int i = 0; i < set.stations.size(); ++i)
        stations.push_back(std::make_unique<TideStation>(*this, i));
}

const TideStation *TideDatabase::FindById(const QString &id) const
{
    // The first station with that id wins; nullptr when none matches.
    for (const auto &s : stations) {
        if (s->id() == id)
            return s.get();
    }
    return nullptr;
}

const TideStation *TideDatabase::FindByName(const QString &name) const
{
    for (const auto &s : stations) {
        if (s->name() == name)
            return s.get();
    }
    return nullptr;
}

QVector<const TideStation *> TideDatabase::StationsIn(double south, double west, double north,
                                                      double east) const
{
    QVector<const TideStation *> found;
    for (const auto &s : stations) {
        const double lat = s->latitude(), lon = s->longitude();
        // Bounds are inclusive on all four sides.
        if (lat >= south && lat <= north && lon >= west && lon <= east)
            found.append(s.get());
    }
    return found;
}

} // namespace navsdk
