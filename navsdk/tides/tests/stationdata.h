#pragma once

#include <navsdk/tidedatabase.h>

#include <gtest/gtest.h>

// The station file converted from the packaged harmonics at build time,
// loaded once for all tests.
inline const navsdk::TideDatabase &packagedStations()
{
    static navsdk::TideDatabase database;
    static const bool loaded = [] {
        const auto error = database.Load(QStringLiteral(NAVSDK_STATION_FILE));
        EXPECT_EQ(error, navsdk::StationFile::Ok);
        return true;
    }();
    (void)loaded;
    return database;
}

inline qint64 utcMs(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC)
        .toMSecsSinceEpoch();
}
