/*
 * Checks that the application's screens switch their wording to French. Each page's texts are
 * collected once in English and once in French, and any word that appears unchanged in both counts
 * as a failure unless it is on a list of words both languages share. The fixture resets the global
 * user and chart settings and switches the language through the main window. Its destructor closes
 * every overlay box and returns to English, so each test starts from the same state. Other tests
 * cover the keypad's accented letters, chart object views, confirmation boxes, and French numbers,
 * coordinates and dates.
 */
#include "app/mainwindow.h"
#include "app/overlay.h"
#include "chart/mapsystem.h"
#include "chart/waypointset.h"
#include "chartinfo/currentview.h"
#include "chartinfo/infoview.h"
#include "chartinfo/portview.h"
#include "chartinfo/tideview.h"
#include "forms/gpsstatusform.h"
#include "forms/holesform.h"
#include "forms/mainmenu.h"
#include "forms/displaymenuform.h"
#include "forms/mapmenu.h"
#include "forms/sonarmenuform.h"
#include "forms/systemmenuform.h"
#include "forms/userkeypad.h"
#include "forms/waypointedit.h"
#include "forms/waypointkeypad.h"
#include "forms/waypointsandroutesform.h"
#include "gps/gpsprocessor.h"
#include "settings/geodata.h"
#include "settings/userchartsettings.h"
#include "settings/usersettings.h"
#include "support/sandbox.h"

#include <navsdk/cartridgemanager.h>
#include <navsdk/chartviewer.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <memory>

namespace {
// Words a French screen writes as an English one does: symbols, the
// receiver's own terms and the product's name.
const QStringList sameInBothLanguages = {
    QStringLiteral("GPS"),  QStringLiteral("PDOP"), QStringLiteral("HDOP"),
    QStringLiteral("VDOP"), QStringLiteral("WAAS"), QStringLiteral("DGPS"), QStringLiteral("OK"),
    QStringLiteral("Ordo"), QStringLiteral("in"),   QStringLiteral("cm"),
    QStringLiteral("km"),   QStringLiteral("mi"),   QStringLiteral("min"),  QStringLiteral("Ah"),
    QStringLiteral("Lithium"),
    QStringLiteral("LiFePO"), QStringLiteral("OS"),   QStringLiteral("ABC"),
    QStringLiteral("abc"),  QStringLiteral("2D"),   QStringLiteral("3D"),   QStringLiteral("Layout"),
    QStringLiteral("Navigation"), QStringLiteral("Position"), QStringLiteral("Radar"),
    QStringLiteral("Satellites"), QStringLiteral("Transparence"), QStringLiteral("Type"),
    QStringLiteral("Nord"), QStringLiteral("Zoom"), QStringLiteral("Contour"),
    QStringLiteral("Auto"), QStringLiteral("Gain"), QStringLiteral("Date"), QStringLiteral("Lat"),
    QStringLiteral("Latitude"), QStringLiteral("Longitude"), QStringLiteral("Mode"),
    QStringLiteral("Rotation"), QStringLiteral("Standard"),
    QStringLiteral("Waypoints"), QStringLiteral("Olive"), QStringLiteral("Triangle"),
    QStringLiteral("Fahrenheit"), QStringLiteral("Celsius"), QStringLiteral("Services"),
    QStringLiteral("Photos"), QStringLiteral("UTC"), QStringLiteral("US"),
    QStringLiteral("source"),
    QStringLiteral("Deg"), QStringLiteral("Format"), QStringLiteral("Options"),
    QStringLiteral("Correction"), QStringLiteral("Routes"), QStringLiteral("route"),
    QStringLiteral("waypoint"), QStringLiteral("Angle"), QStringLiteral("date"),
    QStringLiteral("ft"), // the sonar page's fixed "120ft"
};

// Every text a page shows, in the order its widgets are found.
QStringList shownTexts(const QWidget *root)
{
    // Collected in the order findChildren returns, so the English and French lists pair up text by
    // text as long as the page builds the same widgets.
    QStringList texts;
    // The root goes in first because findChildren returns only descendants, and a page that is
    // itself a label or button must still count.
    QList<const QWidget *> widgets { root };
    for (const QWidget *child : root->findChildren<QWidget *>())
        widgets << child;
    // Only the first matching cast is used. A tree contributes column 0 only, and a table skips
    // empty cells.
    for (const QWidget *widget : widgets) {
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts << label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts << button->text();
        else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
            texts << group->title();
        else if (const auto *combo = qobject_cast<const QComboBox *>(widget))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        else if (const auto *tabs = qobject_cast<const QTabBar *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        else if (const auto *list = qobject_cast<const QListWidget *>(widget))
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
        else if (const auto *tree = qobject_cast<const QTreeWidget *>(widget))
            for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
                texts << (*it)->text(0);
        else if (const auto *table = qobject_cast<const QTableWidget *>(widget))
            for (int row = 0; row < table->rowCount(); ++row)
                for (int column = 0; column < table->columnCount(); ++column)
                    if (const QTableWidgetItem *item = table->item(row, column))
                        texts << item->text();
    }
    return texts;
}

// Splits a text into runs of two or more ASCII letters. Digits, single letters such as "N" or "O",
// and accented letters break or drop words, so "Sélection" yields only "lection".
QStringList wordsOf(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();)
        words << it.next().captured();
    return words;
}

// The words of a French text that its English one writes too, unless they
// stay so: also where the numbers around them changed ("9,8 ft").
QString englishLeft(const QString &english, const QString &french)
{
    // The English words of the same widget are the reference. A French word matching one of them
    // counts as untranslated unless it is listed as shared.
    const QStringList englishWords = wordsOf(english);
    QStringList left;
    for (const QString &found : wordsOf(french)) {
        if (englishWords.contains(found) && !sameInBothLanguages.contains(found))
            left << found;
    }
    // An empty result means the text passed. Otherwise it lists the leftover words, so "Save
    // Settings" against "Enregistrer Settings" gives "Settings".
    return left.join(QLatin1Char(' '));
}

class FrenchTest : public SandboxTest
{
protected:
    // Every test starts from default settings, so values left by another test cannot change what a
    // page shows.
    FrenchTest()
    {
        _userSettings.loadDefaults();
        _userChartSettings.loadDefaults();
        // Made in English, as at start-up: the pages below may reach it.
        _MainMenu();
    }
    // Closes any boxes the test opened and goes back to English with defaults, since the settings,
    // overlay and language are shared by all tests.
    ~FrenchTest() override
    {
        _Overlay()->hideAllDialogs();
        use(Language::English);
        _userSettings.loadDefaults();
        _userChartSettings.loadDefaults();
    }
    static void use(Language::Languages language)
    {
        // The language switch goes through the main window's slot, and the event loop then runs
        // once so that events queued by the switch reach the widgets before any text is read.
        _mainWindow()->slotLanguage(language);
        QCoreApplication::processEvents();
    }
    // The same page written in English and then in French. What the chart
    // or the user named (stations, services, waypoints) is data, left out.
    static void expectFrench(const char *page, const std::function<QStringList()> &texts,
                             const QStringList &data = {})
    {
        // Reads the page, then cuts each chart or user name out of every text. Those names read
        // the same in both languages and would otherwise count as untranslated.
        const auto ours = [&] {
            QStringList shown = texts();
            for (QString &text : shown)
                for (const QString &name : data)
                    text.remove(name);
            return shown;
        };
        use(Language::English);
        const QStringList english = ours();
        use(Language::French);
        const QStringList french = ours();
        // Texts are compared by position, so a page that shows a different number of texts in
        // French stops the check here instead of pairing unrelated texts.
        ASSERT_EQ(english.size(), french.size()) << page;
        for (int i = 0; i < english.size(); ++i)
            EXPECT_EQ(englishLeft(english[i], french[i]).toStdString(), "")
                << page << ": \"" << french[i].toStdString() << "\"";
    }
    // The texts of the box the overlay shows last.
    static QStringList shownBoxTexts()
    {
        // Only direct children of the dialog layer count as boxes, and the last of them is taken
        // as the newest. With no box, both languages give "<no box>", whose words "no" and "box"
        // are not shared, so the check fails.
        const auto boxes = _Overlay()->dialogLayer()->findChildren<QWidget *>(
            QString(), Qt::FindDirectChildrenOnly);
        return boxes.isEmpty() ? QStringList { QStringLiteral("<no box>") }
                               : shownTexts(boxes.last());
    }
};
} // namespace

TEST_F(FrenchTest, EveryPageOfTheMenusIsFrench)
{
    SonarMenuForm sonar;
    DisplayMenuForm display;
    SystemMenuForm system;
    // Pages follow the language from the start-up's connecting step.
    sonar.slotAppState(AppState::ConnectSlots);
    display.slotAppState(AppState::ConnectSlots);
    system.slotAppState(AppState::ConnectSlots);
    // The map menu builds its sub-pages in buildMenus. The waypoints and holes forms are found
    // only after that and connected one by one.
    MapMenu map;
    map.resize(760, 410);
    map.buildMenus(_mainWindow()->mapSystem());
    map.findChild<WaypointsAndRoutesForm *>()->slotAppState(AppState::ConnectSlots);
    map.findChild<HolesForm *>()->slotAppState(AppState::ConnectSlots);
    _userChartSettings.setChartDetailsType(navsdk::eDetailsUser);
    // The status page is fed a differential 3D fix and a speed, so the texts it shows for those
    // states are checked too.
    GpsStatusForm status;
    emit _gpsProcessor.signalGpsFix(GpsProcessor::Differential, GpsProcessor::Fix3D,
                                    GpsProcessor::DgpsFix);
    emit _gpsProcessor.signalSpeedUpdated(18.0f);
    expectFrench("Sonar", [&] { return shownTexts(&sonar); });
    expectFrench("Display", [&] { return shownTexts(&display); });
    expectFrench("System", [&] { return shownTexts(&system); });
    expectFrench("GPS Status", [&] { return shownTexts(&status); });
    expectFrench("map menu", [&] { return shownTexts(&map); });
}

TEST_F(FrenchTest, KeypadsAndTheWaypointFormAreFrench)
{
    // Each call builds a fresh dialog after the language is set, reads it, and deletes it through
    // unique_ptr. The English and French readings therefore come from separate dialogs.
    const auto dialogTexts = [](auto make) {
        return [make] {
            const std::unique_ptr<QWidget> dialog(make());
            return shownTexts(dialog.get());
        };
    };
    expectFrench("user keypad", dialogTexts([] { return new UserKeypad; }));
    expectFrench("latitude keypad",
                 dialogTexts([] { return new WaypointKeypad(WaypointKeypad::Latitude); }));
    expectFrench("waypoint edit", dialogTexts([] { return new WaypointEdit(nullptr); }));

    // The letters French names need, in both cases, in French only.
    const auto keysOf = [](UserKeypad::Mode mode) {
        // keysOf joins the texts of every key the keypad shows in the given mode into one string.
        UserKeypad keypad;
        keypad.setMode(mode);
        QString keys;
        for (const QPushButton *key : keypad.findChildren<QPushButton *>())
            keys += key->text();
        return keys;
    };
    use(Language::French);
    // Each lookahead after "^" must find its letter somewhere in the keys, so all four accented
    // letters must be present, in any order.
    EXPECT_TRUE(keysOf(UserKeypad::SmallLetters).contains(QRegularExpression(
        QString::fromUtf8("^(?=.*é)(?=.*è)(?=.*à)(?=.*ç)"))));
    EXPECT_TRUE(keysOf(UserKeypad::Capitals).contains(QRegularExpression(
        QString::fromUtf8("^(?=.*É)(?=.*È)(?=.*À)(?=.*Ç)"))));
    EXPECT_TRUE(keysOf(UserKeypad::Digits).contains(QLatin1Char('\'')))
        << "the apostrophe the letters gave up";
    use(Language::English);
    // In English the small-letter keys carry no accented letters.
    EXPECT_FALSE(keysOf(UserKeypad::SmallLetters).contains(QString::fromUtf8("é")));
}

// The chart's views over the shipped chartlets, and the boxes the object
// list shows instead of a station's view.
TEST_F(FrenchTest, ChartObjectViewsAreFrench)
{
    const QString resources = QStringLiteral(ORDO_TEST_DATA_DIR "/../../resources/NavResources");
    navsdk::CartridgeManager charts;
    // The resources must load before the chartlet cartridge is added, and both must succeed for
    // any object lookup to work.
    ASSERT_EQ(charts.InitResources(resources), navsdk::eCartridgeOk);
    ASSERT_EQ(charts.AddCartridge(resources + "/Chartlets", navsdk::eLocationChartlets, {}),
              navsdk::eCartridgeOk);
    // objectAt centres an 800 × 480 viewer on the given position, asks for objects at its centre
    // pixel and returns the first one, or an empty MapObject when none is there.
    const auto objectAt = [&](double lat, double lon) {
        navsdk::ChartViewer viewer(&charts);
        viewer.Resize(800, 480);
        viewer.SetPosition(navsdk::GeographicPosition(lat, lon), 2000.0, 0.0, 0.0);
        std::vector<navsdk::MapObject> found;
        viewer.QuickInfo(400, 240, 5, found);
        return found.empty() ? navsdk::MapObject() : found[0];
    };
    const navsdk::MapObject tide = objectAt(25.7633, -80.1300);
    const navsdk::MapObject current = objectAt(27.6043, -82.7603);
    // Both stations must be found, since the views below read their station data.
    ASSERT_TRUE(tide.object && current.object);
    const navsdk::StationObject tideStation = tide.object->GetStationObject();
    const navsdk::StationObject currentStation = current.object->GetStationObject();
    const QDateTime noon(QDate(2024, 3, 1), QTime(17, 0), Qt::UTC);

    // The port is built from hand-made data. Its name, service and pilot book title are left out
    // of the comparison, while its dockage length is written by the view.
    navsdk::ChartObject::Data data;
    data.type = navsdk::eObjectPort;
    data.name = QStringLiteral("Sample Marina");
    data.services = QStringList { QStringLiteral("Fuel") };
    data.dockage = QStringList { QStringLiteral("3.0 m") };
    data.pilotBooks.emplace_back(QStringLiteral("Approaches"), QStringList { "<p>one</p>" });
    const auto port = std::make_shared<const navsdk::ChartObject>(data);

    // Each entry gives a factory that builds a fresh view and the chart-supplied names to cut out
    // before comparing.
    const struct
    {
        const char *view;
        std::function<QWidget *()> make;
        QStringList chartData;
    } views[] = {
        { "object list",
          [&] {
              auto *list = new InfoView(charts);
              list->populateWithMapObjects({ tide, current });
              return list;
          },
          { tide.name, current.name } },
        { "tide",
          [&] {
              auto *view = new TideView(navsdk::eDepthFeet);
              view->setStation(tideStation, noon, -300);
              return view;
          },
          { StationView::displayName(tideStation.GetName()) } },
        { "current",
          [&] {
              auto *view = new CurrentView(navsdk::eSpeedKnots);
              view->setStation(currentStation, noon, -300);
              return view;
          },
          { StationView::displayName(currentStation.GetName()) } },
        { "port", [&] { return new PortView(port); }, { data.name, "Fuel", "Approaches" } },
    };
    for (const auto &v : views) {
        expectFrench(
            v.view,
            [&] {
                const std::unique_ptr<QWidget> view(v.make());
                return shownTexts(view.get());
            },
            v.chartData);
    }
    // The port's lengths carry the unit the tide view writes.
    use(Language::French);
    // 3.0 m is 9.84 ft. French writes it with a decimal comma and the unit "pi", hence "9,8 pi".
    const PortView french(port);
    EXPECT_TRUE(shownTexts(&french).contains(QStringLiteral("9,8 pi")));

    // A list with the tide station only; selecting it shows a box instead of the station's view.
    InfoView list(charts);
    list.populateWithMapObjects({ tide });
    const struct
    {
        const char *box;
        QDateTime now;
    } boxes[] = {
        { "before the GPS date", QDateTime() },
        { "no predictions", QDateTime(QDate(1700, 1, 1), QTime(12, 0), Qt::UTC) },
    };
    // One box for each UTC source: an invalid time, and a year far outside any prediction.
    for (const auto &b : boxes) {
        list.setUtcSource([&] { return b.now; });
        expectFrench(b.box, [&] {
            // Closing earlier boxes first makes the box read by shownBoxTexts the one this
            // selection opened.
            _Overlay()->hideAllDialogs();
            list.slotShowSelectedItem();
            return shownBoxTexts();
        });
    }
}

// What the menus confirm or ask: each box as the button shows it.
TEST_F(FrenchTest, ConfirmationsAndQuestionsAreFrench)
{
    SystemMenuForm system;
    DisplayMenuForm display;
    MapMenu map;
    map.buildMenus(_mainWindow()->mapSystem());
    auto *waypoints = map.findChild<WaypointsAndRoutesForm *>();
    system.slotAppState(AppState::ConnectSlots);
    display.slotAppState(AppState::ConnectSlots);
    waypoints->slotAppState(AppState::ConnectSlots);
    // clicked returns a reader that closes any open box, clicks the named button and returns the
    // texts of the box that appears.
    const auto clicked = [](QWidget *page, const char *button) {
        return [page, button] {
            _Overlay()->hideAllDialogs();
            page->findChild<QAbstractButton *>(QLatin1String(button))->click();
            return shownBoxTexts();
        };
    };
    // Each entry pairs a page with the object name of a button that opens a box.
    const struct
    {
        QWidget *page;
        const char *button;
    } infos[] = {
        { &system, "pushButtonSaveSettings" },
        { &display, "pushButtonSaveLayout" },
        { waypoints, "pushButtonEditWaypoint" },
        { waypoints, "pushButtonDeleteWaypoint" },
        { waypoints, "pushButtonPanTo" },
        { waypoints, "pushButtonGoTo" },
        { waypoints, "pushButtonRenameRoute" },
        { waypoints, "pushButtonDeleteRoute" },
    };
    // The waypoint buttons are clicked here with no waypoint added; the one added below leads to a
    // different box.
    for (const auto &i : infos)
        expectFrench(i.button, clicked(i.page, i.button));

    // With a waypoint, deleting it asks first.
    Waypoint waypoint;
    waypoint.setName(QStringLiteral("Alpha"));
    waypoint.lat = 455000000;
    waypoint.lon = -932500000;
    WaypointSet &set = *_mainWindow()->mapSystem()->waypointManager();
    // The waypoint goes into the main window's own set, the one the waypoints form works on.
    ASSERT_EQ(set.addWaypoint(waypoint), WaypointSet::Done);
    // The waypoint's name is data and is cut out of the question's texts.
    expectFrench("delete question", clicked(waypoints, "pushButtonDeleteWaypoint"), { "Alpha" });
    // The deletion is completed with performDeletions, so the shared set is left as it was found.
    set.deleteWaypoint(waypoint.getName());
    set.performDeletions();
}

TEST_F(FrenchTest, NumbersDatesAndCoordinatesAsFrenchWritesThem)
{
    // French writes the decimal comma and "O" for west.
    use(Language::French);
    EXPECT_EQ(GeoData::lonToString(-93.5, GeoData::Degrees), QStringLiteral("93,50000° O"));
    EXPECT_EQ(GeoData::latToString(46.25, GeoData::DegSec), QStringLiteral("46° 15,0000' N"));
    EXPECT_EQ(GeoData::lonToString(-93.5, GeoData::DegMinSec), QStringLiteral("93° 30' 0\" O"));
    // What the keypad is given back reads as it is shown, and English still does.
    for (const char *typed : { "93,50000° O", "93.5 W", "93 30 o" }) {
        double degrees = 0.0;
        EXPECT_TRUE(WaypointEdit::parseCoordinate(QString::fromUtf8(typed),
                                                  WaypointKeypad::Longitude, degrees))
            << typed;
        EXPECT_DOUBLE_EQ(degrees, -93.5) << typed;
    }

    // Saturday 17 January 2026, a quarter past eight in the morning.
    tm local {};
    // tm_year counts from 1900 and tm_mon from 0, as in the C library.
    local.tm_year = 126;
    local.tm_mon = 0;
    local.tm_mday = 17;
    local.tm_hour = 8;
    local.tm_min = 0;
    local.tm_sec = 15;
    GpsStatusForm status;
    SystemMenuForm system;
    system.slotAppState(AppState::ConnectSlots);
    // Both arguments get the same time, and the status and system pages both redraw their date
    // labels from it.
    emit _gpsProcessor.signalDateTimeUpdated(local, local);
    const auto label = [](const QWidget &page, const char *name) {
        return page.findChild<QLabel *>(QLatin1String(name))->text();
    };
    // French writes an abbreviated weekday, day before month and a 24-hour clock.
    EXPECT_EQ(label(status, "labelDate"), QStringLiteral("sam. 17 janvier 2026"));
    EXPECT_EQ(label(status, "labelTime"), QStringLiteral("08:00:15"));
    EXPECT_EQ(label(system, "labelDateTime"), QStringLiteral("sam. 17 janvier 2026 08:00:15"));

    use(Language::English);
    EXPECT_EQ(GeoData::lonToString(-93.5, GeoData::Degrees), QStringLiteral("93.50000° W"));
    // After the switch back, the time is emitted again because the labels are written only when a
    // time arrives; English then shows a 12-hour clock with "am".
    emit _gpsProcessor.signalDateTimeUpdated(local, local);
    EXPECT_EQ(label(status, "labelDate"), QStringLiteral("Sat, January 17, 2026"));
    EXPECT_EQ(label(status, "labelTime"), QStringLiteral("8:00:15 am"));
}
