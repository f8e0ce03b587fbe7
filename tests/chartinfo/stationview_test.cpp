/*
 * Tests TideView and CurrentView against real station data: the fixture loads the shipped
 * chartlets once per suite, and QuickInfo at the centre of a ChartViewer finds the station at a
 * given position. setStation takes a station, a UTC time and the engine's offset in minutes, and
 * it must return true before the labels and the events table are checked. Helpers read the table
 * as "kind|time|value" rows and read labels by object name. The last test goes through InfoView
 * instead, taking units from user settings and the offset from the manager's global settings, and
 * it sets both back at the end.
 */
#include "app/overlay.h"
#include "chartinfo/currentview.h"
#include "chartinfo/infoview.h"
#include "chartinfo/navdaygraphview.h"
#include "chartinfo/tideview.h"
#include "forms/infobox.h"
#include "settings/usersettings.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <navsdk/cartridgemanager.h>
#include <navsdk/chartviewer.h>

#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QTest>

// Readable failures.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The data-directory macro is a string literal, so it joins the relative path at compile time.
const QString resources = QStringLiteral(ORDO_TEST_DATA_DIR "/../../resources/NavResources");

// The shipped chartlets, and the station QuickInfo finds at a position.
class StationViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Created once and shared by every test in the suite through the static pointer.
        manager = new navsdk::CartridgeManager;
        ASSERT_EQ(manager->InitResources(resources), navsdk::eCartridgeOk);
        ASSERT_EQ(manager->AddCartridge(resources + "/Chartlets", navsdk::eLocationChartlets, {}),
                  navsdk::eCartridgeOk);
    }
    // Deletes the shared manager and nulls the pointer.
    static void TearDownTestSuite()
    {
        delete manager;
        manager = nullptr;
    }

    // Centres a map on the position and asks QuickInfo at the centre pixel (400, 240), half of
    // 800x480. It returns a default MapObject when the query fails or finds nothing, otherwise the
    // first hit.
    static navsdk::MapObject objectAt(double lat, double lon)
    {
        navsdk::ChartViewer viewer(manager);
        viewer.Resize(800, 480);
        viewer.SetPosition(navsdk::GeographicPosition(lat, lon), 2000.0, 0.0, 0.0);
        std::vector<navsdk::MapObject> found;
        if (!viewer.QuickInfo(400, 240, 5, found) || found.empty())
            return {};
        return found[0];
    }
    // With no ChartObject behind the hit, this returns a default StationObject, which setStation
    // rejects, as NothingIsFilledWithoutPredictions shows.
    static navsdk::StationObject stationAt(double lat, double lon)
    {
        const navsdk::MapObject found = objectAt(lat, lon);
        return found.object ? found.object->GetStationObject() : navsdk::StationObject();
    }

    // Reads three columns from each row. An absent cell becomes an empty string, which gives the
    // trailing placeholder row its "|--:--|" form.
    static QStringList rows(const StationView &view)
    {
        QStringList result;
        const QTableWidget *table = view.events();
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 3; ++column) {
                const QTableWidgetItem *item = table->item(row, column);
                cells << (item ? item->text() : QString());
            }
            result << cells.join('|');
        }
        return result;
    }
    // An absent label reads as "<missing>", so the comparison fails with a readable value instead
    // of dereferencing null.
    static QString label(const QWidget &view, const char *name)
    {
        const auto *found = view.findChild<QLabel *>(QLatin1String(name));
        return found ? found->text() : QStringLiteral("<missing>");
    }

    // An inline static member, so no separate definition is needed.
    static inline navsdk::CartridgeManager *manager = nullptr;
};

} // namespace

// 2024-03-01, noon in Miami (EST, the engine's offset -300 minutes).
const QDateTime noon(QDate(2024, 3, 1), QTime(17, 0), Qt::UTC);

TEST_F(StationViewTest, TideViewShowsGovernmentCutInTheUserUnit)
{
    const navsdk::StationObject cut = stationAt(25.7633, -80.1300);
    ASSERT_TRUE(cut.IsValid());
    const struct
    {
        navsdk::EDepthUnit unit;
        const char *present;
        QStringList rows;
    } cases[] = {
        { navsdk::eDepthFeet,
          "1.91 ft",
          { "Low|05:31|0.25 ft", "High|11:54|1.91 ft", "Low|17:49|-0.02 ft", "|--:--|" } },
        { navsdk::eDepthMeters,
          "0.58 m",
          { "Low|05:31|0.08 m", "High|11:54|0.58 m", "Low|17:49|-0.01 m", "|--:--|" } },
        // -0.02 ft is -0.003 fa: no "-0.00".
        { navsdk::eDepthFathoms,
          "0.32 fa",
          { "Low|05:31|0.04 fa", "High|11:54|0.32 fa", "Low|17:49|0.00 fa", "|--:--|" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.present);
        TideView view(c.unit);
        // An offset of -300 minutes turns 17:00 UTC into 12:00 local, which the cursor checks
        // below rely on.
        ASSERT_TRUE(view.setStation(cut, noon, -300));
        EXPECT_EQ(label(view, "labelTitle"),
                  QStringLiteral("Tide - Government Cut, Miami Harbor entrance, Florida"));
        EXPECT_EQ(label(view, "labelDate"), QStringLiteral("2024/03/01"));
        EXPECT_EQ(label(view, "labelPresent"), QLatin1String(c.present));
        EXPECT_EQ(rows(view), c.rows);
        // The day's curve, its cursor at the present time (noon).
        const NavDayGraphView *graph = view.graph();
        // The day's x axis has at least 12 ticks.
        EXPECT_GE(graph->xAxis().count, 12);
        // The cursor is in hours of the local day: 17:00 UTC minus 5 h is 12.0.
        EXPECT_NEAR(graph->cursorX(), 12.0, 0.01);
        // Only the first five characters are compared, because the label continues after the HH:MM
        // time.
        EXPECT_EQ(label(view, "labelCursor").left(5), QStringLiteral("12:00"));
    }
}

// A day without a moonrise or moonset shows "--:--" in that label. Sunset is only checked for
// being present, since every case day has one.
TEST_F(StationViewTest, SunAndMoonShowDashesOnADayWithoutThem)
{
    const navsdk::StationObject cut = stationAt(25.7633, -80.1300);
    const struct
    {
        QDate day;
        const char *sunrise, *moonrise, *moonset;
    } cases[] = {
        { QDate(2024, 3, 1), "06:42", "23:51", "09:58" },
        { QDate(2024, 3, 2), "06:41", "--:--", "10:37" }, // the moon rises after midnight
        { QDate(2024, 3, 14), "07:29", "10:22", "--:--" }, // daylight saving time began
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day.toString().toStdString());
        TideView view(navsdk::eDepthFeet);
        ASSERT_TRUE(view.setStation(cut, QDateTime(c.day, QTime(17, 0), Qt::UTC), -300));
        EXPECT_EQ(label(view, "labelSunrise"), QLatin1String(c.sunrise));
        EXPECT_NE(label(view, "labelSunset"), QStringLiteral("--:--"));
        EXPECT_EQ(label(view, "labelMoonrise"), QLatin1String(c.moonrise));
        EXPECT_EQ(label(view, "labelMoonset"), QLatin1String(c.moonset));
    }
}

// The offset alone picks the local date. At 03:00 UTC, -300 gives 22:00 on the 1st, 0 and +600
// give 03:00 and 13:00 on the 2nd, and -180 gives exactly 00:00, which already counts as the 2nd.
TEST_F(StationViewTest, LocalDateFollowsTheEngineTimeOffset)
{
    const navsdk::StationObject cut = stationAt(25.7633, -80.1300);
    // 03:00 UTC on the 2nd is still the evening of the 1st five hours west.
    const QDateTime lateEvening(QDate(2024, 3, 2), QTime(3, 0), Qt::UTC);
    const struct
    {
        int offset;
        const char *date;
    } cases[] = {
        { -300, "2024/03/01" }, { 0, "2024/03/02" }, { 600, "2024/03/02" }, { -180, "2024/03/02" }
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        TideView view(navsdk::eDepthFeet);
        ASSERT_TRUE(view.setStation(cut, lateEvening, c.offset));
        EXPECT_EQ(label(view, "labelDate"), QLatin1String(c.date));
    }
}

// Flood speeds are positive and ebb speeds negative. The graph's y range is symmetric about zero,
// sized by the largest magnitude of the day, here the last ebb.
TEST_F(StationViewTest, CurrentViewShowsFloodAndEbbInEachSpeedUnit)
{
    const navsdk::StationObject entrance = stationAt(27.6043, -82.7603);
    ASSERT_TRUE(entrance.IsValid());
    const struct
    {
        navsdk::ESpeedUnit unit;
        const char *present;
        QStringList rows;
        double largest;
    } cases[] = {
        { navsdk::eSpeedKnots,
          "0.60 kn",
          { "Flood|03:20|1.04 kn", "Ebb|08:38|-0.25 kn", "Flood|14:21|1.15 kn",
            "Ebb|20:44|-1.70 kn" },
          1.70 },
        { navsdk::eSpeedKmh,
          "1.11 km/h",
          { "Flood|03:20|1.93 km/h", "Ebb|08:38|-0.47 km/h", "Flood|14:21|2.13 km/h",
            "Ebb|20:44|-3.16 km/h" },
          3.15 },
        { navsdk::eSpeedMph,
          "0.69 mph",
          { "Flood|03:20|1.20 mph", "Ebb|08:38|-0.29 mph", "Flood|14:21|1.32 mph",
            "Ebb|20:44|-1.96 mph" },
          1.96 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.present);
        CurrentView view(c.unit);
        ASSERT_TRUE(view.setStation(entrance, noon, -300));
        EXPECT_TRUE(label(view, "labelTitle").startsWith("Current - Tampa Bay entrance"));
        EXPECT_EQ(label(view, "labelPresent"), QLatin1String(c.present));
        EXPECT_EQ(rows(view), c.rows);
        // Signed: the strongest ebb sets both sides of the graph.
        EXPECT_NEAR(view.graph()->yMin(), -c.largest, 0.01);
        EXPECT_NEAR(view.graph()->yMax(), c.largest, 0.01);
    }
}

TEST_F(StationViewTest, FrenchDatesAndNumbersAndNamesWithoutTheTablesNotes)
{
    // The locale is set back to English right after setStation and before the ASSERT. A failing
    // assert returns early, and that order keeps French from leaking into later tests.
    QLocale::setDefault(QLocale(QLocale::French));
    CurrentView view(navsdk::eSpeedKnots);
    const bool filled = view.setStation(stationAt(27.6043, -82.7603), noon, -300);
    QLocale::setDefault(QLocale(QLocale::English));
    ASSERT_TRUE(filled);
    // The title is the raw station name passed through displayName. Only dates and numbers follow
    // the locale.
    EXPECT_EQ(label(view, "labelTitle"),
              QStringLiteral("Current - Tampa Bay entrance (Egmont Channel), Florida"));
    // French order is day/month/year, and decimals use a comma, as in "0,60 kn".
    EXPECT_EQ(label(view, "labelDate"), QStringLiteral("01/03/2024"));
    EXPECT_EQ(label(view, "labelPresent"), QStringLiteral("0,60 kn"));
    EXPECT_EQ(rows(view).first(), QStringLiteral("Flood|03:20|1,04 kn"));

    // displayName drops a trailing "Current", a trailing note such as "(15d)", and a "(Depth ...)"
    // note anywhere in the name. It keeps descriptive parentheses such as "(Egmont Channel)", and
    // it keeps "Current" when the name starts with it.
    const struct
    {
        const char *raw;
        const char *shown;
    } names[] = {
        { "Tampa Bay entrance (Egmont Channel), Florida Current (15d)",
          "Tampa Bay entrance (Egmont Channel), Florida" },
        { "Southwest Channel (S of Egmont Key) (Depth 15ft), Tampa Bay, Florida Current",
          "Southwest Channel (S of Egmont Key), Tampa Bay, Florida" },
        { "Government Cut, Miami Harbor entrance, Florida",
          "Government Cut, Miami Harbor entrance, Florida" },
        { "Current Creek", "Current Creek" },
    };
    for (const auto &n : names)
        EXPECT_EQ(StationView::displayName(QLatin1String(n.raw)), QLatin1String(n.shown));
}

// One view is reused: an invalid station, a null time and a year before the station's data all
// return false. Afterwards the date label still shows dashes and the graph has no samples.
TEST_F(StationViewTest, NothingIsFilledWithoutPredictions)
{
    const navsdk::StationObject cut = stationAt(25.7633, -80.1300);
    TideView view(navsdk::eDepthFeet);
    EXPECT_FALSE(view.setStation(navsdk::StationObject(), noon, -300));
    EXPECT_FALSE(view.setStation(cut, QDateTime(), -300));
    // Long before the years the station file covers.
    EXPECT_FALSE(view.setStation(cut, QDateTime(QDate(1700, 1, 1), QTime(12, 0), Qt::UTC), 0));
    EXPECT_EQ(label(view, "labelDate"), QStringLiteral("--:--"));
    EXPECT_FALSE(view.graph()->hasSamples());
}

TEST_F(StationViewTest, ListOpensStationsWithTheUserUnitsAndTheEngineOffset)
{
    Sandbox sandbox;
    _userSettings.setLengthUnits(Units::Meters);
    _userSettings.setSpeedUnits(Speed::KilometersPerHour);
    // The offset lives on the suite's shared manager, so it is set back to 0 at the end of the
    // test.
    manager->GetGlobalSettings().SetTimeOffset(-300);
    const struct
    {
        navsdk::MapObject object;
        QDateTime now;
        const char *shown;
        const char *present;
    } cases[] = {
        { objectAt(25.7633, -80.1300), noon, "TideView", "0.58 m" },
        { objectAt(27.6043, -82.7603), noon, "CurrentView", "1.11 km/h" },
        { objectAt(25.7633, -80.1300), QDateTime(QDate(1700, 1, 1), QTime(12, 0), Qt::UTC),
          "InfoBox", nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        auto *list = new InfoView(*manager);
        // Captures the case by reference. This holds because hideAll runs before the loop moves to
        // the next case.
        list->setUtcSource([&c] { return c.now; });
        list->populateWithMapObjects({ c.object });
        _Overlay()->showDialog(list, list->pos(), nullptr);
        QTest::keyClick(list, Qt::Key_F12);
        // The view is found by its object name, so the same lookup covers both station views and
        // the InfoBox.
        QWidget *shown = _Overlay()->dialogLayer()->findChild<QWidget *>(QLatin1String(c.shown));
        ASSERT_NE(shown, nullptr);
        if (c.present) {
            // Both station kinds show the local date produced by the manager's -300 offset.
            EXPECT_EQ(label(*shown, "labelDate"), QStringLiteral("2024/03/01"));
            EXPECT_EQ(label(*shown, "labelPresent"), QLatin1String(c.present));
        } else {
            // The cast holds because the widget was found under the name InfoBox.
            EXPECT_EQ(static_cast<InfoBox *>(shown)->message(),
                      QStringLiteral("No predictions for this date."));
        }
        // Closes the list and whatever it opened before the next case.
        _Overlay()->hideAll();
    }
    manager->GetGlobalSettings().SetTimeOffset(0);
    _userSettings.setLengthUnits(Units::Feet);
    _userSettings.setSpeedUnits(Speed::MilesPerHour);
}
