#include "app/mainwindow.h"
#include "app/overlay.h"
#include "chart/mapsystem.h"
#include "forms/gpsstatusform.h"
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

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {
// Words a French screen writes as an English one does: symbols, the
// receiver's own terms and the product's name.
const QStringList sameInBothLanguages = {
    QStringLiteral("GPS"),  QStringLiteral("SNR"),  QStringLiteral("PDOP"), QStringLiteral("HDOP"),
    QStringLiteral("VDOP"), QStringLiteral("WAAS"), QStringLiteral("DGPS"), QStringLiteral("OK"),
    QStringLiteral("Ordo"), QStringLiteral("ft"),   QStringLiteral("in"),   QStringLiteral("cm"),
    QStringLiteral("km"),   QStringLiteral("mi"),   QStringLiteral("OS"),   QStringLiteral("ABC"),
    QStringLiteral("abc"),  QStringLiteral("2D"),   QStringLiteral("3D"),   QStringLiteral("Layout"),
    QStringLiteral("Navigation"), QStringLiteral("Position"), QStringLiteral("Radar"),
    QStringLiteral("Satellites"), QStringLiteral("Transparence"), QStringLiteral("Type"),
    QStringLiteral("Nord"), QStringLiteral("Zoom"), QStringLiteral("Contour"),
    QStringLiteral("Auto"), QStringLiteral("Gain"), QStringLiteral("Date"), QStringLiteral("Lat"),
    QStringLiteral("Latitude"), QStringLiteral("Longitude"), QStringLiteral("Mode"),
    QStringLiteral("Rotation"), QStringLiteral("Standard"), QStringLiteral("SonarCharts"),
    QStringLiteral("Waypoints"), QStringLiteral("Olive"), QStringLiteral("Triangle"),
    QStringLiteral("Fahrenheit"), QStringLiteral("Celsius"),
};

// Every text a page shows, in the order its widgets are found.
QStringList shownTexts(const QWidget *root)
{
    QStringList texts;
    QList<const QWidget *> widgets { root };
    for (const QWidget *child : root->findChildren<QWidget *>())
        widgets << child;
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
    }
    return texts;
}

// The words of a French text that are its English ones, unless they stay so.
QString englishLeft(const QString &english, const QString &french)
{
    if (english != french)
        return {};
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList left;
    for (auto it = word.globalMatch(french); it.hasNext();) {
        const QString found = it.next().captured();
        if (!sameInBothLanguages.contains(found))
            left << found;
    }
    return left.join(QLatin1Char(' '));
}

class FrenchTest : public SandboxTest
{
protected:
    FrenchTest()
    {
        _userSettings.loadDefaults();
        _userChartSettings.loadDefaults();
        // Made in English, as at start-up: the pages below may reach it.
        _MainMenu();
    }
    ~FrenchTest() override
    {
        _Overlay()->hideAllDialogs();
        use(Language::English);
        _userSettings.loadDefaults();
        _userChartSettings.loadDefaults();
    }
    static void use(Language::Languages language)
    {
        _mainWindow()->slotLanguage(language);
        QCoreApplication::processEvents();
    }
    // The same page written in English and then in French.
    static void expectFrench(const char *page, const std::function<QStringList()> &texts)
    {
        use(Language::English);
        const QStringList english = texts();
        use(Language::French);
        const QStringList french = texts();
        ASSERT_EQ(english.size(), french.size()) << page;
        for (int i = 0; i < english.size(); ++i)
            EXPECT_EQ(englishLeft(english[i], french[i]).toStdString(), "")
                << page << ": \"" << french[i].toStdString() << "\"";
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
    MapMenu map;
    map.resize(760, 410);
    map.buildMenus(_mainWindow()->mapSystem());
    map.findChild<WaypointsAndRoutesForm *>()->slotAppState(AppState::ConnectSlots);
    _userChartSettings.setChartDetailsType(navsdk::eDetailsUser);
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
}

TEST_F(FrenchTest, NumbersDatesAndCoordinatesAsFrenchWritesThem)
{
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
    local.tm_year = 126;
    local.tm_mon = 0;
    local.tm_mday = 17;
    local.tm_hour = 8;
    local.tm_min = 0;
    local.tm_sec = 15;
    GpsStatusForm status;
    SystemMenuForm system;
    system.slotAppState(AppState::ConnectSlots);
    emit _gpsProcessor.signalDateTimeUpdated(local, local);
    const auto label = [](const QWidget &page, const char *name) {
        return page.findChild<QLabel *>(QLatin1String(name))->text();
    };
    EXPECT_EQ(label(status, "labelDate"), QStringLiteral("sam. 17 janvier 2026"));
    EXPECT_EQ(label(status, "labelTime"), QStringLiteral("08:00:15"));
    EXPECT_EQ(label(system, "labelDateTime"), QStringLiteral("sam. 17 janvier 2026 08:00:15"));

    use(Language::English);
    EXPECT_EQ(GeoData::lonToString(-93.5, GeoData::Degrees), QStringLiteral("93.50000° W"));
    emit _gpsProcessor.signalDateTimeUpdated(local, local);
    EXPECT_EQ(label(status, "labelDate"), QStringLiteral("Sat, January 17, 2026"));
    EXPECT_EQ(label(status, "labelTime"), QStringLiteral("8:00:15 am"));
}
