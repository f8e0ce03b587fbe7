#pragma once

#include "app/appstate.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

// Where every panel of the screen goes: centres in panel pixels (origin top
// left), widths and heights in pixels.
struct Layout
{
    int flasherX = 0;
    int flasherY = 0;
    int flasherMode = 0; // 0 hidden, 1 normal, 2 big (the only sonar view)
    int verticalFlasherX = 0;
    int verticalFlasherY = 0;
    int verticalFlasherMode = 0; // 0 hidden, 1 shown, 2 shown with its zoom bar
    int zoomVerticalFlasherX = 0;
    int zoomVerticalFlasherY = 0;
    int zoomVerticalFlasherVisible = 0;
    int chartX = 0;
    int chartY = 0;
    int chartWidth = 0;
    int chartHeight = 0;
    int chartVisible = 0;
    int gaugesX = 0;
    int gaugesY = 0;
    int gaugesMode = 0; // 0 hidden, 1 row under the flasher, 2 vertical stack
    int coneAngleVisible = 0;
    int zoomChartX = 0;
    int zoomChartY = 0;
    int zoomChartWidth = 0;
    int zoomChartHeight = 0;
    int zoomChartMode = 0; // 0 hidden, 1 alone, 3 beside the main chart
    int mapX = 0;
    int mapY = 0;
    int mapWidth = 0;
    int mapHeight = 0;
    int mapVisible = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    int sonarWidth = 0; // screenWidth - mapWidth
    int mapAreaWidth = 0;

    bool operator==(const Layout &other) const;
    bool operator!=(const Layout &other) const { return !(*this == other); }
};

// Turns the user's visibility settings into one Layout record, splits the
// panel between the sonar window and the chart viewer and announces it.
// Layouts are computed at most once per busy period; a request inside it is
// carried out once at its end.
class LayoutManager : public QObject
{
    Q_OBJECT
public:
    enum PanelFlag : unsigned {
        MainChart = 1,
        ZoomChart = 2,
        Map = 4,
        VerticalFlasher = 8,
        ZoomVerticalFlasher = 16,
        Flasher = 32,
        GaugePanel = 64,
        WaterTemperature = 128,
        ConeAngle = 256,
    };
    // The panels that take a column of their own.
    static constexpr unsigned columnPanels = MainChart | ZoomChart | Map | VerticalFlasher
        | ZoomVerticalFlasher | Flasher | GaugePanel;

    static constexpr int busyMs = 1200;
    static constexpr int fixedMargin = 3; // before a first column of fixed width
    static constexpr int barFlasherWidth = 120;
    static constexpr int flasherWidth = 400;
    static constexpr int bigFlasherWidth = 458;
    static constexpr int gaugeColumnWidth = 90;
    static constexpr int minSplitShare = 20; // per other flexible column beside a half-panel map
    static constexpr int flasherCentreY = 200;
    static constexpr int gaugesRowY = 437;

    // The eleven view-visibility settings (defaults as in an empty layout slot).
    struct Visibility
    {
        bool flasher = true;
        bool verticalFlasher = true;
        bool verticalFlasherZoom = false;
        bool chart = false;
        bool chartZoom = false;
        bool gpsMap = true;
        bool gaugePanel = true;
        bool waterTemperature = false;
        bool coneAngle = true;
        bool sonarMapSplit = true;
        bool showMapOnly = false;
    };

    // Where the split goes; any of them may be missing. The main window
    // supplies them once it has built the sonar window and the chart viewer.
    struct SplitTargets
    {
        QPointer<QWidget> sonarContainer;
        std::function<void()> setSonarLayoutDirty;
        std::function<void(const QRect &)> showMap;
    };

    LayoutManager();

    const Layout &layout() const { return m_layout; }
    unsigned autoLayoutStatus();
    const Layout &updateLayout();
    void updateMainWindowSplit();

    // Panel flags for a set of visibility settings.
    static unsigned statusFor(const Visibility &visibility);
    // The record for a set of panel flags on a panel of the given size.
    static Layout compute(unsigned flags, bool sonarMapSplit, QSize panel);

    // The user settings' visibility flags now.
    static Visibility visibility();
    void setSplitTargets(const SplitTargets &targets) { m_targets = targets; }
    // Tests run the busy period by hand; by default a single-shot timer
    // calls clearBusy().
    void setBusyTimer(std::function<void(int ms)> start) { m_startBusyTimer = std::move(start); }

    bool busy() const { return m_busy; }
    bool pending() const { return m_pending; }

signals:
    void signalLayout(Layout &layout);

public slots:
    void slotAppState(AppState::RunState state);
    void clearBusy();

private:
    void updateSplitCheckBox(unsigned flags);

    Layout m_layout;
    bool m_busy = false;
    bool m_pending = false;
    SplitTargets m_targets;
    std::function<void(int ms)> m_startBusyTimer;
};

extern LayoutManager _layout;
