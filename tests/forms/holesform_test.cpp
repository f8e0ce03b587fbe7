/*
 * Drives HolesForm through its public calls and simulated keys over a MapSystem of its own that
 * holds three holes. It checks the list order, the line and summary texts, catch logging, go-to,
 * deletion, and card export and import. The fixture fixes the units and the UTC offset, and adds
 * each hole both as a waypoint and to the hole store. It hands the form a clock lambda that reads
 * the fixture's now, so a test moves time by changing that field. Results are read back from the
 * form, the hole store, a freshly loaded HoleStore and the last InfoBox on the overlay.
 */
#include "app/overlay.h"
#include "chart/holeexchange.h"
#include "chart/mapsystem.h"
#include "forms/holesform.h"
#include "forms/infobox.h"
#include "settings/userchartsettings.h"
#include "settings/usersettings.h"
#include "support/cardslot.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr qint64 afternoon = 1797258000; // 2026-12-14 14:20 UTC

QString shownInfo()
{
    // The message comes from the last InfoBox found in the overlay's dialog layer; with none shown
    // the result is an empty string.
    const auto boxes = _Overlay()->dialogLayer()->findChildren<InfoBox *>();
    return boxes.isEmpty() ? QString() : boxes.last()->message();
}

void press(QWidget *widget, Qt::Key key)
{
    // Only a key press is sent, and sendEvent delivers it synchronously, so the handler has run
    // when press returns; no release follows.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The page over a map system of its own (no chart), with holes from
// yesterday and today, the clock at 15:00 UTC and the unit on UTC.
class HolesFormTest : public SandboxTest
{
protected:
    HolesFormTest()
    {
        // Fixed metres, Celsius and a zero local offset make the expected texts hold whatever the
        // stored settings were before.
        _userSettings.loadDefaults();
        _userSettings.setLengthUnits(Units::Meters);
        _userSettings.setTemperatureUnits(Temperature::Celsius);
        _userChartSettings.setLocalTimeOffset(0);
        // Positions step 1000 units north per hole. At the 1e-7 degree scale seen in the first
        // test that is 0.0001° or about 11.1 m, so the holes sit 0, 11.1 and 22.2 m north of the
        // base point. The first hole is one day older than the second.
        add("Hole 1", afternoon - 86400, 5.5f, 0);
        add("Hole 1 12-14", afternoon, 8.42f, 1000);
        add("Hole 2 12-14", afternoon + 600, 3.0f, 2000);
        // The lambda captures this, so a test that changes now also moves the form's clock.
        form.setClock([this] { return now; });
        form.setMapSystem(&mapSystem);
    }
    ~HolesFormTest() override
    {
        // Dialogs are hidden so that an InfoBox left by one test is not read by shownInfo in the
        // next.
        _Overlay()->hideAllDialogs();
        _userSettings.loadDefaults();
    }

    void add(const char *name, qint64 marked, float depth, int32_t north)
    {
        Hole h;
        h.name = QString::fromLatin1(name);
        h.position = { 462377413 + north, -937739347 };
        h.markedUtc = marked;
        h.depthMetres = depth;
        h.depthQuality = Hole::Locked;
        h.temperatureC = 1.8f;
        h.errorMetres = 2.1f;
        // The waypoint is built from the hole and added before the hole itself. On failure,
        // ASSERT_EQ in this void helper only returns from add; the test itself goes on.
        Waypoint w = h.waypoint();
        ASSERT_EQ(mapSystem.waypointManager()->addWaypoint(w), WaypointSet::Done);
        ASSERT_EQ(mapSystem.holeStore()->add(h), HoleStore::Done);
    }
    QListWidget *list() { return form.findChild<QListWidget *>(QStringLiteral("listHoles")); }

    qint64 now = afternoon + 2400;
    MapSystem mapSystem;
    HolesForm form;
};

TEST_F(HolesFormTest, ListsTheHolesNearestFirstWithDepthAgeAndCatches)
{
    // Standing 25 m north of the first hole.
    form.setPosition([](double &lat, double &lon) {
        // At 111195 m per degree this is 25 m north of the first hole, so the holes lie 25, 13.9
        // and 2.8 m away, giving the nearest-first order and the 14 m and 25 m on the lines.
        lat = 46.2377413 + 25.0 / 111195.0;
        lon = -93.7739347;
        return true;
    });
    form.refresh();
    EXPECT_EQ(form.holeNames(), QStringList({ "Hole 2 12-14", "Hole 1 12-14", "Hole 1" }));
    // Age is now minus markedUtc: 2400 s gives 40 min, and 86400 + 2400 s is shown as 24 h.
    EXPECT_EQ(form.lines()[1].toStdString(),
              "Hole 1 12-14   8.4 m   1.8 °C   40 min   0 fish   14 m");
    EXPECT_EQ(form.lines()[2].toStdString(), "Hole 1   5.5 m   1.8 °C   24 h   0 fish   25 m");
    // Only two of the three holes are counted here.
    EXPECT_EQ(form.summaryText().toStdString(), "No fish yet at 2 holes.");

    // No position known: the newest first.
    form.setPosition([](double &, double &) { return false; });
    // Without a position the order falls back to markedUtc, newest first; here it happens to equal
    // the nearest-first order above.
    form.refresh();
    EXPECT_EQ(form.holeNames(), QStringList({ "Hole 2 12-14", "Hole 1 12-14", "Hole 1" }));
    form.setPosition([](double &lat, double &lon) {
        // 0.001° south is about 111 m, so each hole's northward step now adds distance and the
        // order reverses.
        lat = 46.2377413 - 0.001;
        lon = -93.7739347;
        return true;
    });
    form.refresh();
    EXPECT_EQ(form.holeNames(), QStringList({ "Hole 1", "Hole 1 12-14", "Hole 2 12-14" }));
}

TEST_F(HolesFormTest, FishAreLoggedWithTheirTimeOnAHolesLine)
{
    // The keys go to the list and act on the selected hole.
    form.selectHole(QStringLiteral("Hole 1 12-14"));
    press(list(), Qt::Key_F6);
    // The second catch comes 2700 s after the first, at afternoon + 5100.
    now += 2700;
    press(list(), Qt::Key_F6);
    EXPECT_EQ(shownInfo().toStdString(), "Hole 1 12-14: 2 fish");
    // A third F6 adds a catch that F5 removes again, leaving only the two earlier times.
    press(list(), Qt::Key_F6);
    press(list(), Qt::Key_F5); // a slip of the finger taken back
    const Hole *hole = mapSystem.holeStore()->find(QStringLiteral("Hole 1 12-14"));
    EXPECT_EQ(hole->catches, QVector<qint64>({ afternoon + 2400, afternoon + 5100 }));
    EXPECT_EQ(form.selectedHole(), QStringLiteral("Hole 1 12-14"));
    // The window runs from the first to the last catch: 2400 s and 5100 s after 14:20 are 15:00
    // and 15:45.
    EXPECT_EQ(form.summaryText().toStdString(),
              "2 fish at 2 holes; best: Hole 1 12-14, 8.4 m, 15:00–15:45");
    // Stored at once: a restart finds the catches.
    HoleStore restarted;
    // A separate store loaded from disk sees the catches, so each key wrote the store at once.
    ASSERT_EQ(restarted.load(), HoleStore::Done);
    EXPECT_EQ(restarted.find(QStringLiteral("Hole 1 12-14"))->catches, hole->catches);
}

TEST_F(HolesFormTest, GoSteersToTheSelectedHole)
{
    form.selectHole(QStringLiteral("Hole 1"));
    // F12 on the list starts the go-to route. The margin shown is the hole's errorMetres, which
    // the map system also reports at the hole's position.
    press(list(), Qt::Key_F12);
    EXPECT_TRUE(mapSystem.routeLayer()->showGoToWaypointRoute());
    EXPECT_EQ(shownInfo().toStdString(), "Go to Hole 1 (± 2.1 m)");
    EXPECT_DOUBLE_EQ(mapSystem.holeErrorAt(mapSystem.holeStore()->find("Hole 1")->position), 2.1f);
}

TEST_F(HolesFormTest, DeletingAHoleTakesItsWaypointToo)
{
    form.deleteHole(QStringLiteral("Hole 1"));
    EXPECT_FALSE(form.holeNames().contains(QStringLiteral("Hole 1")));
    EXPECT_EQ(form.holeNames().size(), 2);
    // The waypoint goes only once performDeletions runs, while the form's list and the stored
    // holes change at once.
    mapSystem.waypointManager()->performDeletions();
    EXPECT_LT(mapSystem.waypointManager()->getIndexByName(QStringLiteral("Hole 1")), 0);
    HoleStore restarted;
    ASSERT_EQ(restarted.load(), HoleStore::Done);
    EXPECT_EQ(restarted.holes().size(), 2);
}

TEST_F(HolesFormTest, TheDayGoesToTheCardOnAWorker)
{
    // Card work runs on a worker, so each call is followed by waitForCardWork before the InfoBox
    // is read. With no card inserted the first export only reports that.
    form.exportDay();
    form.waitForCardWork();
    EXPECT_EQ(shownInfo().toStdString(), "No card.");
    const QString card = CardSlot::insertAndMount();
    form.exportDay();
    form.waitForCardWork();
    EXPECT_EQ(shownInfo().toStdString(), "Holes saved as holes-2026-12-14.gpx and .csv");
    QVector<Hole> read;
    // Reading the card back gives two holes; the one marked the day before was not written.
    ASSERT_EQ(HoleExchange::importFolder(card, read), HoleExchange::Done);
    EXPECT_EQ(read.size(), 2); // today's only
    // Every hole on the card already exists in the store, so nothing is imported.
    form.importFromCard();
    form.waitForCardWork();
    EXPECT_EQ(shownInfo().toStdString(), "0 holes imported."); // all held already
}

} // namespace
