// The Black Jack module on the headless backend: what one frame costs while cards fly and
// at rest, and how long the module takes from its start to its first presented frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bj/client/ClientRecord.h"
#include "tools/shot/ShotSession.h"

namespace {

constexpr int kDollarChip[2] = {55, 365};
constexpr int kBetting = static_cast<int>(bj::ClientState::kBetting);
constexpr int kDealing = static_cast<int>(bj::ClientState::kDealing);

std::unique_ptr<shot::Session> NewSession() {
    shot::SessionOptions options;
    options.dataDir = CASINO_DATA_DIR;
    options.seed = 12;
    options.balance = 1e9;
    auto session = std::make_unique<shot::Session>(options);
    session->Start();
    session->WaitState(kBetting);
    session->Frames(1);
    return session;
}

// From wherever the round stands to the first frame of the next deal's animation.
void ToNextDeal(shot::Session& s) {
    while (s.state() != kBetting && !s.Ended()) {
        s.Key('s');  // stands if a decision is waiting
        s.Key('x');  // continues at the result prompt
        s.Frames(5);
    }
    s.Frames(1);
    s.Click(kDollarChip[0], kDollarChip[1]);
    s.Key('d');
    s.WaitState(kDealing);
}

// One frame as the main loop runs it: client step, server step, animations, presentation,
// and the loop's turns around it (messages, the relay, the wait for the next frame).
void Frame(shot::Session& s) {
    s.Frames(1);
}

// A module that stopped (a lost main client) would make every frame free.
void CheckRunning(benchmark::State& state, shot::Session& s) {
    if (s.Ended() || s.context().running != 1)
        state.SkipWithError("the module stopped running");
}

void BM_FrameWhileDealing(benchmark::State& state) {
    auto s = NewSession();
    ToNextDeal(*s);
    for (auto _ : state) {
        if (s->state() != kDealing) {
            state.PauseTiming();
            ToNextDeal(*s);
            state.ResumeTiming();
        }
        Frame(*s);
    }
    CheckRunning(state, *s);
}
BENCHMARK(BM_FrameWhileDealing)->Unit(benchmark::kMicrosecond);

void BM_FrameAtRest(benchmark::State& state) {
    auto s = NewSession();
    s->Frames(100);
    for (auto _ : state) Frame(*s);
    CheckRunning(state, *s);
}
BENCHMARK(BM_FrameAtRest)->Unit(benchmark::kMicrosecond);

// Start-up with the generated art to the first picture the window shows (target < 100 ms).
void BM_StartToFirstFrame(benchmark::State& state) {
    shot::SessionOptions options;
    options.dataDir = CASINO_DATA_DIR;
    options.seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<shot::Session>(options);
        state.ResumeTiming();
        s->Start();
        Frame(*s);
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
