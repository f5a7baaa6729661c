// The Caribbean Stud module on the headless backend: what one frame costs while cards fly
// from the shoe and at rest, and how long the module takes from its start to its first
// presented frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "cs/client/ClientRecord.h"
#include "tools/shot/ShotSession.h"

namespace {

constexpr int kFiveDollarChip[2] = {44, 372};
constexpr int kAnte = static_cast<int>(cs::ClientState::kAntePhase);
constexpr int kDealing = static_cast<int>(cs::ClientState::kDealing);
constexpr int kSurrender[2] = {320, 434};

std::unique_ptr<shot::Session> NewSession() {
    shot::SessionOptions options;
    options.game = "CS";
    options.dataDir = CASINO_DATA_DIR;
    options.seed = 12;
    options.balance = 1e9;
    auto session = std::make_unique<shot::Session>(options);
    session->Start();
    session->WaitState(kAnte);
    session->Frames(1);
    return session;
}

// From wherever the round stands to the first frame of the next deal's flights.
void ToNextDeal(shot::Session& s) {
    while (s.state() != kAnte && !s.Ended()) {
        s.Click(kSurrender[0], kSurrender[1]);  // surrenders, then starts a new game
        s.Frames(5);
    }
    s.Frames(1);
    s.Click(kFiveDollarChip[0], kFiveDollarChip[1]);
    s.Key('d');
    s.WaitState(kDealing);
}

void CheckRunning(benchmark::State& state, shot::Session& s) {
    if (s.Ended() || s.context().running != 1)
        state.SkipWithError("the module stopped running");
}

void BM_FrameWhileCardsFly(benchmark::State& state) {
    auto s = NewSession();
    ToNextDeal(*s);
    for (auto _ : state) {
        if (s->state() != kDealing) {
            state.PauseTiming();
            ToNextDeal(*s);
            state.ResumeTiming();
        }
        s->Frames(1);
    }
    CheckRunning(state, *s);
}
BENCHMARK(BM_FrameWhileCardsFly)->Unit(benchmark::kMicrosecond);

void BM_FrameAtRest(benchmark::State& state) {
    auto s = NewSession();
    s->Frames(100);
    for (auto _ : state) s->Frames(1);
    CheckRunning(state, *s);
}
BENCHMARK(BM_FrameAtRest)->Unit(benchmark::kMicrosecond);

// Start-up with the generated art to the first picture the window shows (target < 150 ms).
void BM_StartToFirstFrame(benchmark::State& state) {
    shot::SessionOptions options;
    options.game = "CS";
    options.dataDir = CASINO_DATA_DIR;
    options.seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<shot::Session>(options);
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
