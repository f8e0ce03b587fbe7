#pragma once

#include <QObject>
#include <QString>

// How positions are written out, as the settings store it.
class GeoData
{
    Q_GADGET
public:
    enum StringFormat : int {
        DegMinSec = 0,
        DegSec = 1,
        Degrees = 2,
    };
    Q_ENUM(StringFormat)

    // A coordinate as text with its hemisphere letter; zero counts as north
    // and east.
    static QString latToString(double degrees, StringFormat format);
    static QString lonToString(double degrees, StringFormat format);
};
