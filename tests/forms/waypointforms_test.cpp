/*
 * Drives the waypoints-and-routes page and its dialogs through their public calls and buttons,
 * then checks the waypoint set, the route files in the sandbox, the user settings and the message
 * boxes the overlay shows. Each fixture builds its own MapSystem and hands it to the form, so the
 * form reads and writes that system's waypoint set and route layer. Helpers find dialogs by type
 * in the overlay's dialog layer, and buttons and combo boxes by object name. Tests that open
 * several dialogs clear the layer between steps, so that the next lookup sees only the newest box.
 * Coordinates are stored as whole units of 1e-7 degree.
 */
#include "app/mainwindow.h"
#include "app/overlay.h"
#include "chart/gpxfile.h"
#include "chart/mapsystem.h"
#include "chart/route.h"
#include "forms/infobox.h"
#include "forms/okcancel.h"
#include "forms/userkeypad.h"
#include "forms/waypointedit.h"
#include "forms/waypointkeypad.h"
#include "forms/waypointsandroutesform.h"
#include "gps/gpsprocessor.h"
#include "gps/ptylink.h"
#include "platform/systempaths.h"
#include "settings/usersettings.h"
#include "support/cardslot.h"
#include "support/sandbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {
// Builds an unsaved waypoint; the default position is 45.5 N, 93.25 W in 1e-7 degree units, the
// same point the cursor capture test stores.
Waypoint waypointNamed(const QString &name, int32_t lat = 455000000, int32_t lon = -932500000)
{
    Waypoint waypoint;
    waypoint.setName(name);
    waypoint.lat = lat;
    waypoint.lon = lon;
    return waypoint;
}

template<typename T> T *shownDialog()
{
    // Searches the overlay's dialog layer for every child of type T, nested ones included.
    const auto dialogs = _Overlay()->dialogLayer()->findChildren<T *>();
    // Returns the last one found, which the tests treat as the dialog on top; nullptr when none of
    // that type is shown.
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

QString shownInfo()
{
    // An absent box gives an empty string, so tests that expect no message compare against "".
    const InfoBox *box = shownDialog<InfoBox>();
    return box ? box->message() : QString();
}

// The page over a map system of its own (no chart viewer), with a fresh
// waypoint set and route folders in the sandbox.
class WaypointFormTest : public SandboxTest
{
protected:
    // Settings are reset before the form is attached, so the page reads defaults rather than
    // whatever an earlier test left.
    WaypointFormTest()
    {
        _userSettings.loadDefaults();
        form.setMapSystem(&mapSystem);
    }
    // Stops any recording, closes dialogs and resets settings so that no state reaches the next
    // test.
    ~WaypointFormTest() override
    {
        form.stopRecording();
        _Overlay()->hideAllDialogs();
        _userSettings.loadDefaults();
    }

    // Dereferences the map system's waypoint manager without a null check.
    WaypointSet &set() { return *mapSystem.waypointManager(); }
    // A failed ASSERT here returns only from this helper; the calling test goes on.
    void add(const QString &name)
    {
        Waypoint waypoint = waypointNamed(name);
        ASSERT_EQ(set().addWaypoint(waypoint), WaypointSet::Done);
    }
    void click(const char *button)
    {
        // Looks up by object name, so a renamed button makes the test fail with that name in the
        // message.
        auto *pushButton = form.findChild<QPushButton *>(QLatin1String(button));
        ASSERT_NE(pushButton, nullptr) << button;
        pushButton->click();
    }
    // Returns nullptr when no combo box has that name; callers use the result without checking.
    QComboBox *combo(const char *name) { return form.findChild<QComboBox *>(QLatin1String(name)); }
    // Creates or truncates the user route file and sizes it to the given byte count; the tests use
    // that size to make a route look full or only started.
    void writeRouteFile(const QString &name, qint64 bytes)
    {
        QFile file(Route::FilePathName(Route::UserRoute, name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(bytes));
    }
    // Closes whichever KeyDialog is on top with the given result, standing in for a press of OK or
    // Cancel.
    void closeShown(DialogResult result)
    {
        auto *dialog = shownDialog<KeyDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->closeDialog(result);
    }

    // Declared before the form, so it is built first and destroyed last; the form holds a pointer
    // to it from the constructor.
    MapSystem mapSystem;
    WaypointsAndRoutesForm form;
};
} // namespace

TEST(WaypointEditTest, CoordinateEntry)
{
    const auto lat = WaypointKeypad::Latitude;
    const auto lon = WaypointKeypad::Longitude;
    const struct
    {
        const char *text;
        WaypointKeypad::Coordinate coordinate;
        bool valid;
        double degrees;
    } entries[] = {
        { "45 30 N", lat, true, 45.5 },
        { "45 30 15.5 N", lat, true, 45.0 + 30.0 / 60.0 + 15.5 / 3600.0 },
        { "45\u00b030'15.5\" n", lat, true, 45.0 + 30.0 / 60.0 + 15.5 / 3600.0 },
        { "45.5 S", lat, true, -45.5 },
        { "  12.25   w ", lon, true, -12.25 },
        { "46\u00b0 14.2645' N", lat, true, 46.0 + 14.2645 / 60.0 },
        { "90 S", lat, true, -90.0 },
        { "180 E", lon, true, 180.0 },
        { "180 W", lon, true, -180.0 },
        { "91 N", lat, false, 0 },
        { "180 0 1 E", lon, false, 0 },
        { "181 W", lon, false, 0 },
        { "45 30", lat, false, 0 }, // no hemisphere
        { "45 N", lon, false, 0 }, // a latitude's letter
        { "45 30 N 10", lat, false, 0 }, // the letter must come last
        { "1 2 3 4 N", lat, false, 0 }, // four numbers
        { "4.5.1 N", lat, false, 0 },
        { "N", lat, false, 0 },
        { "", lat, false, 0 },
        { "abc", lon, false, 0 },
    };
    for (const auto &e : entries) {
        // Preset to a value no entry yields, so a refused entry proves the output was left
        // untouched.
        double degrees = 1234.0;
        EXPECT_EQ(WaypointEdit::parseCoordinate(QString::fromUtf8(e.text), e.coordinate, degrees),
                  e.valid)
            << e.text;
        // Valid entries must match exactly, within double rounding; refused ones must leave the
        // sentinel.
        if (e.valid)
            EXPECT_DOUBLE_EQ(degrees, e.degrees) << e.text;
        else
            EXPECT_EQ(degrees, 1234.0) << e.text;
    }
}

TEST_F(WaypointFormTest, CoordinateEntryStoresCutRecordUnitsOrChangesNothing)
{
    WaypointEdit edit(&set());
    edit.setWaypoint(waypointNamed(QStringLiteral("Hole"), 10, 20));
    ASSERT_TRUE(edit.setCoordinateText(WaypointKeypad::Latitude, QStringLiteral("45 30 15.5 N")));
    // 45 + 30/60 + 15.5/3600 = 45.504305555… degrees, times 1e7 is 455043055.55…, stored as
    // 455043055.
    EXPECT_EQ(edit.waypoint().lat, 455043055); // 455043055.55… cut toward zero
    ASSERT_TRUE(edit.setCoordinateText(WaypointKeypad::Longitude, QStringLiteral("93 15.5 W")));
    // 93 + 15.5/60 = 93.258333… degrees; times 1e7 and cut gives 932583333, negative for west.
    EXPECT_EQ(edit.waypoint().lon, -932583333);

    const Waypoint before = edit.waypoint();
    // Latitude 91 is out of range, so the call fails and the record keeps the values set above.
    EXPECT_FALSE(edit.setCoordinateText(WaypointKeypad::Latitude, QStringLiteral("91 N")));
    EXPECT_EQ(shownInfo(), QStringLiteral("Invalid latitude format."));
    EXPECT_FALSE(edit.setCoordinateText(WaypointKeypad::Longitude, QStringLiteral("##")));
    EXPECT_EQ(shownInfo(), QStringLiteral("Invalid longitude format."));
    // Compares the whole record byte for byte, so a write to any field by a refused entry would
    // show.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&edit.waypoint()), sizeof(Waypoint)),
              QByteArray(reinterpret_cast<const char *>(&before), sizeof(Waypoint)));
    // The error box is placed at the edit's message position, not the overlay's default.
    EXPECT_EQ(shownDialog<InfoBox>()->pos(), WaypointEdit::messagePosition);
}

TEST_F(WaypointFormTest, TypedNamesAreCheckedAtOnce)
{
    add(QStringLiteral("Alpha"));
    add(QStringLiteral("Beta"));
    WaypointEdit edit(&set());
    edit.setWaypoint(waypointNamed(QStringLiteral("Alpha")));
    const struct
    {
        const char *typed;
        bool accepted;
        const char *name;
        const char *message;
    } entries[] = {
        { "Beta", false, "Alpha", "Waypoint name is taken." },
        { "", false, "Alpha", "Blank name not allowed." },
        { "Alpha", true, "Alpha", "" },
        { "Gamma", true, "Gamma", "" },
        // Cut to the record's 28 bytes.
        { "A name far longer than the record holds", true, "A name far longer than the r", "" },
    };
    for (const auto &e : entries) {
        // Clears the previous entry's box so that an accepted name, which shows nothing, reads as
        // an empty message.
        _Overlay()->hideAllDialogs();
        // A refused name leaves the stored name as it was, as the name column shows for "Beta" and
        // "".
        EXPECT_EQ(edit.setNameText(QString::fromLatin1(e.typed)), e.accepted) << e.typed;
        EXPECT_EQ(edit.waypoint().getName(), QString::fromLatin1(e.name)) << e.typed;
        EXPECT_EQ(shownInfo(), QString::fromLatin1(e.message)) << e.typed;
    }
    // Still the name given to setWaypoint after "Gamma" was accepted, so the edit keeps the name
    // of the record it will replace.
    EXPECT_EQ(edit.previousWaypointName(), QStringLiteral("Alpha"));
}

TEST_F(WaypointFormTest, EditingThroughTheDialogKeepsTheSetConsistent)
{
    add(QStringLiteral("Alpha"));
    add(QStringLiteral("Beta"));
    form.show();
    // Selecting Alpha by its text makes it the waypoint the edit button opens.
    combo("comboBoxWaypoints")->setCurrentText(QStringLiteral("Alpha"));

    // A taken name is refused in the dialog; OK then stores the old record.
    click("pushButtonEditWaypoint");
    // The edit dialog opens at its own fixed edit position.
    auto *edit = shownDialog<WaypointEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->pos(), WaypointEdit::editPosition);
    // Each keypad leaves the form's own buttons in sight, and the form
    // returns to its place when the keypad closes.
    for (const char *button : { "pushButtonName", "pushButtonLatitude" }) {
        // Each button opens a keypad, a second KeyDialog above the edit.
        edit->findChild<QPushButton *>(QLatin1String(button))->click();
        const KeyDialog *keypad = shownDialog<KeyDialog>();
        ASSERT_NE(keypad, edit) << button;
        const QWidget *ok = edit->findChild<QPushButton *>(QStringLiteral("pushButtonOk"));
        // Maps the bottom of the OK button into dialog-layer coordinates; it must sit at or above
        // the keypad's top edge.
        EXPECT_LE(ok->mapTo(_Overlay()->dialogLayer(), QPoint(0, ok->height())).y(),
                  keypad->y())
            << button;
        // Cancelling the keypad must move the edit back to its edit position.
        closeShown(Cancelled);
        EXPECT_EQ(edit->pos(), WaypointEdit::editPosition) << button;
    }
    // Beta is taken, so the name stays Alpha.
    EXPECT_FALSE(edit->setNameText(QStringLiteral("Beta")));
    // Accepting now stores the unchanged Alpha record; the count staying at 2 shows no copy was
    // added.
    edit->closeDialog(Accepted);
    Waypoint alpha;
    ASSERT_EQ(set().getWaypoint(QStringLiteral("Alpha"), alpha), WaypointSet::Done);
    EXPECT_EQ(set().waypointsCount(), 2);

    // A free name and a comment are stored in place of the old record.
    click("pushButtonEditWaypoint");
    edit = shownDialog<WaypointEdit>();
    // Gamma is free, so the record is renamed and stored in Alpha's place.
    ASSERT_TRUE(edit->setNameText(QStringLiteral("Gamma")));
    edit->setCommentText(QStringLiteral("deep hole"));
    edit->closeDialog(Accepted);
    Waypoint gamma;
    ASSERT_EQ(set().getWaypoint(QStringLiteral("Gamma"), gamma), WaypointSet::Done);
    EXPECT_EQ(gamma.getComment(), QStringLiteral("deep hole"));
    // -1 means no record named Alpha remains.
    EXPECT_EQ(set().getIndexByName(QStringLiteral("Alpha")), -1);
    // The waypoint list follows the renamed record.
    EXPECT_EQ(combo("comboBoxWaypoints")->currentText(), QStringLiteral("Gamma"));
}

TEST_F(WaypointFormTest, ButtonsWithoutAWaypointSaySo)
{
    form.show();
    // The empty list says so, and its entry is no waypoint's name.
    ASSERT_EQ(combo("comboBoxWaypoints")->count(), 1);
    EXPECT_EQ(combo("comboBoxWaypoints")->currentText(), QStringLiteral("None"));
    const struct
    {
        const char *button;
        const char *message;
    } buttons[] = {
        { "pushButtonEditWaypoint", "No waypoint to edit." },
        { "pushButtonDeleteWaypoint", "No waypoint to delete." },
        { "pushButtonPanTo", "No waypoint to pan map." },
        { "pushButtonGoTo", "No waypoint to go to." },
        { "pushButtonRenameRoute", "No route to rename." },
        { "pushButtonDeleteRoute", "No route to delete." },
    };
    for (const auto &b : buttons) {
        _Overlay()->hideAllDialogs();
        click(b.button);
        EXPECT_EQ(shownInfo(), QString::fromLatin1(b.message)) << b.button;
        // Each refusal shows for 1800 ms.
        EXPECT_EQ(shownDialog<InfoBox>()->showPeriodMs(), 1800);
        // None of the buttons opens a dialog when there is nothing to act on.
        EXPECT_EQ(shownDialog<KeyDialog>(), nullptr) << b.button;
    }
}

TEST_F(WaypointFormTest, GoToAndDeleteWithAWaypoint)
{
    add(QStringLiteral("Alpha"));
    form.show();
    click("pushButtonGoTo");
    // Go to turns on the route layer's go-to route and names the target.
    EXPECT_TRUE(mapSystem.routeLayer()->showGoToWaypointRoute());
    EXPECT_EQ(shownInfo(), QStringLiteral("Go to Alpha"));
    click("pushButtonCancelGoTo");
    EXPECT_FALSE(mapSystem.routeLayer()->showGoToWaypointRoute());
    EXPECT_EQ(shownInfo(), QStringLiteral("Go to cancelled."));

    // Deleting asks first; Cancel keeps it.
    click("pushButtonDeleteWaypoint");
    // The delete button asks through an OkCancel box before anything is removed.
    auto *question = shownDialog<OkCancel>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->titleText(), QStringLiteral("Confirm Delete"));
    EXPECT_EQ(question->message(), QStringLiteral("Please confirm waypoint deletion\nAlpha"));
    question->closeDialog(Cancelled);
    // Cancel keeps Alpha at index 0.
    EXPECT_EQ(set().getIndexByName(QStringLiteral("Alpha")), 0);
    click("pushButtonDeleteWaypoint");
    closeShown(Accepted);
    set().performDeletions();
    // The count reaches 0 only after performDeletions, and the list falls back to its placeholder.
    EXPECT_EQ(set().waypointsCount(), 0);
    EXPECT_EQ(combo("comboBoxWaypoints")->currentText(), QStringLiteral("None"));
}

TEST_F(WaypointFormTest, RecordingARouteByName)
{
    // A file of the full size stands for a route that can take no more points.
    writeRouteFile(QStringLiteral("Full"), Route::fullFileSize);
    writeRouteFile(QStringLiteral("Started"), 1024);
    QSignalSpy record(&form, &WaypointsAndRoutesForm::signalRouteRecord);
    form.show();

    const struct
    {
        const char *name;
        const char *message;
    } refused[] = {
        { "Full", "Route exists and is full." },
        { "a/b", "Invalid route name." },
        { "..", "Invalid route name." },
    };
    // Each refused name shows its message and starts no recording.
    for (const auto &r : refused) {
        _Overlay()->hideAllDialogs();
        form.recordRoute(QString::fromLatin1(r.name));
        EXPECT_EQ(shownInfo(), QString::fromLatin1(r.message)) << r.name;
        EXPECT_FALSE(form.isRecording()) << r.name;
    }
    // No record signal was sent for any refusal.
    EXPECT_EQ(record.count(), 0);
    EXPECT_FALSE(mapSystem.routeManager()->isRecordingUserRoute());
    // The full route file keeps its size, so nothing was appended or truncated.
    EXPECT_EQ(QFileInfo(Route::FilePathName(Route::UserRoute, QStringLiteral("Full"))).size(),
              Route::fullFileSize);

    // An existing route asks before adding to it.
    form.recordRoute(QStringLiteral("Started"));
    // An existing route that is not full asks before recording is added to it.
    auto *question = shownDialog<OkCancel>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->titleText(), QStringLiteral("Route Already Exists"));
    EXPECT_EQ(question->message(), QStringLiteral("Please confirm adding to route\nStarted"));
    question->closeDialog(Cancelled);
    // Cancel leaves recording off.
    EXPECT_FALSE(form.isRecording());
    form.recordRoute(QStringLiteral("Started"));
    closeShown(Accepted);
    // Accepting starts recording at once.
    ASSERT_TRUE(form.isRecording());
    ASSERT_EQ(record.count(), 1);
    // The signal carries the route name and true for start.
    EXPECT_EQ(record.at(0), (QVariantList { QStringLiteral("Started"), true }));
    EXPECT_TRUE(mapSystem.routeManager()->isRecordingUserRoute());
    EXPECT_EQ(form.findChild<QPushButton *>("pushButtonRecordRoute")->text(),
              QStringLiteral("Stop Record"));
    // The saved-route list and rename button are disabled while recording and the list shows the
    // route being recorded.
    EXPECT_FALSE(combo("comboBoxSavedRoutes")->isEnabled());
    EXPECT_FALSE(form.findChild<QPushButton *>("pushButtonRenameRoute")->isEnabled());
    EXPECT_EQ(combo("comboBoxSavedRoutes")->currentText(), QStringLiteral("Started"));
    auto *indicator = form.findChild<QLabel *>("labelRouteIndicator");
    EXPECT_TRUE(indicator->styleSheet().contains(QStringLiteral("rgba(204, 0, 0, 192)")));

    // The route manager's limit stops it like the button.
    emit mapSystem.routeManager()->signalUserRouteMaxLimitReached();
    // The limit signal stops recording as the button would.
    EXPECT_FALSE(form.isRecording());
    ASSERT_EQ(record.count(), 2);
    // The stop is announced with the same name and false.
    EXPECT_EQ(record.at(1), (QVariantList { QStringLiteral("Started"), false }));
    EXPECT_FALSE(mapSystem.routeManager()->isRecordingUserRoute());
    // The indicator's style changes back, the list is enabled again and the button returns to its
    // start text.
    EXPECT_TRUE(indicator->styleSheet().contains(QStringLiteral("rgba(0, 32, 0, 192)")));
    EXPECT_TRUE(combo("comboBoxSavedRoutes")->isEnabled());
    EXPECT_EQ(form.findChild<QPushButton *>("pushButtonRecordRoute")->text(),
              QStringLiteral("Start Record"));

    // A new name records at once.
    form.recordRoute(QStringLiteral("Perch run"));
    // A name with no file behind it starts at once, with no question shown.
    EXPECT_TRUE(form.isRecording());
    EXPECT_EQ(shownDialog<OkCancel>(), nullptr);
}

TEST_F(WaypointFormTest, RenamingAndDeletingRoutes)
{
    writeRouteFile(QStringLiteral("Old"), 1024);
    writeRouteFile(QStringLiteral("Other"), 1024);
    // The saved route is shown before the rename, so the rename has something to hide and show
    // again.
    _userSettings.setShowSavedRoute(true);
    form.show();
    // The spy is made after setShowSavedRoute, so the setter's own signal is not counted.
    QSignalSpy shown(&_userSettings, &UserSettings::signalShowSavedRoute);

    const struct
    {
        const char *name;
        const char *message;
    } refused[] = {
        { "Other", "Route name is taken." },
        { "x/../../etc", "Invalid route name." },
        { "", "Blank name not allowed." },
    };
    // Each refused rename shows its message and leaves the Old file in place.
    for (const auto &r : refused) {
        _Overlay()->hideAllDialogs();
        form.renameRoute(QStringLiteral("Old"), QString::fromLatin1(r.name));
        EXPECT_EQ(shownInfo(), QString::fromLatin1(r.message)) << r.name;
        EXPECT_TRUE(Route::FileExists(Route::UserRoute, QStringLiteral("Old")));
    }
    // No refused rename touched the show setting.
    EXPECT_EQ(shown.count(), 0);

    form.renameRoute(QStringLiteral("Old"), QStringLiteral("New"));
    EXPECT_FALSE(Route::FileExists(Route::UserRoute, QStringLiteral("Old")));
    EXPECT_TRUE(Route::FileExists(Route::UserRoute, QStringLiteral("New")));
    EXPECT_EQ(combo("comboBoxSavedRoutes")->currentText(), QStringLiteral("New"));
    // The saved route name setting follows the rename.
    EXPECT_EQ(_userSettings.savedRouteName(), QStringLiteral("New"));
    // Hidden while the file moved, shown again after.
    EXPECT_EQ(shown.count(), 2);
    EXPECT_TRUE(_userSettings.showSavedRoute());

    click("pushButtonDeleteRoute");
    closeShown(Accepted);
    EXPECT_FALSE(Route::FileExists(Route::UserRoute, QStringLiteral("New")));
    // After the delete the list and the setting move to the remaining route.
    EXPECT_EQ(combo("comboBoxSavedRoutes")->currentText(), QStringLiteral("Other"));
    EXPECT_EQ(_userSettings.savedRouteName(), QStringLiteral("Other"));

    // The last one gone, the list says so and no route is chosen.
    click("pushButtonDeleteRoute");
    closeShown(Accepted);
    // With no routes left the list holds only its placeholder and the setting is empty.
    EXPECT_EQ(combo("comboBoxSavedRoutes")->count(), 1);
    EXPECT_EQ(combo("comboBoxSavedRoutes")->currentText(), QStringLiteral("None"));
    EXPECT_EQ(_userSettings.savedRouteName(), QString());
}

TEST_F(WaypointFormTest, ShowingThePageWritesNoSetting)
{
    _userSettings.setShowSavedWaypoints(true);
    _userSettings.setLiveRouteColor(BasicColors::Red);
    // Spies are made after the setters, so only signals sent while showing the page are counted.
    QSignalSpy waypoints(&_userSettings, &UserSettings::signalShowSavedWaypoints);
    QSignalSpy name(&_userSettings, &UserSettings::signalSavedRouteName);
    QSignalSpy color(&_userSettings, &UserSettings::signalLiveRouteColor);
    writeRouteFile(QStringLiteral("Walleye"), 1024);
    form.show();
    form.hide();
    form.show();
    // Showing, hiding and showing the page again sends none of the three setting signals.
    EXPECT_EQ(waypoints.count() + name.count() + color.count(), 0);
    // The page still reflects the stored settings in its widgets.
    EXPECT_TRUE(form.findChild<QCheckBox *>("cbShowWaypoints")->isChecked());
    EXPECT_EQ(combo("comboBoxLiveRouteColor")->currentIndex(), int(BasicColors::Red));
}

TEST_F(WaypointFormTest, FiltersByShapeAndColour)
{
    Waypoint red = waypointNamed(QStringLiteral("Red circle"));
    red.color = BasicColors::Red;
    red.shape = BasicShapes::Circle;
    ASSERT_EQ(set().addWaypoint(red), WaypointSet::Done);
    add(QStringLiteral("Waypoint 10"));
    add(QStringLiteral("Waypoint 9"));
    form.show();
    QComboBox *names = combo("comboBoxWaypoints");
    // Numbers in names sort as numbers.
    EXPECT_EQ(names->itemText(1), QStringLiteral("Waypoint 9"));
    EXPECT_EQ(names->itemText(2), QStringLiteral("Waypoint 10"));
    // Filter indices are the enum value plus one; choosing Circle leaves only the red circle.
    combo("comboBoxShapes")->setCurrentIndex(1 + BasicShapes::Circle);
    // A match leaves no placeholder, so the count is exactly 1.
    ASSERT_EQ(names->count(), 1);
    EXPECT_EQ(names->currentText(), QStringLiteral("Red circle"));
    // Adding a blue colour filter over the circle filter matches nothing, so only the placeholder
    // remains.
    combo("comboBoxColors")->setCurrentIndex(1 + BasicColors::Blue);
    ASSERT_EQ(names->count(), 1);
    EXPECT_EQ(names->currentText(), QStringLiteral("None"));
}

TEST_F(WaypointFormTest, CaptureNames)
{
    // With no time given the name is "Waypoint" and a number; an empty set gives 0.
    EXPECT_EQ(MapSystem::captureName(set(), nullptr), QStringLiteral("Waypoint 0"));
    add(QStringLiteral("Waypoint 1"));
    // The count (1) names one that is there: the next free number.
    EXPECT_EQ(MapSystem::captureName(set(), nullptr), QStringLiteral("Waypoint 2"));
    tm local {};
    // tm_year counts from 1900 and tm_mon from 0, so this is 2021-01-18.
    local.tm_year = 121;
    local.tm_mon = 0;
    local.tm_mday = 18;
    local.tm_hour = 15;
    local.tm_min = 4;
    local.tm_sec = 5;
    // A known time gives a "~ " name with the date and time.
    EXPECT_EQ(MapSystem::captureName(set(), &local), QStringLiteral("~ 2021-01-18 15:04:05"));
    add(QStringLiteral("~ 2021-01-18 15:04:05"));
    // When that name is taken, " 2" is appended.
    EXPECT_EQ(MapSystem::captureName(set(), &local), QStringLiteral("~ 2021-01-18 15:04:05 2"));
}

TEST_F(WaypointFormTest, CaptureAtTheBoatOrTheCursor)
{
    // No fix in the test program: the last known position.
    double lat = 0.0;
    double lon = 0.0;
    // Reads the position a capture without an active cursor falls back on.
    _gpsProcessor.getLastKnownPosition(lat, lon);
    tm local {};
    // A zero tm_year counts as no time, so the capture must use the numbered name checked below.
    const bool timeKnown = _gpsProcessor.getLocalDateTime(local) && local.tm_year != 0;
    ASSERT_FALSE(timeKnown);

    // With the cursor inactive the capture opens the edit at the last known position.
    mapSystem.captureWaypoint();
    auto *edit = shownDialog<WaypointEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->pos(), WaypointEdit::editPosition);
    // The main window is the requestor of the capture's edit.
    EXPECT_EQ(edit->requestor(), _mainWindow());
    EXPECT_EQ(edit->waypoint().getName(), QStringLiteral("Waypoint 0"));
    // The stored value is the position times 1e7 cut toward zero.
    EXPECT_EQ(edit->waypoint().lat, int32_t(std::trunc(lat * 1e7)));
    EXPECT_EQ(edit->waypoint().lon, int32_t(std::trunc(lon * 1e7)));
    EXPECT_EQ(edit->waypoint().color, Waypoint::defaultColor);
    EXPECT_EQ(edit->waypoint().shape, Waypoint::defaultShape);
    edit->closeDialog(Cancelled);
    // Cancel stores nothing.
    EXPECT_EQ(set().waypointsCount(), 0);

    mapSystem.setCursorLocation(navsdk::GeographicPosition(45.5, -93.25));
    // With the cursor active the capture takes the cursor's position.
    mapSystem.slotCursorActive(true);
    mapSystem.captureWaypoint();
    edit = shownDialog<WaypointEdit>();
    ASSERT_NE(edit, nullptr);
    edit->closeDialog(Accepted);
    Waypoint stored;
    ASSERT_EQ(set().getWaypoint(QStringLiteral("Waypoint 0"), stored), WaypointSet::Done);
    // 45.5 and -93.25 degrees times 1e7 give 455000000 and -932500000.
    EXPECT_EQ(stored.lat, 455000000);
    EXPECT_EQ(stored.lon, -932500000);
    EXPECT_EQ(shownInfo(), QStringLiteral("Waypoint saved"));
    EXPECT_EQ(shownDialog<InfoBox>()->pos(), QPoint(300, 100));
}

// During a replay the waypoint key marks where the unit is, never the
// recording's place or time; without a live fix it says so and marks nothing.
TEST_F(WaypointFormTest, CaptureDuringAReplayTakesTheLiveFixOrRefuses)
{
    const auto feed = [](const QByteArray &body) {
        // Each body is passed through nmeaSentence before the processor replays it.
        _gpsProcessor.replaySentence(nmeaSentence(body).constData());
    };
    const QByteArray replayed = "GPRMC,101010,A,4500.000,S,17000.000,E,5.0,84.4,150619,,,A";

    _gpsProcessor.setReplaying(true); // no live fix before it
    feed(replayed);
    // With no live fix, the capture opens no edit and shows the no-live-fix message.
    mapSystem.captureWaypoint();
    EXPECT_EQ(shownDialog<WaypointEdit>(), nullptr);
    EXPECT_EQ(shownInfo(), MapSystem::noLiveFixMessage());
    _gpsProcessor.setReplaying(false);

    // A live sentence fed before replay starts gives the processor a live fix.
    feed("GPRMC,123519,A,4807.038,N,01131.000,E,5.0,84.4,010324,,,A");
    // The replayed sentence then carries a different place, 45 S 170 E, and its own date.
    _gpsProcessor.setReplaying(true);
    feed(replayed);
    mapSystem.captureWaypoint();
    auto *edit = shownDialog<WaypointEdit>();
    ASSERT_NE(edit, nullptr);
    // 4807.038 N is 48 + 7.038/60 = 48.1173 degrees, 481173000 units; 01131.000 E is 11 + 31/60
    // degrees, about 115166666.
    EXPECT_NEAR(edit->waypoint().lat, 481173000, 2); // the live fix, not 45° S
    EXPECT_NEAR(edit->waypoint().lon, 115166666, 2);
    EXPECT_EQ(edit->waypoint().getName(), QStringLiteral("Waypoint 0")) << "not the replay's time";
    edit->closeDialog(Cancelled);
    _gpsProcessor.setReplaying(false);
}

TEST_F(WaypointFormTest, ExportAndImportOnTheCard)
{
    form.show();
    click("pushButtonExportToCard");
    // Waits for the card work so its message is present before it is read.
    form.waitForCardWork();
    // With no card the export only reports it.
    EXPECT_EQ(shownInfo(), QStringLiteral("No card inserted."));

    CardSlot::insertAndMount();
    add(QStringLiteral("Alpha"));
    add(QStringLiteral("Beta"));
    {
        // The route lives in its own block so it is written back and destroyed before the export
        // reads its file.
        Route route;
        ASSERT_EQ(route.initialize(Route::UserRoute, QStringLiteral("Bay")), Route::Done);
        tm time {};
        time.tm_year = 121;
        time.tm_mday = 18;
        RouteData point {};
        for (int i = 0; i < 3; ++i) {
            // Three points 1000 units (1e-4 degree) apart in latitude.
            point.lat = 455000000 + i * 1000;
            point.lon = -932500000;
            ASSERT_EQ(route.logData(point, time), Route::Done);
        }
        // Writes the logged points to the route file so the export finds them.
        ASSERT_EQ(route.writeBackSegment(), Route::Done);
    }
    _Overlay()->hideAllDialogs();
    click("pushButtonExportToCard");
    form.waitForCardWork();
    // The message counts waypoints and routes exported.
    EXPECT_EQ(shownInfo(), QStringLiteral("Exported to the card: waypoints 2, routes 1."));
    const QString folder = GpxFile::cardFolder();
    // Waypoints go to one file and each route to a file named after it.
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/waypoints.gpx")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Bay.gpx")));

    // Back from the card into an emptied set.
    set().deleteWaypoint(QStringLiteral("Alpha"));
    set().deleteWaypoint(QStringLiteral("Beta"));
    set().performDeletions();
    // The set is emptied so the import's count can be checked from zero.
    ASSERT_EQ(set().waypointsCount(), 0);
    _Overlay()->hideAllDialogs();
    click("pushButtonImportFromCard");
    form.waitForCardWork();
    // Only the start of the message is checked, the waypoint count; the rest may vary.
    EXPECT_TRUE(shownInfo().startsWith(QStringLiteral("Imported from the card: waypoints 2,")))
        << shownInfo().toStdString();
    // The button's text is back to its idle form once the work ends.
    EXPECT_EQ(form.findChild<QPushButton *>(QStringLiteral("pushButtonImportFromCard"))->text(),
              QStringLiteral("Import from card"))
        << "the progress is gone";
    EXPECT_EQ(set().waypointsCount(), 2);
    // Two names and no placeholder in the list.
    EXPECT_EQ(combo("comboBoxWaypoints")->count(), 2);

    // A broken file is reported, the rest still comes in.
    QFile broken(folder + QStringLiteral("/broken.gpx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Unclosed XML, so the file cannot be parsed.
    broken.write("<gpx><wpt lat=\"1\"");
    broken.close();
    _Overlay()->hideAllDialogs();
    click("pushButtonImportFromCard");
    form.waitForCardWork();
    // The import still reports at its end that some files failed.
    EXPECT_TRUE(shownInfo().endsWith(QStringLiteral("Some files could not be read.")))
        << shownInfo().toStdString();
}

TEST_F(WaypointFormTest, KeypadsTypeWithTheKeys)
{
    auto *keypad = new UserKeypad;
    keypad->setText(QStringLiteral("Ab"));
    _Overlay()->showDialog(keypad, QPoint(), nullptr);
    // Shown with a null point, the keypad takes its own place; its bottom-right pixel must stay
    // within 799 by 479.
    EXPECT_EQ(keypad->pos(), QPoint(50, 340));
    EXPECT_LE(keypad->geometry().bottom(), 479);
    EXPECT_LE(keypad->geometry().right(), 799);
    QWidget *first = keypad->currentWidget();
    ASSERT_NE(first, nullptr);
    // Typing goes through the focused key widget; F4 moves focus, so F12 then types a different
    // letter.
    QTest::keyClick(first, Qt::Key_F12); // "Q"
    QTest::keyClick(keypad, Qt::Key_F4);
    QTest::keyClick(keypad->currentWidget(), Qt::Key_F12); // "W"
    // F6 adds a space and F5 erases it, so the text ends in "QW".
    QTest::keyClick(keypad, Qt::Key_F6); // space
    QTest::keyClick(keypad, Qt::Key_F5); // back
    EXPECT_EQ(keypad->modifiedText(), QStringLiteral("AbQW"));
    // The text given to setText is kept apart from the typed text.
    EXPECT_EQ(keypad->originalText(), QStringLiteral("Ab"));
    keypad->setMode(UserKeypad::Digits);
    // "&" types itself, not a shortcut mark.
    const auto keys = keypad->findChildren<QPushButton *>();
    const auto ampersand = std::find_if(keys.begin(), keys.end(), [](QPushButton *key) {
        // Qt shows a literal ampersand when the text holds "&&".
        return key->text() == QStringLiteral("&&");
    });
    ASSERT_NE(ampersand, keys.end());
    (*ampersand)->click();
    EXPECT_EQ(keypad->modifiedText(), QStringLiteral("AbQW&"));
    // Forty more characters are typed but the text stops at the keypad's maximum length.
    for (int i = 0; i < 40; ++i)
        keypad->type(QStringLiteral("x"));
    EXPECT_EQ(keypad->modifiedText().size(), TextKeypad::defaultMaxLength);
    // F10 closes the keypad, so none is found in the layer.
    QTest::keyClick(keypad, Qt::Key_F10);
    EXPECT_EQ(shownDialog<UserKeypad>(), nullptr);

    auto *coordinates = new WaypointKeypad(WaypointKeypad::Longitude);
    _Overlay()->showDialog(coordinates, QPoint(), nullptr);
    // The coordinate keypad has its own place and must fit in the same bounds.
    EXPECT_EQ(coordinates->pos(), QPoint(130, 340));
    EXPECT_LE(coordinates->geometry().bottom(), 479);
    EXPECT_LE(coordinates->geometry().right(), 799);
    QStringList texts;
    for (QPushButton *key : coordinates->findChildren<QPushButton *>())
        texts << key->text();
    // A longitude keypad offers E and W but not N.
    EXPECT_TRUE(texts.contains(QStringLiteral("E")) && texts.contains(QStringLiteral("W")));
    EXPECT_FALSE(texts.contains(QStringLiteral("N")));
}
