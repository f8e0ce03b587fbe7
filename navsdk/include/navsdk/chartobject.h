#pragma once

// Chart objects of a cartridge as the information views see them: ports with
// their services, dockage, pilot books and photos; tide and current stations
// with their predictions; photos; other objects with their attribute lines.
#include "navsdk/enums.h"
#include "navsdk/geo.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

namespace navsdk {

class TideDatabase;
class TideStation;
struct TideEvent;

// Flags of PilotBook::GetCurrentSectionStatus.
enum EPilotBookSectionStatus : int { eSectionHasPrevious = 1, eSectionHasNext = 2 };

// A port's pilot book: HTML sections read one at a time.
class PilotBook
{
public:
    PilotBook(QString title, QStringList sections);

    QString GetTitle() const { return m_title; }
    int GetSectionCount() const { return m_sections.size(); }
    QString GetCurrentSection() const;
    // Move to the previous or next section; false (and no move) at either end.
    bool GetPrevSection();
    bool GetNextSection();
    int GetCurrentSectionStatus() const;

private:
    QString m_title;
    QStringList m_sections;
    int m_current = 0;
};

// A tide or current station of a cartridge. It keeps the cartridge's station
// file alive, so it may outlive the cartridge being removed.
class StationObject
{
public:
    StationObject() = default;
    StationObject(std::shared_ptr<const TideDatabase> database, const TideStation *station);

    bool IsValid() const { return m_station != nullptr; }
    const TideStation *GetStation() const { return m_station; }
    EObjectType GetType() const;
    QString GetName() const;
    QString GetUnits() const; // "ft", "m" or "kn"

    // The station's value at a moment; false outside the years the file covers.
    bool GetSinglePrediction(const QDateTime &time, double &value) const;
    // A local day's curve: x hours since local midnight, y the value.
    bool GetDailyPrediction(const QDate &localDay, QVector<QPointF> &samples,
                            int stepMinutes = 10) const;
    bool GetDailyEvents(const QDate &localDay, QVector<TideEvent> &events) const;
    // Rise and set in the station's local day; an invalid time when there is none.
    QDateTime GetSunriseTime(const QDate &localDay) const;
    QDateTime GetSunsetTime(const QDate &localDay) const;
    QDateTime GetMoonriseTime(const QDate &localDay) const;
    QDateTime GetMoonsetTime(const QDate &localDay) const;

private:
    std::shared_ptr<const TideDatabase> m_database;
    const TideStation *m_station = nullptr;
};

// One point object of a cartridge. Immutable once loaded.
class ChartObject
{
public:
    struct Data
    {
        EObjectType type = eObjectGeneric;
        QString name;
        GeographicPosition position;
        QString description;
        QStringList attributes; // "Name: value" lines
        // Ports
        QString mainPortName;
        QStringList services;
        QStringList dockage;
        std::vector<PilotBook> pilotBooks;
        std::vector<std::shared_ptr<const ChartObject>> photos;
        // Photos: PNG bytes (checked when loaded, decoded on demand) and the
        // direction the picture looks towards, degrees from north, or -1.
        QByteArray png;
        int viewDirection = -1;
        // Tide and current stations
        StationObject station;
    };

    explicit ChartObject(Data data);

    EObjectType GetType() const { return m_data.type; }
    QString GetName() const { return m_data.name; }
    GeographicPosition GetPosition() const { return m_data.position; }
    QString GetDescription() const { return m_data.description; }
    QStringList GetAttributeDetails() const { return m_data.attributes; }

    QString GetMainPortName() const { return m_data.mainPortName; }
    QStringList GetPortServices() const { return m_data.services; }
    QStringList GetDockageAttributes() const { return m_data.dockage; }
    // Each book opened at its first section.
    std::vector<PilotBook> GetPilotBooks() const { return m_data.pilotBooks; }
    std::vector<std::shared_ptr<const ChartObject>> GetPhotos() const { return m_data.photos; }

    // The photo, or a null image for other objects.
    QImage GetImage() const;
    int GetViewDirection() const { return m_data.viewDirection; }

    // Invalid unless a tide or current station.
    const StationObject &GetStationObject() const { return m_data.station; }

private:
    Data m_data;
};

} // namespace navsdk
