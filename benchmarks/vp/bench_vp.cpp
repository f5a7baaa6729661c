// The Video Poker machine on the headless backend: a frame while five cards turn over in
// perspective (target under 1 ms), the card turning alone, and the start to the first
// presented frame (target under 150 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include "VP/client/ClientRecord.h"
#include "VP/table/RotatedCard.h"
#include "VP/table/TableLayout.h"
#include "gamekit/graphics/ScreenBuffer.h"
#include "tools/shot/ShotSession.h"

namespace {

namespace L = vp::layout;

constexpr int kBetting = static_cast<int>(vp::ClientState::kBetting);
constexpr int kHolding = static_cast<int>(vp::ClientState::kHolding);
constexpr int kDealAnimation = static_cast<int>(vp::ClientState::kDealAnimation);

shot::SessionOptions Options() {
    shot::SessionOptions options;
    options.game = "VP";
    options.dataDir = CASINO_DATA_DIR;
    options.seed = 12;
    options.balance = 1e9;
    return options;
}

void Centre(shot::Session& s, int id) {
    for (const auto& b : L::kButtons)
        if (b.id == id)
            s.Click(b.place.x + b.size.width / 2, b.place.y + b.size.height / 2);
}

// From wherever the round stands to the first frame of the next deal's five flips.
void ToNextDeal(shot::Session& s) {
    while (s.state() != kBetting && !s.Ended()) {
        if (s.state() == kHolding)
            s.Key('d');
        s.Frames(5);
    }
    s.Frames(1);
    Centre(s, L::kInsert5);
    s.Frames(1);
    Centre(s, L::kBetMax);
    s.WaitState(kDealAnimation);
}

void BM_FrameWhileFiveCardsFlip(benchmark::State& state) {
    shot::Session s(Options());
    s.Start();
    s.WaitState(kBetting);
    ToNextDeal(s);
    for (auto _ : state) {
        if (s.state() != kDealAnimation) {
            state.PauseTiming();
            ToNextDeal(s);
            state.ResumeTiming();
        }
        s.Frames(1);
    }
    if (s.Ended())
        state.SkipWithError("the module stopped running");
}
BENCHMARK(BM_FrameWhileFiveCardsFlip)->Unit(benchmark::kMicrosecond);

// The fill alone: one card turned by an eighth of a turn.
void BM_RotatedCard(benchmark::State& state) {
    gk::DibImage sheet;
    sheet.CreateBlank(L::kSheet.width, L::kSheet.height);
    gk::ScreenBuffer screen;
    screen.Init(sheet);
    const vp::SineTables tables = vp::SineTables::Build();
    const vp::CardImage card{&sheet, 0, 548, L::kCard.width, L::kCard.height};
    for (auto _ : state) {
        vp::DrawRotatedCard(screen, tables, card, 156, 267, 0, 128, 0, gk::kOpaque);
        screen.Reset(gk::ScreenBuffer::kResetDirty);
    }
}
BENCHMARK(BM_RotatedCard)->Unit(benchmark::kMicrosecond);

void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<shot::Session>(Options());
        state.ResumeTiming();
        s->Start();
        s->Frames(1);
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
