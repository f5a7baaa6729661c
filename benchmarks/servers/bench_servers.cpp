// Rounds per second through the full protocol: the game's round driver composes and reads
// every message on a client endpoint, the server answers on its own, the two joined by a
// loopback link that hands each composed message over as its tags ("handed_over", as the
// simulator plays) or carries it as its text form ("as_text", what a link between two
// processes adds). items_per_second = rounds per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "VP/protocol/HoldTable.h"
#include "VP/protocol/RoundDriver.h"
#include "bj/protocol/BasicStrategy.h"
#include "bj/protocol/RoundDriver.h"
#include "cs/protocol/PairStrategy.h"
#include "cs/protocol/RoundDriver.h"
#include "gamekit/messaging/LoopbackLink.h"
#include "gamekit/server/Cards.h"
#include "tools/sim/GameTable.h"
#include "tools/sim/Simulator.h"

namespace {

constexpr double kBalance = 1e12;  // never runs out, however long the run

using Carry = gk::LoopbackLink::Carry;

// Plays one round per iteration with `play`, on one table opened for the whole run, its
// messages handed over as composed or carried as texts.
template <typename Driver, typename Play>
void PlayRounds(benchmark::State& state, const char* game, Carry carry, Play&& play) {
    sim::GameTable table(game, kBalance, 1, carry);
    Driver driver(*table.server, table.client, table.serverEndpoint);
    if (!driver.Open()) {
        state.SkipWithError(driver.lastError().c_str());
        return;
    }
    for (auto _ : state) {
        const auto outcome = play(driver);
        if (!outcome) {
            state.SkipWithError(driver.lastError().c_str());
            break;
        }
        benchmark::DoNotOptimize(outcome->balance);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BlackJackRound(benchmark::State& state, Carry carry) {
    bj::BjBasicPlayer player;
    PlayRounds<bj::RoundDriver>(state, "BJ", carry,
                                [&](bj::RoundDriver& d) { return d.PlayRound(10, player); });
}
BENCHMARK_CAPTURE(BM_BlackJackRound, handed_over, Carry::kComposed);
BENCHMARK_CAPTURE(BM_BlackJackRound, as_text, Carry::kText);

void BM_VideoPokerRound(benchmark::State& state, Carry carry) {
    // Built, and every deal's best hold worked out, before the timing: a long run's rounds.
    const vp::VpHoldTable& holds = vp::VpHoldTableFor(5);
    holds.RememberAll(static_cast<int>(std::max(1U, std::thread::hardware_concurrency())));
    vp::VpBestHoldPlayer player(holds);
    PlayRounds<vp::RoundDriver>(state, "VP", carry,
                                [&](vp::RoundDriver& d) { return d.PlayRound(5, 1.0, player); });
}
BENCHMARK_CAPTURE(BM_VideoPokerRound, handed_over, Carry::kComposed);
BENCHMARK_CAPTURE(BM_VideoPokerRound, as_text, Carry::kText);

void BM_CaribbeanStudRound(benchmark::State& state, Carry carry) {
    cs::CsPairPlayer player;
    PlayRounds<cs::RoundDriver>(state, "CS", carry,
                                [&](cs::RoundDriver& d) { return d.PlayRound(10, player); });
}
BENCHMARK_CAPTURE(BM_CaribbeanStudRound, handed_over, Carry::kComposed);
BENCHMARK_CAPTURE(BM_CaribbeanStudRound, as_text, Carry::kText);

// One shuffled deck, as every round of every game starts with.
void BM_FillShuffled(benchmark::State& state) {
    gk::CardRandom random(1);
    gk::CardPile deck{};
    for (auto _ : state) {
        deck.FillShuffled(random);
        benchmark::DoNotOptimize(deck);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillShuffled);

// The simulator with state.range(0) threads, each playing the same number of rounds:
// rounds per second over all threads.
void BM_SimulatorBlackJack(benchmark::State& state) {
    sim::SimOptions options;
    options.game = "BJ";
    options.threads = static_cast<int>(state.range(0));
    options.rounds = 50000LL * options.threads;
    for (auto _ : state) {
        const sim::SimReport report = sim::RunSimulation(options);
        if (!report.ok()) {
            state.SkipWithError("a round failed");
            break;
        }
        benchmark::DoNotOptimize(report.total.returned);
    }
    state.SetItemsProcessed(state.iterations() * options.rounds);
}
BENCHMARK(BM_SimulatorBlackJack)
    ->RangeMultiplier(2)
    ->Range(1, 16)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
