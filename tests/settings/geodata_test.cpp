/*
 * Formats latitudes and longitudes in each GeoData text format from a table of degree values and
 * expected strings. The cases check hemisphere letters, the rounding of minutes and seconds, and
 * that an unlisted format number falls back to decimal degrees.
 */
#include "settings/geodata.h"

#include <gtest/gtest.h>

namespace {
TEST(GeoData, CoordinatesAsTextInEachFormat)
{
    const struct
    {
        double degrees;
        bool latitude;
        int format;
        const char *text;
    } cases[] = {
        { 46.2377413, true, GeoData::DegMinSec, "46\u00B0 14' 15\" N" },
        { 46.2377413, true, GeoData::DegSec, "46\u00B0 14.2645' N" },
        { 46.2377413, true, GeoData::Degrees, "46.23774\u00B0 N" },
        { -93.7739347, false, GeoData::DegMinSec, "93\u00B0 46' 26\" W" },
        { -93.7739347, false, GeoData::DegSec, "93\u00B0 46.4361' W" },
        { -93.7739347, false, GeoData::Degrees, "93.77393\u00B0 W" },
        // Zero is north and east; small values keep no leading zeros.
        { 0.0, true, GeoData::DegMinSec, "0\u00B0 0' 0\" N" },
        { 0.0, false, GeoData::Degrees, "0.00000\u00B0 E" },
        { -0.5, true, GeoData::DegMinSec, "0\u00B0 30' 0\" S" },
        { 5.01, false, GeoData::DegMinSec, "5\u00B0 0' 36\" E" },
        { -33.8568, true, 7, "33.85680\u00B0 S" }, // any other format: degrees
    };
    for (const auto &c : cases) {
        // The int is cast to the enum without a check, so 7 reaches the formatter as a format it
        // does not list.
        const auto format = GeoData::StringFormat(c.format);
        // The latitude flag picks the formatter, and with it N/S or E/W lettering.
        const QString text = c.latitude ? GeoData::latToString(c.degrees, format)
                                        : GeoData::lonToString(c.degrees, format);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.degrees << " format " << c.format;
    }
}
} // namespace
