// The sonar window with the default layout, painted under the virtual X
// server and read back: each panel shows at the layout's position.
#include "display/gauges.h"
#include "display/layoutmanager.h"
#include "display/sonarglwindow.h"
#include "settings/usersettings.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>

namespace {

// Runs the event loop until the window has painted `frames` more frames;
// false when it never does (no GL under the test's display).
bool waitFrames(const SonarGLWindow &window, unsigned long long frames)
{
    const unsigned long long target = window.framesPainted() + frames;
    QElapsedTimer timer;
    timer.start();
    while (window.framesPainted() < target && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return window.framesPainted() >= target;
}

// The share of a 5 x 5 patch around (x, y) that passes the test.
template<typename Test>
double share(const QImage &image, int x, int y, Test test)
{
    int hits = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            hits += test(image.pixelColor(x + dx, y + dy)) ? 1 : 0;
    return hits / 25.0;
}

bool blue(const QColor &c)
{
    return c.blue() > c.red() + 60 && c.blue() > 90;
}
bool metal(const QColor &c)
{
    return std::abs(c.red() - c.blue()) < 30 && c.red() > 35 && c.red() < 220;
}
bool cream(const QColor &c)
{
    return c.red() > 190 && c.green() > 180 && c.blue() > 140 && c.red() >= c.blue();
}
bool slate(const QColor &c)
{
    return c.blue() > c.red() + 15 && c.red() > 40 && c.blue() < 200;
}
bool white(const QColor &c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}
bool black(const QColor &c)
{
    return c.red() < 20 && c.green() < 20 && c.blue() < 20;
}

} // namespace

TEST(SonarScreen, DefaultLayoutShowsEveryPanelWhereTheLayoutPutsIt)
{
    LayoutManager manager;
    manager.setBusyTimer([](int) {});
    const Layout layout = manager.updateLayout(); // flasher, bar flasher, gauges, cone, map
    ASSERT_EQ(layout.sonarWidth, 520);

    SonarGLWindow window;
    window.setGeometry(0, 0, layout.sonarWidth, layout.screenHeight);
    window.show();
    ASSERT_TRUE(waitFrames(window, 1)) << "the sonar window never painted";
    window.updateLayout(&layout);
    ASSERT_TRUE(waitFrames(window, 1)) << "a new layout is drawn";
    const QImage image = window.grabFramebuffer();
    ASSERT_EQ(image.size(), QSize(520, 480));

    // Bar flasher, 110 wide around x 63: bezel on its left edge, the blue
    // band on the right of the echo column, the blue foot under it.
    const int barLeft = layout.verticalFlasherX - 55;
    EXPECT_GE(share(image, barLeft + 4, 240, metal), 0.8);
    EXPECT_GE(share(image, barLeft + 85, 240, blue), 0.8);
    EXPECT_GE(share(image, barLeft + 30, 460, blue), 0.8);
    EXPECT_GE(share(image, barLeft - 3, 240, black), 0.8); // outside: the night background

    // Flasher around (323, 200): the slate glass in its centre (below the
    // digits), the cream face around it, the metal bezel outside the ring.
    EXPECT_GE(share(image, layout.flasherX, layout.flasherY + 55, slate), 0.8);
    EXPECT_GE(share(image, layout.flasherX - 92, layout.flasherY + 40, cream), 0.6);

    // The five gauges in a row under it, 80 apart: each face's corners
    // above the scale.
    for (int k = -2; k <= 2; ++k) {
        const int x = layout.gaugesX + 80 * k;
        SCOPED_TRACE(k);
        EXPECT_GE(share(image, x - 20, layout.gaugesY - 8, cream), 0.8);
        EXPECT_GE(share(image, x + 20, layout.gaugesY - 8, cream), 0.8);
        EXPECT_GE(share(image, x, layout.gaugesY - 24, black), 0.8); // clear above
    }

    // The white wide cone above the voltage gauge: its transducer puck.
    const int coneX = layout.gaugesX + 160;
    const int coneTop = layout.gaugesY - 79 - 35;
    EXPECT_GE(share(image, coneX, coneTop + 5, white), 0.5);
    EXPECT_GE(share(image, coneX - 20, coneTop + 5, black), 0.8);
}

// Night mode also dims the backlight: its files stay in a sandbox.
using SonarScreenAtNight = SandboxTest;

TEST_F(SonarScreenAtNight, NightModeDimsTheWholeSonarPicture)
{
    LayoutManager manager;
    manager.setBusyTimer([](int) {});
    const Layout layout = manager.updateLayout();
    SonarGLWindow window;
    window.setGeometry(0, 0, layout.sonarWidth, layout.screenHeight);
    window.show();
    ASSERT_TRUE(waitFrames(window, 1)) << "the sonar window never painted";
    window.updateLayout(&layout);
    // The brightest channel of a patch of each panel: the flasher's face,
    // the bar flasher's blue band and a gauge's face.
    const struct
    {
        const char *panel;
        int x, y;
    } panels[] = { { "flasher", layout.flasherX - 92, layout.flasherY + 40 },
                   { "bar flasher", layout.verticalFlasherX - 55 + 85, 240 },
                   { "gauge", layout.gaugesX - 20, layout.gaugesY - 8 } };
    const auto brightest = [](const QImage &image, int x, int y) {
        int top = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QColor c = image.pixelColor(x + dx, y + dy);
                top = std::max({ top, c.red(), c.green(), c.blue() });
            }
        return top;
    };
    // The window draws only on a change, noticed when the event loop waits;
    // this loop never waits, so each picture is asked for.
    _userSettings.setNightMode(false);
    window.update();
    ASSERT_TRUE(waitFrames(window, 1));
    const QImage day = window.grabFramebuffer();
    _userSettings.setNightMode(true);
    window.update();
    ASSERT_TRUE(waitFrames(window, 1));
    const QImage night = window.grabFramebuffer();
    _userSettings.setNightMode(false);
    for (const auto &p : panels) {
        const int lit = brightest(day, p.x, p.y), dimmed = brightest(night, p.x, p.y);
        EXPECT_GT(lit, 120) << p.panel;
        EXPECT_LE(dimmed, lit * SonarGLWindow::nightBrightness + 3) << p.panel;
    }
}
