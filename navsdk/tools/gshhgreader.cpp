/*
 * Reads a binned GSHHG netCDF coastline file into absolute-coordinate coastline pieces plus a
 * table of polygon areas. NcFile wraps the netCDF handle and loads whole variables into vectors.
 * readGshhg loads every array, then, when a filter is given, walks all bins once to gather each
 * polygon's bounding box and asks the filter which polygons to keep. A second walk decodes each
 * kept segment's points from bin-relative offsets into degrees. Failure at any step returns false
 * with a message in error, leaving out partly filled.
 */
#include "gshhgreader.h"

#include <netcdf.h>

#include <array>
#include <map>
#include <set>

namespace {

// Owns one read-only netCDF handle and closes it on destruction only if nc_open succeeded.
class NcFile
{
public:
    explicit NcFile(const QString &path)
    {
        m_ok = nc_open(path.toLocal8Bit().constData(), NC_NOWRITE, &m_id) == NC_NOERR;
    }
    ~NcFile()
    {
        if (m_ok)
            nc_close(m_id);
    }
    bool ok() const { return m_ok; }

    // Sizes out to the product of the variable's dimension lengths, so a scalar with no dimensions
    // gets one element. T selects the typed getter: int, short, or double for any other type.
    template<typename T> bool read(const char *name, std::vector<T> &out)
    {
        int var, dims[NC_MAX_VAR_DIMS], ndims;
        if (nc_inq_varid(m_id, name, &var) != NC_NOERR
            || nc_inq_varndims(m_id, var, &ndims) != NC_NOERR
            || nc_inq_vardimid(m_id, var, dims) != NC_NOERR)
            return false;
        size_t count = 1;
        for (int i = 0; i < ndims; ++i) {
            size_t len;
            nc_inq_dimlen(m_id, dims[i], &len);
            count *= len;
        }
        out.resize(count);
        if constexpr (std::is_same_v<T, int>)
            return nc_get_var_int(m_id, var, out.data()) == NC_NOERR;
        else if constexpr (std::is_same_v<T, short>)
            return nc_get_var_short(m_id, var, out.data()) == NC_NOERR;
        else
            return nc_get_var_double(m_id, var, out.data()) == NC_NOERR;
    }
    // Reads a variable as ints and keeps the first element, so it fails on a variable with no
    // elements.
    bool scalar(const char *name, int &value)
    {
        std::vector<int> v;
        if (!read(name, v) || v.empty())
            return false;
        value = v[0];
        return true;
    }

private:
    int m_id = -1;
    bool m_ok = false;
};

} // namespace

bool readGshhg(const QString &path, GshhgData &out, QString *error, const BoundsFilter &keep)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    NcFile nc(path);
    if (!nc.ok())
        return fail(QStringLiteral("cannot open %1").arg(path));
    int binMinutes, nx;
    std::vector<int> firstSegment, segmentsInBin, packed, firstPoint, polygonId;
    std::vector<short> dlon, dlat;
    std::vector<double> area;
    if (!nc.scalar("Bin_size_in_minutes", binMinutes)
        || !nc.scalar("N_bins_in_360_longitude_range", nx)
        || !nc.read("Id_of_first_segment_in_a_bin", firstSegment)
        || !nc.read("N_segments_in_a_bin", segmentsInBin)
        || !nc.read("Embedded_npts_levels_exit_entry_for_a_segment", packed)
        || !nc.read("Id_of_first_point_in_a_segment", firstPoint)
        || !nc.read("Id_of_GSHHS_ID", polygonId)
        || !nc.read("Relative_longitude_from_SW_corner_of_bin", dlon)
        || !nc.read("Relative_latitude_from_SW_corner_of_bin", dlat)
        || !nc.read("The_km_squared_area_of_polygons", area))
        return fail(QStringLiteral("%1: not a binned GSHHG coastline file").arg(path));
    // For example, 60-minute bins give delta = 1 degree.
    const double delta = binMinutes / 60.0;
    out.binDegrees = delta;

    // Bin b spans longitude (b mod nx) * delta east of Greenwich and latitude
    // 90 - (b / nx + 1) * delta upward; points are uint16 fractions of a bin.
    auto binOrigin = [&](size_t bin) {
        // Rows run south from the north pole. With nx = 360 and delta = 1, bin 361 has its
        // south-west corner at longitude 1 and latitude 90 - 2 = 88.
        return std::pair<double, double>((bin % size_t(nx)) * delta,
                                         90.0 - (bin / size_t(nx) + 1) * delta);
    };
    // Offsets are stored as signed shorts but read as uint16. A stored -1 becomes 65535, which
    // maps to the bin's east or north edge: west + delta.
    const double scale = delta / 65535.0;
    auto pointOf = [&](size_t seg, int k, double west, double south) {
        const size_t p = size_t(firstPoint[seg] + k);
        return std::pair<double, double>(west + uint16_t(dlon[p]) * scale,
                                         south + uint16_t(dlat[p]) * scale);
    };
    auto validPoints = [&](size_t seg) {
        // Bits 9 and up of the packed word hold the point count. The check keeps pointOf's indexes
        // inside both offset arrays before any point is read.
        const long long first = firstPoint[seg], npts = packed[seg] >> 9;
        return first >= 0 && first + npts <= (long long)dlon.size() && dlon.size() == dlat.size();
    };

    // First the bounds of every polygon, to read only the wanted ones (a
    // continent around a small box has no piece near it).
    std::set<int> wanted;
    // The first pass runs only when a filter is given; without one, wanted stays empty and is
    // never consulted.
    if (keep) {
        std::map<int, std::array<double, 4>> bounds;
        for (size_t bin = 0; bin < firstSegment.size(); ++bin) {
            const auto [west, south] = binOrigin(bin);
            for (int s = 0; s < segmentsInBin[bin]; ++s) {
                const size_t seg = size_t(firstSegment[bin] + s);
                if (seg >= packed.size() || !validPoints(seg))
                    return fail(QStringLiteral("segment index out of range"));
                // A polygon spread over many bins shares one box. The sentinel extremes make its
                // first point replace all four sides.
                auto it = bounds
                              .try_emplace(polygonId[seg],
                                           std::array<double, 4> { 1e9, 1e9, -1e9, -1e9 })
                              .first;
                for (int k = 0; k < (packed[seg] >> 9); ++k) {
                    const auto p = pointOf(seg, k, west, south);
                    auto &b = it->second;
                    b = { std::min(b[0], p.first), std::min(b[1], p.second),
                          std::max(b[2], p.first), std::max(b[3], p.second) };
                }
            }
        }
        // The filter is called once per polygon, with longitudes on the 0..360 east scale that
        // binOrigin produces.
        for (const auto &[id, b] : bounds)
            if (keep(b[0], b[1], b[2], b[3]))
                wanted.insert(id);
    }

    for (size_t bin = 0; bin < firstSegment.size(); ++bin) {
        const auto [west, south] = binOrigin(bin);
        for (int s = 0; s < segmentsInBin[bin]; ++s) {
            const size_t seg = size_t(firstSegment[bin] + s);
            const int id = polygonId[seg];
            const int npts = packed[seg] >> 9;
            // Bits 6 to 8 hold the level. Level 6 pieces are dropped, and level 5 pieces are kept
            // as land (level 1).
            int level = (packed[seg] >> 6) & 7;
            if (level == 6 || (keep && !wanted.count(id)))
                continue;
            if (level == 5)
                level = 1; // Antarctica's ice front is its coast
            CoastSegment piece;
            piece.polygonId = id;
            piece.level = level;
            piece.points.reserve(size_t(npts));
            // A bad index aborts the whole read rather than skipping the piece.
            if (!validPoints(seg))
                return fail(QStringLiteral("point index out of range"));
            for (int k = 0; k < npts; ++k)
                piece.points.push_back(pointOf(seg, k, west, south));
            out.segments.push_back(std::move(piece));
        }
    }
    // Areas are keyed by their position in the area array; main looks them up by each ring's
    // polygonId.
    for (size_t i = 0; i < area.size(); ++i)
        out.areas[int(i)] = area[i];
    return true;
}
