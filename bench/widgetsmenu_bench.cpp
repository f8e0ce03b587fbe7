// What the user waits for in the menus on the board's slow CPU: the menu
// appearing, a tab switch and a page re-reading its settings on show.
#include "app/overlay.h"
#include "forms/displaymenuform.h"
#include "forms/mainmenu.h"
#include "forms/sonarmenuform.h"
#include "forms/systemmenuform.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {
// Lets the event loop paint and flush what is pending.
void paintPending()
{
    QApplication::processEvents();
    QApplication::processEvents();
}
} // namespace

// Show to painted, as after the key press that opens it.
static void BM_MenuShowToPainted(benchmark::State &state)
{
    Overlay *overlay = _Overlay();
    MainMenu *menu = _MainMenu();
    overlay->show();
    for (auto _ : state) {
        menu->show();
        menu->repaint();
        paintPending();
        state.PauseTiming();
        menu->hide();
        paintPending();
        state.ResumeTiming();
    }
    overlay->hideAll();
}
BENCHMARK(BM_MenuShowToPainted)->Unit(benchmark::kMillisecond);

static void BM_TabSwitchToPainted(benchmark::State &state)
{
    Overlay *overlay = _Overlay();
    MainMenu *menu = _MainMenu();
    overlay->show();
    menu->show();
    paintPending();
    int tab = 0;
    for (auto _ : state) {
        tab = (tab + 1) % menu->count();
        menu->setCurrentIndex(tab);
        menu->repaint();
        paintPending();
    }
    overlay->hideAll();
}
BENCHMARK(BM_TabSwitchToPainted)->Unit(benchmark::kMillisecond);

// The re-read every show does, without painting.
template<class Page> static void BM_PageRefresh(benchmark::State &state)
{
    Page page;
    for (auto _ : state)
        page.refresh();
}
BENCHMARK_TEMPLATE(BM_PageRefresh, SonarMenuForm)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PageRefresh, DisplayMenuForm)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PageRefresh, SystemMenuForm)->Unit(benchmark::kMicrosecond);
