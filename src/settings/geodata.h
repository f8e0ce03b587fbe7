#pragma once

#include <QObject>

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
};
