// Frame cost on a 640 × 480 table: a full-frame compose and present (the worst frame: the
// whole table restored, cards and chips drawn, text, every pixel sent to the window), a
// repaint, and an ordinary frame with a few moving sprites. A frame is due every 20 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "gamekit/graphics/AnimationSlots.h"
#include "gamekit/graphics/BitmapFont.h"
#include "gamekit/graphics/ScreenBuffer.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

// Everything one benchmark draws with, built afresh outside its timed loop. The window procedure
// captures this, so a Table has to stay at the address where it was built.
struct Table {
    Table() {
        sheet.CreateBlank(700, 860);
        // The remainder keeps each pixel in 0..250. The value 250, from which kKey is built, does
        // occur: x = 1, y = 81 gives 7 + 243 = 250.
        for (int y = 0; y < 860; ++y)
            for (int x = 0; x < 700; ++x)
                *sheet.PixelAddress(x, y) = static_cast<std::uint8_t>((x * 7 + y * 3) % 251);
        font = gk::BitmapFont::ModuleFont(sheet);
        screen.Init(sheet);
        platform = std::make_unique<plat::HeadlessPlatform>();
        plat::WindowClass wc;
        wc.name = "Bench";
        // The procedure reaches the platform through this, so the platform is created before the
        // class is registered, and the class before the window that names it.
        wc.proc = [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
            return m == plat::WM_CREATE ? 0 : platform->DefWindowProc(h, m, w, l);
        };
        platform->RegisterClass(wc);
        window = platform->CreateWindow({"Bench", "Bench", plat::WS_POPUP, 0, 0, 640, 480});
    }
    gk::DibImage sheet;
    gk::BitmapFont font;
    gk::ScreenBuffer screen;
    std::unique_ptr<plat::HeadlessPlatform> platform;
    plat::HWND window = 0;
};

constexpr int kKey = gk::kKeyFlag + 250;

// Draws the same picture on each call. Card 11, the last, reads sheet columns 583 to 635 and lands
// at (332, 134); the twentieth chip lands at y = 308 - 76 = 232. All source rectangles stay inside
// the 700 × 860 sheet.
void Compose(Table& t) {
    t.screen.RestoreArea(0, 0, 640, 480);
    for (int card = 0; card < 12; ++card)
        t.screen.DrawFixed(200 + 12 * card, 222 - 8 * card, t.sheet, 53 * card, 548, 53, 73, kKey);
    for (int chip = 0; chip < 20; ++chip)
        t.screen.DrawSprite(302, 308 - 4 * chip, t.sheet, 389, 481, 32, 24, kKey);
    t.screen.DrawText("Place your bet please $3000.00", 6, 467, t.font, t.font.Key());
}

void BM_FullFrameComposeAndPresent(benchmark::State& state) {
    Table t;
    for (auto _ : state) {
        Compose(t);
        t.screen.Present(*t.platform, t.window, {0, 0}, gk::ScreenBuffer::kPresentFrame);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullFrameComposeAndPresent)->Unit(benchmark::kMicrosecond);

// The same frame without the window: what the buffer itself costs.
void BM_FullFrameComposeOnly(benchmark::State& state) {
    Table t;
    for (auto _ : state) {
        Compose(t);
        // Takes the place of Present, so that one iteration does not leave its dirty areas to the
        // next.
        t.screen.Reset(gk::ScreenBuffer::kResetDirty);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullFrameComposeOnly)->Unit(benchmark::kMicrosecond);

// Nothing is drawn between iterations, so each one presents the same unchanged buffer.
void BM_Repaint(benchmark::State& state) {
    Table t;
    for (auto _ : state)
        t.screen.Present(*t.platform, t.window, {0, 0}, gk::ScreenBuffer::kPresentAll);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMicrosecond);

void BM_FrameWithMovingSprites(benchmark::State& state) {
    Table t;
    gk::AnimationSlots slots(t.screen, kKey);
    // Presents once before timing, so that the first timed frame is not charged for what the setup
    // left to show.
    t.screen.Present(*t.platform, t.window, {0, 0}, gk::ScreenBuffer::kPresentFrame);
    for (auto _ : state) {
        // New flights start once all four have ended. This happens inside the timed loop, so its
        // cost is spread over the frames.
        if (slots.ActiveCount() == 0)
            for (int i = 0; i < 4; ++i)
                slots.StartFlight(t.sheet, 0, 548, {505, 337 + 12 * i, 0.25, 0.25},
                                  {0, 222 - 8 * i, 1.8, -0.25}, 53, 73, 13, 0);
        slots.StepAll();
        t.screen.Present(*t.platform, t.window, {0, 0}, gk::ScreenBuffer::kPresentFrame);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithMovingSprites)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
