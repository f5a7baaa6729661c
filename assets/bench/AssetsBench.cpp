// What the build spends on each generated file: painting the sheets, reducing it to 256
// colours, the hit map, the icons, the effects and a tune; and a shared painter at other sizes.
#include <benchmark/benchmark.h>

#include "assets/art/Palette.h"
#include "assets/bj/BjArt.h"
#include "assets/cash/CashArt.h"
#include "assets/music/Tune.h"
#include "assets/paint/Cards.h"
#include "assets/paint/Icons.h"
#include "assets/sound/Effects.h"

namespace {

const paint::Fonts& TheFonts() {
    static const paint::Fonts fonts(CASINO_FONT_DIR);
    return fonts;
}

void BM_PaintSheet(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(bjart::PaintSheet(TheFonts()));
}
BENCHMARK(BM_PaintSheet)->Unit(benchmark::kMillisecond);

// The Cashier's screen sheet and its dialog's background, which share one palette.
void BM_PaintCashierPictures(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(cashart::PaintSheet(TheFonts()));
        benchmark::DoNotOptimize(cashart::PaintDialogBackground(TheFonts()));
    }
}
BENCHMARK(BM_PaintCashierPictures)->Unit(benchmark::kMillisecond);

void BM_PaletteAndQuantise(benchmark::State& state) {
    art::Canvas sheet = bjart::PaintSheet(TheFonts());
    const std::vector<art::Rgb> reserved = {paint::kFontKey, paint::kSpriteKey, paint::kFontInk};
    for (auto _ : state) {
        art::Palette palette = art::BuildPalette(sheet, reserved);
        benchmark::DoNotOptimize(art::Quantise(sheet, palette, 2));
    }
}
BENCHMARK(BM_PaletteAndQuantise)->Unit(benchmark::kMillisecond);

void BM_HitMap(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(bjart::BuildHitMap());
}
BENCHMARK(BM_HitMap)->Unit(benchmark::kMillisecond);

void BM_Icons(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(paint::PaintCursor(32));
        benchmark::DoNotOptimize(paint::PaintIcon(64));
        benchmark::DoNotOptimize(paint::PaintIcon(256));
    }
}
BENCHMARK(BM_Icons)->Unit(benchmark::kMillisecond);

// A card at the size drawn for and at larger ones: scaling costs only the bigger area.
void BM_PaintCard(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = width * 73 / 53;
    art::Canvas sheet(width, height);
    for (auto _ : state) {
        paint::PaintCard(sheet, TheFonts(), 0, 13, {0, 0, width, height});
        benchmark::DoNotOptimize(sheet);
    }
}
BENCHMARK(BM_PaintCard)->Arg(53)->Arg(71)->Arg(106)->Unit(benchmark::kMicrosecond);

void BM_Effects(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(sound::CardDealt());
        benchmark::DoNotOptimize(sound::ChipsClick());
        benchmark::DoNotOptimize(sound::ButtonClick());
    }
}
BENCHMARK(BM_Effects)->Unit(benchmark::kMicrosecond);

void BM_ComposeTune(benchmark::State& state) {
    const music::Tune tune{"bench", 65, 112, 20020, 11, 4, 32};
    for (auto _ : state) benchmark::DoNotOptimize(music::Compose(tune));
}
BENCHMARK(BM_ComposeTune)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
