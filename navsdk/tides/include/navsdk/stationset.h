#pragma once

#include <navsdk/enums.h>

#include <QString>
#include <QVector>

#include <cstdint>

namespace navsdk {

// The content of a station file: the astronomical tables shared by every
// station and the stations themselves, exactly as stored. Prediction works on
// a TideDatabase built from it.

// One harmonic constituent: its speed and, per year of the table, the
// equilibrium argument (V0+u at 1 January 00:00 UTC) and the node factor.
struct Constituent
{
    QString name;
    double speedDegPerHour = 0.0;
    QVector<float> equilibriumDeg;
    QVector<float> nodeFactor;
};

// One constituent of a reference station: amplitude in the station's units,
// phase (epoch) in degrees of the station's harmonic time zone.
struct HarmonicTerm
{
    quint16 constituent = 0;
    float amplitude = 0.0f;
    float epochDeg = 0.0f;
};

// How a subordinate station differs from its reference: times in minutes,
// "max" applies to high water and flood, "min" to low water and ebb.
struct SubordinateOffsets
{
    static constexpr qint16 noSlackOffset = INT16_MIN;

    qint16 minTimeAddMin = 0;
    qint16 maxTimeAddMin = 0;
    qint16 floodBeginsMin = noSlackOffset;
    qint16 ebbBeginsMin = noSlackOffset;
    float minLevelAdd = 0.0f;
    float maxLevelAdd = 0.0f;
    float minLevelMultiply = 1.0f;
    float maxLevelMultiply = 1.0f;
};

enum class StationUnits : quint8 { Feet = 0, Meters = 1, Knots = 2, KnotsSquared = 3 };

struct StationRecord
{
    static constexpr qint16 noDirection = -1;

    QString id; // stable key, e.g. "NOS:8723178" (see TideDatabase::FindById)
    QString name;
    QString timeZone; // IANA name, e.g. "America/New_York"
    EObjectType kind = eObjectTide; // eObjectTide or eObjectCurrent
    StationUnits units = StationUnits::Feet;
    qint32 latitudeE7 = 0;
    qint32 longitudeE7 = 0;
    qint16 zoneOffsetMin = 0; // the harmonic constants' time zone, east of UTC
    qint16 ebbDirectionDeg = noDirection;
    qint16 floodDirectionDeg = noDirection;
    qint32 reference = -1; // index of the reference station; -1: this is one
    float datum = 0.0f; // Z0, reference stations only
    QVector<HarmonicTerm> terms;
    SubordinateOffsets offsets;

    bool isReference() const { return reference < 0; }
};

struct StationSet
{
    int firstYear = 0;
    int yearCount = 0;
    QVector<Constituent> constituents;
    QVector<StationRecord> stations;
};

} // namespace navsdk
