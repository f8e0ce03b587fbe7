/*
 * Checks LayoutManager on the 800x480 panel. Each test writes visibility flags into the global
 * _userSettings, runs updateLayout() and reads the Layout record's column widths, centres and
 * modes. Harness swaps the busy timer for a counter and counts signalLayout emissions, so a busy
 * period ends only when a test calls clearBusy(). Its destructor writes the default flags back, so
 * one test's settings never reach the next. Checkboxes with set object names stand in for the
 * menu, and the tests expect the manager to find and update them by those names.
 */
#include "display/layoutmanager.h"
#include "settings/usersettings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QWidget>

#include <vector>

namespace {

using V = LayoutManager::Visibility;

// Starts from V()'s defaults, clears six flags, then sets the one the member pointer names. Chart,
// the zooms, waterTemperature and showMapOnly keep their defaults, so the flasher-alone
// expectations hold only while those defaults are off.
V only(bool V::*flag)
{
    V v;
    v.flasher = v.verticalFlasher = v.gpsMap = v.gaugePanel = v.coneAngle = false;
    v.sonarMapSplit = false;
    v.*flag = true;
    return v;
}

// Puts the visibility flags into the user settings (without a relayout).
void applyVisibility(const V &v)
{
    // _userSettings is shared by every test. The false second argument writes a flag without
    // asking for a relayout, so nothing is computed until updateLayout().
    UserSettings &s = _userSettings;
    s.setFlasherVisible(v.flasher, false);
    s.setVerticalFlasherVisible(v.verticalFlasher, false);
    s.setVerticalFlasherZoomVisible(v.verticalFlasherZoom, false);
    s.setChartVisible(v.chart, false);
    s.setChartZoomVisible(v.chartZoom, false);
    s.setGpsMapVisible(v.gpsMap, false);
    s.setGaugePanelVisible(v.gaugePanel, false);
    s.setWaterTemperatureVisible(v.waterTemperature, false);
    s.setConeAngleVisible(v.coneAngle, false);
    s.setSonarMapSplit(v.sonarMapSplit, false);
    s.setShowMapOnly(v.showMapOnly, false);
}

// A manager whose busy period is run by hand, counting layouts; the user
// settings get their default flags back afterwards.
struct Harness
{
    LayoutManager manager;
    // Counts how often the manager started its busy timer; lastTimerMs keeps the duration of the
    // last start.
    int timerStarts = 0;
    int lastTimerMs = 0;
    // Counts signalLayout emissions, one per computed layout.
    int layouts = 0;

    // The lambdas capture this, so the Harness has to stay where it was built. The timer lambda
    // only records and never fires, which leaves the end of each busy period to clearBusy().
    explicit Harness(const V &visibility = V())
    {
        applyVisibility(visibility);
        manager.setBusyTimer([this](int ms) {
            ++timerStarts;
            lastTimerMs = ms;
        });
        QObject::connect(&manager, &LayoutManager::signalLayout, [this](Layout &) { ++layouts; });
    }
    // Restoring V() here keeps the 2048 harnesses of the combination test, and the single tests,
    // independent of each other's flags.
    ~Harness() { applyVisibility(V()); }
};

} // namespace

TEST(LayoutManager, FlasherAloneIsBigAndFillsThePanel)
{
    Harness h(only(&V::flasher));
    const Layout &l = h.manager.updateLayout();
    EXPECT_EQ(l.flasherMode, 2);
    EXPECT_EQ(l.flasherX, 403); // 3-pixel margin + 800 / 2
    EXPECT_EQ(l.flasherY, 240);
    EXPECT_EQ(l.gaugesMode, 0);
    EXPECT_EQ(l.sonarWidth, 800);
    EXPECT_EQ(l.mapWidth, 0);
    EXPECT_EQ(l.mapAreaWidth, 0);
    EXPECT_EQ(l.coneAngleVisible, 1);
    EXPECT_EQ(l.screenWidth, 800);
    EXPECT_EQ(l.screenHeight, 480);
}

TEST(LayoutManager, BigFlasherWithGaugesGetsAGaugeColumn)
{
    V v = only(&V::flasher);
    v.gaugePanel = true;
    Harness h(v);
    const Layout &l = h.manager.updateLayout();
    // 458 + 126 and 90 + 126.
    EXPECT_EQ(l.flasherMode, 2);
    EXPECT_EQ(l.flasherX, 295);
    EXPECT_EQ(l.flasherY, 240);
    // With the gauge panel beside a big flasher, the gauges take mode 2, a column of their own at
    // y 200, instead of sitting below the flasher.
    EXPECT_EQ(l.gaugesMode, 2);
    EXPECT_EQ(l.gaugesX, 695);
    EXPECT_EQ(l.gaugesY, 200);
}

TEST(LayoutManager, ChartFlasherAndMapWithSplitShareTheRest)
{
    // Worked split: the flasher shares the panel with the chart, so it is the small 400-wide one
    // (mode 1), and the 400 pixels left go to two flexible columns. A half-panel map would need
    // 400 + 20 for the chart, more than 400, so both get 200. The chart is centred at 100, the
    // flasher at 200 + 200 and the map at 600 + 100.
    V v = only(&V::chart);
    v.flasher = v.gpsMap = v.sonarMapSplit = true;
    Harness h(v);
    // The checkbox is parented to menu, which frees it. Tristate lets the manager report a split
    // that was asked for but not granted as PartiallyChecked.
    QWidget menu;
    auto *split = new QCheckBox(&menu);
    split->setObjectName("checkBoxSonarMapSplit");
    split->setTristate(true);
    int toggles = 0;
    QObject::connect(split, &QCheckBox::stateChanged, [&toggles](int) { ++toggles; });

    const Layout &l = h.manager.updateLayout();
    // 400 left for two flexible columns: too little for a half-panel map.
    EXPECT_EQ(l.chartVisible, 1);
    EXPECT_EQ(l.chartWidth, 200);
    EXPECT_EQ(l.chartHeight, 480);
    EXPECT_EQ(l.chartX, 100);
    EXPECT_EQ(l.chartY, 240);
    EXPECT_EQ(l.flasherMode, 1);
    EXPECT_EQ(l.flasherX, 400);
    EXPECT_EQ(l.flasherY, 200);
    EXPECT_EQ(l.mapVisible, 1);
    EXPECT_EQ(l.mapWidth, 200);
    EXPECT_EQ(l.mapX, 700);
    EXPECT_EQ(l.sonarWidth, 600);
    EXPECT_EQ(l.mapAreaWidth, 200);
    EXPECT_EQ(split->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(toggles, 0); // set with its signals blocked
}

TEST(LayoutManager, MapGetsHalfThePanelWhenThereIsRoom)
{
    // Here the half-panel map fits: the 120-wide bar flasher leaves 680, and 400 + 20 ≤ 680. So
    // the map gets 400 centred at 600, the chart the remaining 280 centred at 140, and the bar
    // flasher sits at 280 + 60. The split box then reads Checked.
    V v = only(&V::chart);
    v.gpsMap = v.sonarMapSplit = true;
    v.verticalFlasher = true;
    Harness h(v);
    QWidget menu;
    auto *split = new QCheckBox(&menu);
    split->setObjectName("checkBoxSonarMapSplit");
    split->setTristate(true);
    const Layout &l = h.manager.updateLayout();
    // Chart 680 - 400 = 280 after the 120-wide bar flasher, map 400.
    EXPECT_EQ(l.chartWidth, 280);
    EXPECT_EQ(l.chartX, 140);
    EXPECT_EQ(l.verticalFlasherX, 340);
    EXPECT_EQ(l.verticalFlasherMode, 1);
    EXPECT_EQ(l.mapWidth, 400);
    EXPECT_EQ(l.mapX, 600);
    EXPECT_EQ(l.sonarWidth, 400);
    EXPECT_EQ(split->checkState(), Qt::Checked);
}

TEST(LayoutManager, DefaultScreen)
{
    // Default flags: the bar flasher is 120 wide, centred at 3 + 60. The small flasher is 400
    // wide, centred at 3 + 120 + 200 = 323, with the gauges under it (mode 1) at its x. The map's
    // 280 are centred at 3 + 520 + 140 = 663.
    Harness h;
    const Layout &l = h.manager.updateLayout();
    // Bar flasher 120 and flasher 400 fixed, the map takes the other 280.
    EXPECT_EQ(l.verticalFlasherMode, 1);
    EXPECT_EQ(l.verticalFlasherX, 63);
    EXPECT_EQ(l.verticalFlasherY, 240);
    EXPECT_EQ(l.flasherMode, 1);
    EXPECT_EQ(l.flasherX, 323);
    EXPECT_EQ(l.flasherY, 200);
    EXPECT_EQ(l.gaugesMode, 1);
    EXPECT_EQ(l.gaugesX, 323);
    EXPECT_EQ(l.gaugesY, 437);
    EXPECT_EQ(l.mapWidth, 280);
    EXPECT_EQ(l.mapX, 663);
    EXPECT_EQ(l.sonarWidth, 520);
}

TEST(LayoutManager, MapOnlyHandsTheWholePanelToTheChartViewer)
{
    V v; // everything else stays on but is overridden
    v.showMapOnly = true;
    // gpsMap is off, yet map-only still shows the map; the combination test expects mapVisible
    // whenever showMapOnly or gpsMap is set.
    v.gpsMap = false;
    Harness h(v);
    QWidget container;
    container.setGeometry(0, 0, 520, 480);
    int dirty = 0;
    QRect mapRect;
    // The split targets are the sonar container, a callback counted as dirty and one that receives
    // the map's rectangle. Under map-only the container is shrunk to a 1x1 rectangle at the
    // bottom-left corner and the map gets the full 800x480.
    h.manager.setSplitTargets(
        { &container, [&dirty] { ++dirty; }, [&mapRect](const QRect &r) { mapRect = r; } });
    const Layout &l = h.manager.updateLayout();
    EXPECT_EQ(LayoutManager::statusFor(v), unsigned(LayoutManager::Map));
    EXPECT_EQ(l.mapWidth, 800);
    EXPECT_EQ(l.mapX, 400);
    EXPECT_EQ(l.sonarWidth, 0);
    EXPECT_EQ(l.flasherMode + l.verticalFlasherMode + l.gaugesMode, 0);
    EXPECT_EQ(container.geometry(), QRect(0, 479, 1, 1));
    EXPECT_EQ(mapRect, QRect(0, 0, 800, 480));
    EXPECT_EQ(dirty, 1);

    // Back to the default screen: the container gets the sonar part.
    applyVisibility(V());
    // The first updateLayout() started a busy period. Ending it with nothing pending lets the next
    // call compute, instead of returning the old record.
    h.manager.clearBusy();
    h.manager.updateLayout();
    // Back on the defaults, the container takes the 520-wide sonar part and the map the 280 to its
    // right; dirty has been called once per layout computed here.
    EXPECT_EQ(container.geometry(), QRect(0, 0, 520, 480));
    EXPECT_EQ(mapRect, QRect(520, 0, 280, 480));
    EXPECT_EQ(dirty, 2);
}

TEST(LayoutManager, EveryPanelOffBringsTheFlasherBack)
{
    QWidget menu;
    auto *flasherBox = new QCheckBox(&menu);
    flasherBox->setObjectName("checkBoxFlasherOnOff");
    // Water temperature and cone angle alone are no panel of their own.
    for (bool extras : { false, true }) {
        V v = only(&V::flasher);
        v.flasher = false;
        v.waterTemperature = v.coneAngle = extras;
        Harness h(v);
        flasherBox->setCheckState(Qt::Unchecked);
        const Layout &l = h.manager.updateLayout();
        // The forced flasher is written back into the settings, not only into the record.
        EXPECT_TRUE(LayoutManager::visibility().flasher);
        EXPECT_EQ(flasherBox->checkState(), Qt::Checked);
        EXPECT_EQ(l.flasherMode, 2);
        EXPECT_EQ(l.flasherX, 403);
    }
}

TEST(LayoutManager, RequestsWithinTheBusyPeriodRunOnceAtItsEnd)
{
    Harness h;
    // The first layout starts a 1200 ms busy period through the hooked timer.
    h.manager.updateLayout();
    EXPECT_EQ(h.layouts, 1);
    EXPECT_EQ(h.timerStarts, 1);
    EXPECT_EQ(h.lastTimerMs, 1200);
    EXPECT_TRUE(h.manager.busy());

    // Two more requests inside the period: the record they see is the old one.
    V v = only(&V::flasher);
    applyVisibility(v);
    // The flags already ask for the big flasher only, but the call returns the stored default
    // record, whose bar flasher is still on, and only marks a request pending.
    EXPECT_EQ(h.manager.updateLayout().verticalFlasherMode, 1);
    h.manager.updateLayout();
    EXPECT_EQ(h.layouts, 1);
    EXPECT_TRUE(h.manager.pending());

    // End of the period: exactly one more computation, which starts a new one.
    h.manager.clearBusy();
    EXPECT_EQ(h.layouts, 2);
    EXPECT_EQ(h.timerStarts, 2);
    EXPECT_FALSE(h.manager.pending());
    EXPECT_EQ(h.manager.layout().flasherMode, 2);

    // Nothing pending: the period just ends.
    h.manager.clearBusy();
    EXPECT_EQ(h.layouts, 2);
    EXPECT_FALSE(h.manager.busy());
}

TEST(LayoutManager, ComputedWhenTheUnitBecomesReady)
{
    Harness h;
    // Before Ready nothing is computed, and layout() still compares equal to a default-constructed
    // Layout.
    h.manager.slotAppState(AppState::Initialize);
    EXPECT_EQ(h.layouts, 0);
    EXPECT_EQ(h.manager.layout(), Layout());
    h.manager.slotAppState(AppState::Ready);
    EXPECT_EQ(h.layouts, 1);
    EXPECT_EQ(h.manager.layout().screenWidth, 800);
}

TEST(LayoutManager, EveryCombinationOfTheVisibilityFlags)
{
    bool V::*const flags[11]
        = { &V::flasher,   &V::verticalFlasher, &V::verticalFlasherZoom, &V::chart,
            &V::chartZoom, &V::gpsMap,          &V::gaugePanel,          &V::waterTemperature,
            &V::coneAngle, &V::sonarMapSplit,   &V::showMapOnly };
    // Bit i of the loop counter sets flags[i], so the 1u << 11 = 2048 values cover every
    // combination. The expectations below derive each result from the flags, independently of the
    // manager.
    for (unsigned bits = 0; bits < (1u << 11); ++bits) {
        V v;
        for (int i = 0; i < 11; ++i)
            v.*flags[i] = bits & (1u << i);
        Harness h(v);
        const Layout l = h.manager.updateLayout();
        const V &used = LayoutManager::visibility();
        SCOPED_TRACE(testing::Message() << "flags " << bits);

        const bool mapOnly = v.showMapOnly;
        // No panel means none of the seven panel flags is on. waterTemperature, coneAngle and
        // sonarMapSplit do not count, and map-only never counts as no panel.
        const bool noPanel = !mapOnly && !v.flasher && !v.verticalFlasher && !v.verticalFlasherZoom
            && !v.chart && !v.chartZoom && !v.gpsMap && !v.gaugePanel;
        const bool flasher = !mapOnly && (v.flasher || noPanel);
        // used reads the settings after the layout: the flasher flag is on exactly when it was
        // asked for or forced back.
        EXPECT_EQ(used.flasher, v.flasher || noPanel);

        // Each panel is shown exactly when its setting asks for it.
        EXPECT_EQ(l.flasherMode != 0, flasher);
        EXPECT_EQ(l.verticalFlasherMode != 0, !mapOnly && v.verticalFlasher);
        EXPECT_EQ(l.zoomVerticalFlasherVisible, int(!mapOnly && v.verticalFlasherZoom));
        EXPECT_EQ(l.chartVisible, int(!mapOnly && v.chart));
        EXPECT_EQ(l.zoomChartMode != 0, !mapOnly && v.chartZoom);
        EXPECT_EQ(l.mapVisible, int(mapOnly || v.gpsMap));
        EXPECT_EQ(l.gaugesMode != 0, !mapOnly && v.gaugePanel);
        EXPECT_EQ(l.coneAngleVisible, 1);

        // Modes that depend on the neighbours.
        const bool otherSonar
            = !mapOnly && (v.verticalFlasher || v.verticalFlasherZoom || v.chart || v.chartZoom);
        if (flasher) {
            EXPECT_EQ(l.flasherMode, otherSonar ? 1 : 2);
        }
        if (l.verticalFlasherMode) {
            EXPECT_EQ(l.verticalFlasherMode, v.verticalFlasherZoom ? 2 : 1);
        }
        if (l.zoomChartMode) {
            EXPECT_EQ(l.zoomChartMode, v.chart ? 3 : 1);
        }
        // Gauges in mode 1 sit under a small flasher, at its x and at y 437. In mode 2 they are
        // their own column at y 200, beside a flasher that is not small.
        if (l.gaugesMode == 1) {
            EXPECT_EQ(l.flasherMode, 1);
            EXPECT_EQ(l.gaugesX, l.flasherX);
            EXPECT_EQ(l.gaugesY, 437);
        } else if (l.gaugesMode == 2) {
            EXPECT_NE(l.flasherMode, 1);
            EXPECT_EQ(l.gaugesY, 200);
        }

        // Columns run left to right in a fixed order, inside the panel.
        const int xs[] = { l.chartVisible ? l.chartX : -1,
                           l.zoomChartMode ? l.zoomChartX : -1,
                           l.verticalFlasherMode ? l.verticalFlasherX : -1,
                           l.flasherMode ? l.flasherX : -1,
                           l.zoomVerticalFlasherVisible ? l.zoomVerticalFlasherX : -1,
                           l.gaugesMode == 2 ? l.gaugesX : -1,
                           l.mapVisible ? l.mapX : -1 };
        int previous = 0;
        for (int x : xs) {
            if (x < 0)
                continue;
            EXPECT_GT(x, previous);
            EXPECT_LT(x, 803);
            previous = x;
        }

        // The panel is shared out whole: the sonar window and the map
        // together are the panel's width, and a last flexible column ends at
        // the right edge (give or take the integer division and the margin).
        EXPECT_EQ(l.sonarWidth + l.mapWidth, 800);
        EXPECT_EQ(l.mapAreaWidth, l.mapWidth);
        if (l.mapVisible) {
            // The right edge is centre minus half plus width; the default map gives 663 - 140 +
            // 280 = 803.
            const int right = l.mapX - l.mapWidth / 2 + l.mapWidth;
            EXPECT_GE(right, 797);
            EXPECT_LE(right, 803);
        }
        const int flexible = l.chartVisible + (l.zoomChartMode != 0) + l.mapVisible;
        // Fixed widths: bar flasher 120, small flasher 400, big flasher 458, zoom bar flasher 120
        // and gauge column 90. The chart, zoom chart and map share what remains.
        const int fixedSum = (l.verticalFlasherMode ? 120 : 0)
            + (l.flasherMode == 1       ? 400
                   : l.flasherMode == 2 ? 458
                                        : 0)
            + (l.zoomVerticalFlasherVisible ? 120 : 0) + (l.gaugesMode == 2 ? 90 : 0);
        if (flexible > 0) {
            const int flexibleSum = l.chartWidth + l.zoomChartWidth + l.mapWidth;
            // Integer division may drop up to flexible - 1 pixels: 400 over three columns is 133
            // each, 399 in all.
            EXPECT_GE(fixedSum + flexibleSum, 800 - (flexible - 1));
            EXPECT_LE(fixedSum + flexibleSum, 800);
            // The half-panel map whenever the split asks for it and leaves
            // the other flexible columns 20 pixels each.
            const bool half = v.sonarMapSplit && l.mapVisible && flexible >= 2
                && 400 + 20 * (flexible - 1) <= 800 - fixedSum;
            if (half) {
                EXPECT_EQ(l.mapWidth, 400);
            } else {
                EXPECT_EQ(l.mapWidth, l.mapVisible ? (800 - fixedSum) / flexible : 0);
            }
        }
    }
}

TEST(LayoutManager, RelaysWhenTheSettingsAskFromConnectSlotsOn)
{
    Harness h;
    // Before ConnectSlots, a write asking for a relayout computes nothing. Afterwards the same
    // write computes one layout, while a write with false asks for none.
    _userSettings.setChartVisible(true, true);
    EXPECT_EQ(h.layouts, 0);
    h.manager.slotAppState(AppState::ConnectSlots);
    _userSettings.setChartVisible(true, true);
    EXPECT_EQ(h.layouts, 1);
    EXPECT_EQ(h.manager.layout().chartVisible, 1);
    _userSettings.setChartVisible(false, false); // no relayout asked
    EXPECT_EQ(h.layouts, 1);
}
