/*
 * Computes the screen layout and applies it. The user settings are read into a Visibility, and
 * statusFor turns that into panel flags; autoLayoutStatus turns the flasher back on when no column
 * panel is left. compute then lays the flags out as left-to-right columns in one Layout record.
 * updateLayout runs this chain at most once per busy period, and a request made inside that period
 * sets a pending flag that clearBusy turns into one more update. Each update also sets the split
 * check box, resizes the sonar container, gives the map its rectangle and emits signalLayout.
 */
#include "display/layoutmanager.h"

#include "hardware/lcd.h"
#include "settings/usersettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

#include <cstring>

// operator== compares raw bytes, which is only correct while every field is an int and the struct
// has no padding.
static_assert(sizeof(Layout) == 32 * sizeof(int), "Layout is a record of 32 integers");

bool Layout::operator==(const Layout &other) const
{
    return std::memcmp(this, &other, sizeof(Layout)) == 0;
}

namespace {

// One layout column: a PanelFlag, its width in panel pixels, and whether that width is a constant
// or a share of what the fixed columns leave.
struct Column
{
    unsigned kind;
    int width;
    bool fixed;
};

// A check box of the main menu, when the menu exists.
QCheckBox *menuCheckBox(const char *name)
{
    // With only a core application there are no widgets, so callers skip the menu update.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    const QString objectName = QString::fromLatin1(name);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *box = top->findChild<QCheckBox *>(objectName))
            return box;
    }
    return nullptr;
}

} // namespace

LayoutManager::LayoutManager()
{
    // The manager is the timer's context object, so a pending clearBusy is dropped if the manager
    // is destroyed first.
    m_startBusyTimer = [this](int ms) { QTimer::singleShot(ms, this, &LayoutManager::clearBusy); };
    connect(&_AppState, &AppState::signalAppState, this, &LayoutManager::slotAppState);
}

void LayoutManager::slotAppState(AppState::RunState state)
{
    switch (state) {
    case AppState::ConnectSlots:
        connect(
            &_userSettings, &UserSettings::signalLayoutChanged, this, [this] { updateLayout(); },
            Qt::UniqueConnection);
        break;
    case AppState::Ready:
        // The first layout is computed once the application reports Ready.
        updateLayout();
        break;
    default:
        break;
    }
}

LayoutManager::Visibility LayoutManager::visibility()
{
    const UserSettings &s = _userSettings;
    Visibility v;
    v.flasher = s.flasherVisible();
    v.verticalFlasher = s.verticalFlasherVisible();
    v.verticalFlasherZoom = s.verticalFlasherZoomVisible();
    v.chart = s.chartVisible();
    v.chartZoom = s.chartZoomVisible();
    v.gpsMap = s.gpsMapVisible();
    v.gaugePanel = s.gaugePanelVisible();
    v.waterTemperature = s.waterTemperatureVisible();
    v.coneAngle = s.coneAngleVisible();
    v.sonarMapSplit = s.sonarMapSplit();
    v.showMapOnly = s.showMapOnly();
    return v;
}

unsigned LayoutManager::statusFor(const Visibility &v)
{
    // Map only overrides every other setting: the flags are just Map, so the map takes the full
    // width.
    if (v.showMapOnly)
        return Map;
    unsigned flags = 0;
    flags |= v.chart ? MainChart : 0u;
    flags |= v.chartZoom ? ZoomChart : 0u;
    flags |= v.gpsMap ? Map : 0u;
    flags |= v.verticalFlasher ? VerticalFlasher : 0u;
    flags |= v.verticalFlasherZoom ? ZoomVerticalFlasher : 0u;
    flags |= v.flasher ? Flasher : 0u;
    flags |= v.gaugePanel ? GaugePanel : 0u;
    flags |= v.waterTemperature ? WaterTemperature : 0u;
    flags |= v.coneAngle ? ConeAngle : 0u;
    return flags;
}

unsigned LayoutManager::autoLayoutStatus()
{
    unsigned flags = statusFor(visibility());
    // The water temperature and the cone angle live in the gauge panel, so
    // with no panel left the screen would be empty: bring the flasher back.
    if ((flags & columnPanels) == 0) {
        _userSettings.setFlasherVisible(true, true);
        if (QCheckBox *box = menuCheckBox("checkBoxFlasherOnOff")) {
            // Signals are blocked so that checking the box does not run its handlers again. The
            // previous blocking state is restored, not assumed to be false.
            const bool blocked = box->blockSignals(true);
            box->setCheckState(Qt::Checked);
            box->blockSignals(blocked);
        }
        flags = statusFor(visibility());
    }
    return flags;
}

Layout LayoutManager::compute(unsigned flags, bool sonarMapSplit, QSize panel)
{
    Layout out;
    const int W = panel.width();
    const int H = panel.height();

    Column columns[7];
    int count = 0;
    const unsigned sonarViews
        = MainChart | ZoomChart | VerticalFlasher | ZoomVerticalFlasher | Flasher;
    const bool hasFlasher = flags & Flasher;
    // The flasher is big when it is the only sonar view. Only then, or with no flasher at all, do
    // the gauges get a column; next to a normal flasher they form a row under it.
    const bool bigFlasher = hasFlasher && (flags & sonarViews) == Flasher;
    if (flags & MainChart)
        columns[count++] = { MainChart, 0, false };
    if (flags & ZoomChart)
        columns[count++] = { ZoomChart, 0, false };
    if (flags & VerticalFlasher)
        columns[count++] = { VerticalFlasher, barFlasherWidth, true };
    if (hasFlasher)
        columns[count++] = { Flasher, bigFlasher ? bigFlasherWidth : flasherWidth, true };
    if (flags & ZoomVerticalFlasher)
        columns[count++] = { ZoomVerticalFlasher, barFlasherWidth, true };
    if ((flags & GaugePanel) && (!hasFlasher || bigFlasher))
        columns[count++] = { GaugePanel, gaugeColumnWidth, true };
    if (flags & Map)
        columns[count++] = { Map, 0, false };

    if (count > 0) {
        int fixedCount = 0, fixedSum = 0, flexibleCount = 0;
        bool mapColumn = false;
        for (int i = 0; i < count; ++i) {
            if (columns[i].fixed) {
                ++fixedCount;
                fixedSum += columns[i].width;
            } else {
                ++flexibleCount;
                mapColumn |= columns[i].kind == Map;
            }
        }
        // Example: chart, normal flasher and map on a 1280-wide panel give rest 880. Since 640 +
        // 20 <= 880, the map gets 640 and the chart 240. At 800 wide, rest is 400, the test fails
        // and each gets 200.
        const int rest = W - fixedSum;
        // The half-panel map only when a map column is there to take it;
        // otherwise the other columns would leave that half empty.
        const bool halfMap = flexibleCount >= 2 && mapColumn && sonarMapSplit
            && W / 2 + minSplitShare * (flexibleCount - 1) <= rest;
        for (int i = 0; i < count; ++i) {
            Column &c = columns[i];
            // With only fixed columns, each one also takes an equal share of the leftover, or
            // loses one if rest is negative. Example: bar flasher and flasher on 800 pixels give
            // rest 280 and widths 260 and 540.
            if (flexibleCount == 0)
                c.width += rest / fixedCount;
            else if (c.fixed)
                continue;
            else if (halfMap)
                c.width = c.kind == Map ? W / 2 : (rest - W / 2) / (flexibleCount - 1);
            else
                c.width = rest / flexibleCount;
        }

        // Centres are x plus half the width: a 200-wide chart starting at 0 has its centre at 100.
        int x = columns[0].fixed ? fixedMargin : 0;
        for (int i = 0; i < count; ++i) {
            const Column &c = columns[i];
            const int centre = x + c.width / 2;
            x += c.width;
            switch (c.kind) {
            case MainChart:
                out.chartX = centre;
                out.chartY = H / 2;
                out.chartWidth = c.width;
                out.chartHeight = H;
                out.chartVisible = 1;
                break;
            case ZoomChart:
                out.zoomChartX = centre;
                out.zoomChartY = H / 2;
                out.zoomChartWidth = c.width;
                out.zoomChartHeight = H;
                // 3 when the main chart is to the left of the zoom chart, 1 when the zoom chart is
                // alone.
                out.zoomChartMode = (flags & MainChart) ? 3 : 1;
                break;
            case VerticalFlasher:
                out.verticalFlasherX = centre;
                out.verticalFlasherY = H / 2;
                out.verticalFlasherMode = (flags & ZoomVerticalFlasher) ? 2 : 1;
                break;
            case ZoomVerticalFlasher:
                out.zoomVerticalFlasherX = centre;
                out.zoomVerticalFlasherY = H / 2;
                out.zoomVerticalFlasherVisible = 1;
                break;
            case Flasher:
                out.flasherX = centre;
                if (bigFlasher) {
                    out.flasherY = H / 2;
                    out.flasherMode = 2;
                } else {
                    // A normal flasher sits at a fixed height, and the gauge row is centred under
                    // it at the same x.
                    out.flasherY = flasherCentreY;
                    out.flasherMode = 1;
                    if (flags & GaugePanel) {
                        out.gaugesMode = 1;
                        out.gaugesX = centre;
                        out.gaugesY = gaugesRowY;
                    }
                }
                break;
            case GaugePanel:
                out.gaugesX = centre;
                out.gaugesY = flasherCentreY;
                out.gaugesMode = 2;
                break;
            case Map:
                out.mapX = centre;
                out.mapY = H / 2;
                out.mapWidth = c.width;
                out.mapHeight = H;
                out.mapVisible = 1;
                break;
            }
        }
        out.mapAreaWidth = out.mapVisible ? out.mapWidth : 0;
    }
    out.screenWidth = W;
    out.screenHeight = H;
    // Without a map, mapWidth stays 0 and the sonar gets the whole width. The cone angle is marked
    // visible whatever its flag.
    out.sonarWidth = W - out.mapWidth;
    out.coneAngleVisible = 1;
    return out;
}

const Layout &LayoutManager::updateLayout()
{
    // Inside a busy period the request is only remembered, and the current, possibly stale, record
    // is returned. Any number of such requests collapse into one.
    if (m_busy) {
        m_pending = true;
        return m_layout;
    }
    m_busy = true;
    // The busy period starts before the work, so a request raised while signalLayout is being
    // emitted is deferred too.
    m_startBusyTimer(busyMs);

    const unsigned flags = autoLayoutStatus();
    const Visibility v = visibility();
    m_layout = compute(flags, v.sonarMapSplit, Lcd::size());
    updateSplitCheckBox(flags);
    updateMainWindowSplit();
    emit signalLayout(m_layout);
    return m_layout;
}

void LayoutManager::updateSplitCheckBox(unsigned flags)
{
    if (!(flags & (MainChart | ZoomChart | Map)))
        return;
    if (!_userSettings.sonarMapSplit() || !_userSettings.gpsMapVisible())
        return;
    QCheckBox *box = menuCheckBox("checkBoxSonarMapSplit");
    if (!box)
        return;
    const bool blocked = box->blockSignals(true);
    // Partially checked means the split was asked for but the map got less than half the width,
    // for example 200 of 800.
    box->setCheckState(m_layout.mapWidth < m_layout.screenWidth / 2 ? Qt::PartiallyChecked
                                                                    : Qt::Checked);
    box->blockSignals(blocked);
}

void LayoutManager::updateMainWindowSplit()
{
    const Layout &l = m_layout;
    if (m_targets.sonarContainer) {
        QWidget *container = m_targets.sonarContainer;
        // In map-only mode sonarWidth is 0, and the container is shrunk to one pixel at the bottom
        // left instead of being hidden.
        if (l.sonarWidth > 0) {
            container->setGeometry(0, 0, l.sonarWidth, l.screenHeight);
            container->show();
        } else {
            container->setGeometry(0, l.screenHeight - 1, 1, 1);
        }
    }
    // Any target may be unset, and the QPointer reads null once the container has been destroyed.
    if (m_targets.setSonarLayoutDirty)
        m_targets.setSonarLayoutDirty();
    if (m_targets.showMap)
        m_targets.showMap(QRect(l.sonarWidth, 0, l.mapAreaWidth, l.screenHeight));
}

void LayoutManager::clearBusy()
{
    m_busy = false;
    if (m_pending) {
        m_pending = false;
        // The deferred request runs now and starts a busy period of its own.
        updateLayout();
    }
}
