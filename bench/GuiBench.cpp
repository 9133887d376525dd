// The widget toolkit: a frame of widgets drawn on Mesa, and the hover and hit tests of a large tree.

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/core/SEvent.h"
#include "kelvor/gui/IGUIElement.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/widgets/lists/CGUIListBox.h"
#include "kelvor/gui/widgets/windows/CGUIWindow.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "support/CountedRegion.h"
#include "support/GlDevice.h"
#include "support/NullDevice.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kelvor;
using namespace kelvor::gui;

/// A screen of windows, each holding a button, a check box, a text and a list of ten rows.
void addScreen(IGUIEnvironment& gui, int windows) {
    // Four windows to a row in cells of 160 by 120, so window 5 starts at (160, 120). Sixteen fill
    // a 640 by 480 screen exactly, and further ones lie below it. The children's rectangles are
    // relative to their window.
    for (int i = 0; i < windows; ++i) {
        const int x = (i % 4) * 160, y = (i / 4) * 120;
        IGUIElement* window = gui.addWindow({x, y, x + 156, y + 116}, false, L"Window");
        gui.addButton({6, 24, 70, 44}, window, -1, L"Button");
        gui.addCheckBox(true, {76, 24, 150, 44}, window, -1, L"Check");
        gui.addStaticText(L"Some text in a window", {6, 48, 150, 60}, false, false, window);
        CGUIListBox* list = gui.addListBox({6, 62, 150, 112}, window, -1, true);
        for (int row = 0; row < 10; ++row) list->addItem(L"A row of the list");
    }
}

void BM_GuiDrawFrame(benchmark::State& state) {
    support::GlDevice device({640, 480});
    IGUIEnvironment& gui = *device->getGUIEnvironment();
    addScreen(gui, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        device.driver().beginScene();
        gui.drawAll();
        device.driver().endScene();
    }
    state.counters["windows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_GuiDrawFrame)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_GuiHoverAcrossATree(benchmark::State& state) {
    support::NullDevice device({640, 480});
    IGUIEnvironment& gui = *device->getGUIEnvironment();
    addScreen(gui, static_cast<int>(state.range(0)));
    int step = 0;
    for (auto _ : support::passes(state)) {
        // The step is a pixel's index on the screen, split into x and y below: 666 becomes (26,
        // 1). As 37 shares no factor with 307200, the pointer visits each pixel once before the
        // path repeats.
        step = (step + 37) % (640 * 480);
        // The event is built before the counted region begins, so that only its handling is
        // counted.
        const SEvent move(SEvent::SMouseInput{0, step % 640, step / 640, 0, EMEK_MOVED});
        const support::CountedRegion counted;
        benchmark::DoNotOptimize(gui.postEventFromUser(move));
    }
}
// With 256 windows, 240 lie below the screen, where the pointer never goes. The larger run thus
// shows what the tree's size costs while the windows under the pointer stay the same.
BENCHMARK(BM_GuiHoverAcrossATree)->Arg(16)->Arg(256);

void BM_BuiltInFontMeasure(benchmark::State& state) {
    support::NullDevice device;
    IGUIFont& font = *device->getGUIEnvironment()->getBuiltInFont();
    for (auto _ : state) benchmark::DoNotOptimize(font.getDimension(L"The quick brown fox jumps over the lazy dog"));
}
BENCHMARK(BM_BuiltInFontMeasure);

}  // namespace
