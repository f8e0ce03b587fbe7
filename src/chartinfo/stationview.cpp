/*
 * Implements the base dialog shared by tide and current views: a grid of facts, an events table, a
 * day graph and a cursor readout. setStation fetches the present value, the day's samples and its
 * events first, and changes nothing unless all three succeed. It then fills the labels, rebuilds
 * the table and hands the graph the samples converted to the user's unit. Subclasses supply the
 * title prefix, event names, conversion and unit text. The graph reports its cursor index through
 * CursorPosUpdated, which slotCursorPosUpdated shows as a time and a value.
 */
#include "stationview.h"

#include "chartinfo/navdaygraphview.h"
#include "chartinfo/viewframe.h"
#include "settings/localeformat.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The events table never has fewer rows than this, and a short day is padded with placeholder
// rows.
constexpr int minimumEventRows = 4;
// Used both as each row's height and to size the table to its rows.
constexpr int eventRowHeight = 22;

// Adds a caption and a value label on one grid row and returns the value label, which shows --:--
// until setStation fills it.
QLabel *addRow(QGridLayout *grid, int row, const QString &caption, const QString &name)
{
    auto *label = new QLabel(caption);
    auto *value = new QLabel(QStringLiteral("--:--"));
    value->setObjectName(name);
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    return value;
}

} // namespace

StationView::StationView(const QString &objectName, bool signedGraph, QWidget *parent)
    : LDialog(objectName, parent)
    , m_title(new QLabel)
    , m_cursor(new QLabel)
    , m_events(new QTableWidget(0, 3))
    , m_graph(new NavDayGraphView)
    , m_signedGraph(signedGraph)
{
    applyViewFrame(this);
    m_title->setObjectName(QStringLiteral("labelTitle"));
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(14);
    m_title->setFont(bold);
    m_title->setTextFormat(Qt::PlainText); // the station's name comes from the chart
    m_cursor->setObjectName(QStringLiteral("labelCursor"));
    m_cursor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *facts = new QGridLayout;
    facts->setHorizontalSpacing(12);
    facts->setVerticalSpacing(2);
    m_date = addRow(facts, 0, tr("Date"), QStringLiteral("labelDate"));
    m_present = addRow(facts, 1, tr("Now"), QStringLiteral("labelPresent"));
    m_sunrise = addRow(facts, 2, tr("Sunrise"), QStringLiteral("labelSunrise"));
    m_sunset = addRow(facts, 3, tr("Sunset"), QStringLiteral("labelSunset"));
    m_moonrise = addRow(facts, 4, tr("Moonrise"), QStringLiteral("labelMoonrise"));
    m_moonset = addRow(facts, 5, tr("Moonset"), QStringLiteral("labelMoonset"));

    // Read-only: the keys belong to the graph's cursor.
    m_events->setObjectName(QStringLiteral("tableEvents"));
    m_events->setFocusPolicy(Qt::NoFocus);
    m_events->setSelectionMode(QAbstractItemView::NoSelection);
    m_events->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_events->horizontalHeader()->hide();
    m_events->verticalHeader()->hide();
    m_events->setShowGrid(false);
    m_events->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_events->verticalHeader()->setDefaultSectionSize(eventRowHeight);

    auto *top = new QHBoxLayout;
    top->addLayout(facts, 1);
    top->addWidget(m_events, 1);

    m_graph->setObjectName(QStringLiteral("graph"));
    m_graph->setMinimumSize(620, 210);
    connect(m_graph, &NavDayGraphView::CursorPosUpdated, this, &StationView::slotCursorPosUpdated);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->addWidget(m_title);
    layout->addLayout(top);
    layout->addWidget(m_graph, 1);
    layout->addWidget(m_cursor);
    setFocusProxy(m_graph);
    resize(700, 440);
}

QString StationView::valueText(double stationValue) const
{
    return LocaleFormat::withUnit(toUserUnit(stationValue), 2, userUnitText());
}

QString StationView::displayName(const QString &stationName)
{
    // Strips a parenthesised depth note anywhere in the name, together with the space before it:
    // (15d), (sub) or (depth 15 ft), in any letter case.
    static const QRegularExpression depth(QStringLiteral("\\s*\\((?:\\d+d|sub|depth\\s+\\d+\\s*ft)\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // A final comma-separated part ending in Current keeps only the text before that word, so
    // Miami, Florida Current becomes Miami, Florida.
    static const QRegularExpression kind(QStringLiteral(",([^,]+)\\s+Current$"));
    QString name = stationName;
    name.remove(depth);
    return name.replace(kind, QStringLiteral(",\\1")).trimmed();
}

bool StationView::setStation(const navsdk::StationObject &station, const QDateTime &utcNow,
                             int timeOffsetMinutes)
{
    if (!station.IsValid() || !utcNow.isValid())
        return false;
    // The local day: 23:30 UTC with an offset of +120 minutes is 01:30 on the next calendar day.
    const QDate day = utcNow.toUTC().addSecs(qint64(timeOffsetMinutes) * 60).date();
    double present = 0.0;
    QVector<QPointF> samples;
    QVector<navsdk::TideEvent> events;
    if (!station.GetSinglePrediction(utcNow, present) || !station.GetDailyPrediction(day, samples)
        || !station.GetDailyEvents(day, events))
        return false;

    // Stored only after every prediction succeeded, so a failed call keeps the previous station
    // and its display.
    m_station = station;
    m_localDate = day;
    const navsdk::TideStation &tides = *station.GetStation();
    m_title->setText(titlePrefix() + QStringLiteral(" - ") + displayName(station.GetName()));
    m_date->setText(LocaleFormat::shortDate(day));
    m_present->setText(valueText(present));
    m_sunrise->setText(tides.FormatTime(station.GetSunriseTime(day)));
    m_sunset->setText(tides.FormatTime(station.GetSunsetTime(day)));
    m_moonrise->setText(tides.FormatTime(station.GetMoonriseTime(day)));
    m_moonset->setText(tides.FormatTime(station.GetMoonsetTime(day)));

    // The table is emptied and rebuilt on each call, and events with an empty eventName are left
    // out.
    m_events->setRowCount(0);
    for (const navsdk::TideEvent &event : qAsConst(events)) {
        const QString name = eventName(event.type);
        if (name.isEmpty())
            continue;
        const int row = m_events->rowCount();
        m_events->insertRow(row);
        m_events->setItem(row, 0, new QTableWidgetItem(name));
        m_events->setItem(row, 1,
                          new QTableWidgetItem(tides.FormatTime(
                              QDateTime::fromMSecsSinceEpoch(event.timeMs, Qt::UTC))));
        m_events->setItem(row, 2, new QTableWidgetItem(valueText(event.value)));
    }
    // A day with fewer events keeps its rows, marked as absent.
    while (m_events->rowCount() < minimumEventRows) {
        const int row = m_events->rowCount();
        m_events->insertRow(row);
        // Placeholder rows fill only the time column.
        m_events->setItem(row, 1, new QTableWidgetItem(QStringLiteral("--:--")));
    }
    // As tall as its rows: no blank row under the last event.
    m_events->setFixedHeight(m_events->rowCount() * eventRowHeight + 4);

    // The curve in the user's unit; its lowest and highest samples are found
    // by the graph.
    m_samples = samples;
    // m_samples keeps the converted copy that the cursor slot later reads by index.
    for (QPointF &sample : m_samples)
        sample.setY(toUserUnit(sample.y()));
    const QTime now = utcNow.toUTC().addSecs(qint64(timeOffsetMinutes) * 60).time();
    // The user unit's text becomes the graph's title.
    m_graph->SetSamples(m_samples, -1, -1, m_signedGraph, userUnitText());
    // The cursor starts at the local time in hours, so 14:30 gives 14.5.
    m_graph->SetCursorPos(now.msecsSinceStartOfDay() / 3600000.0);
    return true;
}

void StationView::slotCursorPosUpdated(int index)
{
    // Ignores indices outside the stored samples.
    if (index < 0 || index >= m_samples.size())
        return;
    const QPointF &sample = m_samples[index];
    // A sample's x is in hours, so 9.75 rounds to 585 minutes and shows as 09:45.
    const int minutes = int(std::lround(sample.x() * 60.0));
    m_cursor->setText(QTime(0, 0).addSecs(minutes * 60).toString(QStringLiteral("HH:mm"))
                      + QStringLiteral("   ") + LocaleFormat::withUnit(sample.y(), 2, userUnitText()));
}
