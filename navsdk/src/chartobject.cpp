/*
 * Implements the chart object types. PilotBook pages through its sections with a cursor.
 * StationObject forwards tide, current, sun and moon queries to a station while holding that
 * station's TideDatabase. ChartObject decodes its stored PNG only when asked. Each StationObject
 * getter checks m_station first and returns an empty value, false or eObjectGeneric without one.
 */
#include "navsdk/chartobject.h"

#include "navsdk/tidedatabase.h"

namespace navsdk {

PilotBook::PilotBook(QString title, QStringList sections)
    : m_title(std::move(title))
    , m_sections(std::move(sections))
{
}

QString PilotBook::GetCurrentSection() const
{
    // value() gives an empty string when m_current is out of range, as in a book with no sections.
    return m_sections.value(m_current);
}

bool PilotBook::GetPrevSection()
{
    if (m_current <= 0)
        return false;
    --m_current;
    return true;
}

bool PilotBook::GetNextSection()
{
    if (m_current + 1 >= m_sections.size())
        return false;
    ++m_current;
    return true;
}

// Flags combine: at index 0 of three sections only eSectionHasNext is set; with a single section
// the result is 0.
int PilotBook::GetCurrentSectionStatus() const
{
    return (m_current > 0 ? eSectionHasPrevious : 0)
        | (m_current + 1 < m_sections.size() ? eSectionHasNext : 0);
}

// The initializer reads m_database after the move, so it depends on m_database being declared
// before m_station; with no database, no station is kept.
StationObject::StationObject(std::shared_ptr<const TideDatabase> database,
                             const TideStation *station)
    : m_database(std::move(database))
    , m_station(m_database ? station : nullptr)
{
}

EObjectType StationObject::GetType() const
{
    return m_station ? m_station->kind() : eObjectGeneric;
}

QString StationObject::GetName() const
{
    return m_station ? m_station->name() : QString();
}

QString StationObject::GetUnits() const
{
    if (!m_station)
        return {};
    switch (m_station->units()) {
    case TideStation::Feet:
        return QStringLiteral("ft");
    case TideStation::Meters:
        return QStringLiteral("m");
    // Knots falls through to the final return, as does any units value outside the three cases.
    case TideStation::Knots:
        break;
    }
    return QStringLiteral("kn");
}

bool StationObject::GetSinglePrediction(const QDateTime &time, double &value) const
{
    return m_station && m_station->GetSinglePrediction(time, value);
}

bool StationObject::GetDailyPrediction(const QDate &localDay, QVector<QPointF> &samples,
                                       int stepMinutes) const
{
    // The output is cleared first, so a call without a station returns it empty, never holding the
    // caller's old samples.
    samples.clear();
    return m_station && m_station->GetDailyPrediction(localDay, samples, stepMinutes);
}

bool StationObject::GetDailyEvents(const QDate &localDay, QVector<TideEvent> &events) const
{
    events.clear();
    return m_station && m_station->GetDailyEvents(localDay, events);
}

QDateTime StationObject::GetSunriseTime(const QDate &localDay) const
{
    return m_station ? m_station->GetSunriseTime(localDay) : QDateTime();
}

QDateTime StationObject::GetSunsetTime(const QDate &localDay) const
{
    return m_station ? m_station->GetSunsetTime(localDay) : QDateTime();
}

QDateTime StationObject::GetMoonriseTime(const QDate &localDay) const
{
    return m_station ? m_station->GetMoonriseTime(localDay) : QDateTime();
}

QDateTime StationObject::GetMoonsetTime(const QDate &localDay) const
{
    return m_station ? m_station->GetMoonsetTime(localDay) : QDateTime();
}

ChartObject::ChartObject(Data data)
    : m_data(std::move(data))
{
}

QImage ChartObject::GetImage() const
{
    // Without PNG bytes, the decoder is never called; bytes that fail to decode also give a null
    // image.
    if (m_data.png.isEmpty())
        return {};
    return QImage::fromData(m_data.png, "PNG");
}

} // namespace navsdk
