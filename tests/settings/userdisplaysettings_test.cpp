/*
 * Checks the numbered layout slots, which save and recall the set of visible views through the
 * global `_userSettings`. Each test starts and ends at the defaults. It then changes views and
 * saves, recalls or only selects a slot, and compares the flags as a list in View order. A slot
 * that holds nothing recalls the default arrangement, and an index above 3 maps to the slot 0 file
 * for both naming and saving.
 */
#include "settings/userdisplaysettings.h"

#include "settings/usersettings.h"
#include "support/sandbox.h"

#include <QSignalSpy>

namespace {
// The layout slots act on the global settings, as the display menu does.
class LayoutSlotTest : public SandboxTest
{
protected:
    // The global outlives each test, so it is reset on entry and again on exit, and no test starts
    // from views that another test left behind.
    LayoutSlotTest() { _userSettings.loadDefaults(); }
    ~LayoutSlotTest() override { _userSettings.loadDefaults(); }

    // Inverting every flag means a recall has to change each of them back. Passing false sets each
    // flag without asking for a relayout.
    static void invertAllViews()
    {
        for (int v = 0; v < UserSettings::ViewCount; ++v) {
            const auto view = UserSettings::View(v);
            _userSettings.setViewVisible(view, !_userSettings.viewVisible(view), false);
        }
    }
    static QList<bool> views()
    {
        QList<bool> flags;
        for (int v = 0; v < UserSettings::ViewCount; ++v)
            flags << _userSettings.viewVisible(UserSettings::View(v));
        return flags;
    }
};

// One entry per view in View order, the same order views() reads them in.
const QList<bool> defaultViews { true, true,  false, false, false, true,
                                 true, false, true,  true,  false };
} // namespace

TEST_F(LayoutSlotTest, NeverSavedSlotRecallsTheDefaultArrangement)
{
    invertAllViews();
    QSignalSpy mapOnly(&_userSettings, &UserSettings::signalShowMapOnly);
    QSignalSpy layout(&_userSettings, &UserSettings::signalLayoutChanged);

    // Slot 2 holds nothing, so Recall applies the defaults, which include map-only off.
    _userSettings.setUserLayout(2, UserDisplaySettings::Recall);

    EXPECT_EQ(views(), defaultViews);
    EXPECT_EQ(_userSettings.userLayout(), 2);
    ASSERT_EQ(mapOnly.count(), 1);
    EXPECT_FALSE(mapOnly.at(0).at(0).toBool());
    // One relayout for the whole slot, not one per flag.
    EXPECT_EQ(layout.count(), 1);
}

TEST_F(LayoutSlotTest, SavedSlotRoundTripsAndLeavesOtherSlotsAlone)
{
    _userSettings.setChartVisible(true, false);
    _userSettings.setFlasherVisible(false, false);
    _userSettings.setShowMapOnly(true, false);
    const QList<bool> saved = views();
    // Save stores the current flags, map-only included, in slot 1. Inverting them afterwards shows
    // that the recall really brings them back.
    _userSettings.setUserLayout(1, UserDisplaySettings::Save);

    invertAllViews();
    _userSettings.setUserLayout(1, UserDisplaySettings::Recall);
    EXPECT_EQ(views(), saved);

    _userSettings.setUserLayout(3, UserDisplaySettings::Recall);
    EXPECT_EQ(views(), defaultViews);
}

TEST_F(LayoutSlotTest, SelectingASlotOnlyStoresItsIndex)
{
    invertAllViews();
    const QList<bool> before = views();
    _userSettings.setUserLayout(3, UserDisplaySettings::SelectOnly);
    EXPECT_EQ(_userSettings.userLayout(), 3);
    EXPECT_EQ(views(), before);
}

TEST_F(LayoutSlotTest, SlotFilesAreNamedPerSlotAndOutOfRangeMeansSlotZero)
{
    const std::pair<unsigned, const char *> cases[] = {
        { 0, "Ordo_GPS_Display0" }, { 1, "Ordo_GPS_Display1" }, { 2, "Ordo_GPS_Display2" },
        { 3, "Ordo_GPS_Display3" }, { 4, "Ordo_GPS_Display0" }, { 7, "Ordo_GPS_Display0" },
    };
    for (const auto &[index, application] : cases) {
        const auto settings = UserDisplaySettings::getIndexedSettings(index);
        EXPECT_EQ(settings->organizationName(), QStringLiteral("Fenwold"));
        EXPECT_EQ(settings->applicationName(), QLatin1String(application)) << index;
    }
}

TEST_F(LayoutSlotTest, SlotSevenSavesIntoSlotZero)
{
    _userSettings.setGaugePanelVisible(false, false);
    // Following the naming above, index 7 saves into slot 0, so recalling slot 0 hides the gauge
    // panel again.
    _userSettings.setUserLayout(7, UserDisplaySettings::Save);
    _userSettings.setGaugePanelVisible(true, false);
    _userSettings.setUserLayout(0, UserDisplaySettings::Recall);
    EXPECT_FALSE(_userSettings.gaugePanelVisible());
}
