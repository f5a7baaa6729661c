// Presentation cost on the desktop backend (offscreen display): a full 640 x 480 frame and
// an ordinary frame of three rectangles, each copied through the palette and painted to
// the window; and the two ways to keep a window's picture, compared on their own: 32-bit
// pixels converted while copying (what the backend does) against 8-bit pixels with a
// colour table that Qt converts while painting. A frame is due every 20 ms.
// And a full frame in a 1920 x 1080 window in each way of scaling: whole steps, sharp (a
// whole factor, 1280 x 960) and smooth (filtered to 1440 x 1080).
// And the cost of a module at rest: each idle round of its loop looks for messages and then
// sleeps until its next frame, with a shown window and the socket transport watched.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/SocketTransport.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/SmoothScale.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

std::vector<std::uint8_t> Picture() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[static_cast<std::size_t>(y) * kWidth + x] =
                static_cast<std::uint8_t>((x * 7 + y * 3) % 251);
    return pixels;
}

plat::PaletteEntries Palette() {
    plat::PaletteEntries palette;
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(i * 3)};
    return palette;
}

class Desktop {
  public:
    explicit Desktop(plat::Transport* transport = nullptr,
                     plat::ScaleMode scaling = plat::ScaleMode::kWholeSteps)
        : pixels_(Picture()) {
        plat::QtPlatform::Options options;
        options.silent = true;
        options.transport = transport;
        options.scaling = scaling;
        platform_ = std::make_unique<plat::QtPlatform>(std::move(options));
        plat::WindowClass wc;
        wc.name = "Bench";
        wc.proc = [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
            return m == plat::WM_CREATE ? 0 : platform_->DefWindowProc(h, m, w, l);
        };
        platform_->RegisterClass(wc);
        window_ = platform_->CreateWindow({"Bench", "Bench", plat::WS_POPUP, 0, 0, 640, 480});
        platform_->ShowWindow(window_, plat::SW_SHOWNORMAL);
        platform_->SetPalette(window_, Palette());
        Settle();
    }
    // A popup, so the client area is the whole window.
    bool Resize(int width, int height) {
        platform_->MoveWindow(window_, 0, 0, width, height);
        for (int i = 0; i < 100 && Window().size() != QSize(width, height); ++i) {
            Settle();
            platform_->WaitMessage(10);
        }
        Settle();
        return Window().size() == QSize(width, height);
    }
    // Copies the rectangles and paints what they changed, as the next repaint would.
    void Present(const std::vector<plat::RECT>& rects) {
        plat::IndexedPicture picture{pixels_.data(), kWidth, kHeight, kWidth, true};
        QRegion changed;
        for (const plat::RECT& r : rects) {
            platform_->PresentRect(window_, picture, r, r.left, r.top);
            plat::PixelRect at = Window().scaling().ToReal({r.left, r.top, r.Width(), r.Height()});
            changed += QRect(at.x, at.y, at.width, at.height);
        }
        Window().repaint(changed);
    }
    void Settle() {
        plat::MSG msg;
        while (platform_->PeekMessage(&msg, true)) platform_->DispatchMessage(msg);
    }
    plat::QtPlatform& platform() { return *platform_; }

  private:
    plat::PictureWindow& Window() {
        return *static_cast<plat::PictureWindow*>(platform_->WidgetOf(window_));
    }
    std::vector<std::uint8_t> pixels_;
    std::unique_ptr<plat::QtPlatform> platform_;
    plat::HWND window_ = 0;
};

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_qt";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

void BM_PresentFullFrame(benchmark::State& state) {
    App();
    Desktop desktop;
    for (auto _ : state) desktop.Present({{0, 0, kWidth, kHeight}});
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PresentFullFrame)->Unit(benchmark::kMicrosecond);

// One full frame in a 1920 x 1080 window, each way of scaling.
void BM_PresentFullFrameAt1920x1080(benchmark::State& state) {
    App();
    const auto mode = static_cast<plat::ScaleMode>(state.range(0));
    Desktop desktop(nullptr, mode);
    if (!desktop.Resize(1920, 1080)) {
        state.SkipWithError("the window did not take the size");
        return;
    }
    state.SetLabel(std::string(plat::TextOf(mode)));
    for (auto _ : state) desktop.Present({{0, 0, kWidth, kHeight}});
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PresentFullFrameAt1920x1080)
    ->ArgName("mode")
    ->Arg(static_cast<int>(plat::ScaleMode::kWholeSteps))
    ->Arg(static_cast<int>(plat::ScaleMode::kSharp))
    ->Arg(static_cast<int>(plat::ScaleMode::kSmooth))
    ->Unit(benchmark::kMicrosecond);

// The smooth scale alone, 640 x 480 to 1440 x 1080, without painting.
void BM_SmoothScaleOnly(benchmark::State& state) {
    App();
    QImage source(kWidth, kHeight, QImage::Format_RGB32);
    std::vector<std::uint8_t> pixels = Picture();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            source.setPixel(
                x, y, 0xff000000u | (pixels[static_cast<std::size_t>(y) * kWidth + x] * 0x010305u));
    QImage target(1440, 1080, QImage::Format_RGB32);
    plat::SmoothScale smooth;
    smooth.Prepare(kWidth, kHeight, 1440, 1080);
    for (auto _ : state) {
        smooth.Scale(source, target, {0, 0, 1440, 1080});
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_SmoothScaleOnly)->Unit(benchmark::kMicrosecond);

// A card in flight, a chip stack and the status line.
void BM_PresentThreeRectangles(benchmark::State& state) {
    App();
    Desktop desktop;
    const std::vector<plat::RECT> rects{
        {300, 200, 371, 296}, {100, 380, 140, 420}, {0, 460, 640, 480}};
    for (auto _ : state) desktop.Present(rects);
}
BENCHMARK(BM_PresentThreeRectangles)->Unit(benchmark::kMicrosecond);

// Copy and paint of one full frame into a 32-bit target, the two ways.
void BM_KeepRgb32ConvertOnCopy(benchmark::State& state) {
    App();
    std::vector<std::uint8_t> pixels = Picture();
    plat::PaletteEntries palette = Palette();
    std::array<QRgb, 256> colours;
    for (std::size_t i = 0; i < 256; ++i)
        colours[i] = qRgb(palette[i].r, palette[i].g, palette[i].b);
    QImage kept(kWidth, kHeight, QImage::Format_RGB32);
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            const std::uint8_t* from = &pixels[static_cast<std::size_t>(y) * kWidth];
            auto* to = reinterpret_cast<QRgb*>(kept.scanLine(y));
            for (int x = 0; x < kWidth; ++x) to[x] = colours[from[x]];
        }
        QPainter painter(&target);
        painter.drawImage(0, 0, kept);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_KeepRgb32ConvertOnCopy)->Unit(benchmark::kMicrosecond);

void BM_KeepIndexed8ConvertOnPaint(benchmark::State& state) {
    App();
    std::vector<std::uint8_t> pixels = Picture();
    plat::PaletteEntries palette = Palette();
    QImage kept(kWidth, kHeight, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const plat::Rgb& c : palette) table.push_back(qRgb(c.r, c.g, c.b));
    kept.setColorTable(table);
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(kept.scanLine(y), &pixels[static_cast<std::size_t>(y) * kWidth], kWidth);
        QPainter painter(&target);
        painter.drawImage(0, 0, kept);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_KeepIndexed8ConvertOnPaint)->Unit(benchmark::kMicrosecond);

// A runtime directory of our own, and a peer connected to the window, as the main client
// is connected to a module.
class Connected {
  public:
    Connected() : dir_(MakeDir()), ours_(dir_), peer_(dir_), desktop_(&ours_) {
        peer_.Connect(plat::PublishedClassName("Bench"));
        for (int i = 0; i < 100 && ours_.Descriptors().size() < 2; ++i) {
            desktop_.Settle();
            desktop_.platform().WaitMessage(10);
        }
    }
    ~Connected() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    bool ready() const { return ours_.Descriptors().size() == 2; }
    plat::QtPlatform& platform() { return desktop_.platform(); }

  private:
    static std::string MakeDir() {
        std::string pattern = "/tmp/casino-bench-XXXXXX";
        return ::mkdtemp(pattern.data()) == nullptr ? std::string() : pattern;
    }
    std::string dir_;
    plat::SocketTransport ours_, peer_;
    Desktop desktop_;
};

// One idle round of a module's loop: it looks for messages, then sleeps until its next frame
// is due. With a sleep of 0 this is the platform's part alone; with 1 ms the processor time
// per round is what each frame at rest costs, waking included (the wall time is mostly the
// sleep).
void BM_IdleRound(benchmark::State& state) {
    App();
    Connected rig;
    if (!rig.ready()) {
        state.SkipWithError("the peer did not connect");
        return;
    }
    plat::QtPlatform& p = rig.platform();
    const auto sleepMs = static_cast<std::uint32_t>(state.range(0));
    plat::MSG msg;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.PeekMessage(&msg, true));
        benchmark::DoNotOptimize(p.WaitMessage(sleepMs));
    }
}
BENCHMARK(BM_IdleRound)->ArgName("sleepMs")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
