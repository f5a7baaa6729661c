// What the build spends on each generated file: painting the sheet, reducing it to 256
// colours, the hit map, the icons, the effects and a tune.
#include <benchmark/benchmark.h>

#include "art/Palette.h"
#include "blackjack/Icons.h"
#include "blackjack/Painters.h"
#include "music/Tune.h"
#include "sound/Effects.h"

namespace {

const bjart::Fonts& TheFonts() {
    static const bjart::Fonts fonts(CASINO_FONT_DIR);
    return fonts;
}

void BM_PaintSheet(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(bjart::PaintSheet(TheFonts()));
}
BENCHMARK(BM_PaintSheet)->Unit(benchmark::kMillisecond);

void BM_PaletteAndQuantise(benchmark::State& state) {
    art::Canvas sheet = bjart::PaintSheet(TheFonts());
    const std::vector<art::Rgb> reserved = {bjart::kFontKey, bjart::kSpriteKey, bjart::kFontInk};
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
        benchmark::DoNotOptimize(bjart::PaintCursor());
        benchmark::DoNotOptimize(bjart::PaintIcon(64));
        benchmark::DoNotOptimize(bjart::PaintIcon(256));
    }
}
BENCHMARK(BM_Icons)->Unit(benchmark::kMillisecond);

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
